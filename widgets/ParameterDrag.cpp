/*
 * Maps pointer travel since begin onto the parameter's normalised value, relative to its value at
 * begin, with begin and end bracketing one host change gesture.
 */
#include "ParameterDrag.h"

namespace halvet::widgets
{

void ParameterDrag::begin (juce::Point<int> position)
{
    if (parameter == nullptr)
        return;

    startPoint = position;
    startValue = parameter->getValue();
    dragging = true;
    parameter->beginChangeGesture();
}

void ParameterDrag::drag (juce::Point<int> position)
{
    if (! dragging || parameter == nullptr)
        return;

    const auto distance = horizontal ? position.x - startPoint.x : startPoint.y - position.y;
    // Example: start 0.5, 200 px per unit, pointer 50 px up gives 0.75; the sum is clamped to
    // 0..1.
    const auto value = juce::jlimit (0.0, 1.0, (double) startValue + distance / pixelsPerUnit);
    parameter->setValueNotifyingHost ((float) value);
}

void ParameterDrag::end()
{
    if (! dragging)
        return;

    dragging = false;
    if (parameter != nullptr)
        parameter->endChangeGesture();
}

void ParameterDrag::setPixelsPerUnit (double pixels)
{
    pixelsPerUnit = pixels > 0.0 ? pixels : 1.0;
}

} // namespace halvet::widgets
