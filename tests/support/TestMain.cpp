#include "HeadlessDisplay.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Every test program runs with the framework initialised, so message-thread objects
// (timers, broadcasters, components) behave as they do in the product.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    testsupport::prepareHeadlessDisplay();
    juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
