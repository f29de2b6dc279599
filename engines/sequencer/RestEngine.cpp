/*
 * Appends one rest per call and leaves every other argument as it came in.
 */
#include "engines/sequencer/RestEngine.h"

void VykMarq2_RestEngine::processSeqBlock (std::vector<NoteEvent>& notes, bool&, bool&, int, double, int,
                                           juce::Value&, double, int&, int, int, int, SeqCtrlDataUnit&, int)
{
    notes.push_back (NoteEvent::rest());
}
