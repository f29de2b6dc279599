/*
 * Runs every test inside one JUCE session, with one shared TestServices installed throughout, and
 * returns GoogleTest's result as the exit code.
 */
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "plugin/PlatformServices.h"
#include "tests/TestServices.h"

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInit;

    // Tests never touch the user's folders, dialogs, browser or clipboard.
    vyktest::TestServices services;
    VykPlatformServices::setInstance (&services);

    const int result = RUN_ALL_TESTS();
    // Unset while `services` still exists, so no dangling pointer remains.
    VykPlatformServices::setInstance (nullptr);
    return result;
}
