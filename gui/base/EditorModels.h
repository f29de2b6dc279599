#pragma once

#include <array>
#include "engines/sequencer/EuclidSeqData.h"
#include "engines/modulation/LfoData.h"
#include "engines/modulation/ProbLfoData.h"
#include "engines/modulation/StepLfoData.h"
#include "engines/modulation/MpeData.h"
#include "engines/modulation/SahData.h"
#include "engines/modulation/ModGlobalData.h"
#include "engines/midifx/OctaveData.h"
#include "engines/midifx/HarmonizerData.h"
#include "engines/midifx/CcData.h"
#include "engines/midifx/MidiCtrlData.h"
#include "engines/midifx/NoteChanceData.h"
#include "engines/midifx/NoteEchoData.h"
#include "engines/midifx/ScaleData.h"
#include "engines/midifx/TransposeData.h"
#include "engines/midifx/VelocityData.h"
#include "engines/pipeline/MidiRecData.h"

// The processor's data models that the editor hands down to its areas (it only passes
// them on). The models belong to the processor and outlive the editor.

// What the sequencer area reads: the Euclid model, the four units of each modulator
// kind, the modulation display values and whether the host's transport runs (a value
// that shares the processor's; its listeners hear when the sequencer starts or stops).
struct VykSeqAreaModels
{
    EuclidSeqData& euclid;
    std::array<LfoData<float>, 4>& lfo;
    std::array<ProbLfoData<float>, 4>& probLfo;
    std::array<StepLfoData<float>, 4>& stepLfo;
    std::array<MpeData<float>, 4>& mpe;
    std::array<SahData<float>, 4>& sah;
    ModSigState& modSig;
    juce::Value transportRunning;
};

// What the effect rack reads: the nine effect models and the recorder's.
struct VykRackModels
{
    MidiFxOctData& oct;
    MidiFxHarmonizerData& harmonizer;
    MidiFxCcData& cc;
    MidiFxMidiCtrlData& midiCtrl;
    MidiFxNoteChanceData& noteChance;
    MidiFxNoteEchoData& noteEcho;
    MidiFxScaleData& scale;
    MidiFxTranspData& transp;
    MidiFxVeloData& velo;
    MidiRecData& rec;
};
