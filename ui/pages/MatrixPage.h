#pragma once

#include "ui/matrix/ModulationRoutes.h"
#include "ui/pages/MatrixSlotInspector.h"
#include "ui/pages/RoutingRow.h"
#include "widgets/ListenerAdaptors.h"
#include "widgets/SectionFrame.h"

#include <array>
#include <memory>

class CorvaneAudioProcessor;

namespace corvane::ui::widgets
{
/** The matrix page: the eight modulation slots' first targets as rows in two columns, the selected
    slot's summary and the count of slots with a source. */
class MatrixPage final : public halvet::widgets::SectionFrame
{
public:
    using Columns = std::array<juce::Rectangle<int>, 7>;

    explicit MatrixPage (CorvaneAudioProcessor& processor);
    ~MatrixPage() override;

    void updateActiveCount();

    /** Slot, source, destination, depth, mode, curve and clear columns of a row or header strip. */
    static Columns layoutColumns (juce::Rectangle<int> strip);
    /** Bounds of the eight rows: four down the left column, four down the right. */
    static std::array<juce::Rectangle<int>, matrix::slotCount> layoutRows (juce::Rectangle<int> area);

    void paint (juce::Graphics& g) override;
    void resized() override;

    RoutingRow& getRow (int slot) { return *rows[(size_t) juce::jlimit (1, 8, slot) - 1]; }
    MatrixSlotInspector& getInspector() { return *inspector; }
    const juce::Label& getCountLabel() const { return countLabel; }

private:
    void onRowActivated (int slot, int destination);
    juce::Rectangle<int> headerStrip() const;
    static void paintColumnHeaders (juce::Graphics& g, juce::Rectangle<int> strip);

    CorvaneAudioProcessor& processor;
    juce::Label titleLabel, countLabel;
    std::array<std::unique_ptr<RoutingRow>, matrix::slotCount> rows;
    std::unique_ptr<MatrixSlotInspector> inspector;
    std::unique_ptr<halvet::widgets::AsyncParamListener> matrixListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MatrixPage)
};
} // namespace corvane::ui::widgets
