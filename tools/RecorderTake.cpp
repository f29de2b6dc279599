#include "tools/RecorderTake.h"
#include "plugin/PluginProcessor.h"

namespace vykhost
{
void armTake (VykmarQuill2_freeAudioProcessor& processor)
{
    processor.midiRecData.recArmed = true;
}

juce::MemoryBlock finishTake (VykmarQuill2_freeAudioProcessor& processor)
{
    auto& recorder = processor.mainEngine->recorder;
    // The stop release's publication: no block plays, so the export's lock is free.
    recorder.setRecArmOffIfNecessary();
    return recorder.takeFile();
}
} // namespace vykhost
