#pragma once
#error "core/ and engines/ use juce_core, juce_data_structures, juce_audio_basics and juce_dsp only: juce_gui_basics belongs to plugin/ or gui/"
