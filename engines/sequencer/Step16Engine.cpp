/*
 * Turns step triggers into notes for the Step16 mode. processSeqBlock first plays sub-steps left
 * from the last divided step, then lets processCall start the new step, then plays the new step's
 * sub-steps that fall in the same block. processCall asks stepProcess for the next step unless a
 * repeat is still running, and generateTrigNoteInfo builds the note. They share fwdStepList, the
 * steps still to come in this pass, and stepCountHandler, which holds the running divide or
 * repeat, so the order of these calls matters.
 */
#include "engines/sequencer/Step16Engine.h"
#include "engines/sequencer/SeqEngineHelpers.h"

namespace
{
constexpr int numSteps = 16;
using M5816 = VykMarq2_M5816Engine;
} // namespace

VykMarq2_Step16Engine::VykMarq2_Step16Engine (Step16SeqData& dataModel) : data (dataModel)
{
    stepCountHandler.resetState();
}

// With the list empty, the next stepProcess call builds a new forward pass; the cleared handler
// drops any repeats or sub-steps still pending.
void VykMarq2_Step16Engine::reset()
{
    stepCountHandler.resetState();
    reversed = false;
    fwdStepList.clear();
}

// An AudioBlock does not own its samples, so the buffer handed to setModBuf must still exist when
// this view is read.
juce::dsp::AudioBlock<float> VykMarq2_Step16Engine::blockView (int n) const noexcept
{
    return vykseq::narrowModBlock (modBuf, n);
}

// Clearing reversed along with the refill lets a reverse step turn the new pass back again.
void VykMarq2_Step16Engine::generateStepTrigList() noexcept
{
    fwdStepList.fillAscending();
    reversed = false;
}

//==============================================================================
void VykMarq2_Step16Engine::processSeqBlock (std::vector<NoteEvent>& notes, bool& trig, bool& subStep, int /*step*/,
                                             double spt, int /*barCount*/, juce::Value& stepValue, double tps, int& offset,
                                             int stepCounter, int resetCount, int snapshot,
                                             SeqCtrlDataUnit& ctrl, int n)
{
    // The sample where a step starts, or -1 when none does. With n = 64 an offset of 70 becomes
    // 63; the inner jmax keeps the limits in order when n is 0.
    const int stepOffset = trig ? juce::jlimit (0, juce::jmax (0, n - 1), offset) : -1;
    // The last step's sub-steps that fall due before the new step starts in this call.
    if (trig && stepCountHandler.mode == StepCountHandler::divided)
    {
        // Receives the sub-step mark and is then dropped: a step starts in this call, so the
        // caller's subStep is left alone.
        bool sub = false;
        // The new step's offset is passed as the block length, so the span ends where that step
        // begins; -1 says no step has started within it.
        playDueSubSteps (notes, trig, sub, spt, tps, snapshot, ctrl, stepOffset, -1);
    }
    // Has to follow the loop above, because choosing a step can overwrite the handler state that
    // the old sub-steps are played from.
    processCall (notes, trig, spt, stepValue, tps, offset, stepCounter, resetCount, snapshot, ctrl, n);
    if (stepCountHandler.mode == StepCountHandler::divided) // only a divided step has sub-steps to come
        playDueSubSteps (notes, trig, subStep, spt, tps, snapshot, ctrl, n, stepOffset);
}

// Plays sub-steps until takeDueSubStep returns a negative position. The tick length is scaled by
// the handler's fraction, so a fraction of 0.25 gives a quarter of the step's gate.
void VykMarq2_Step16Engine::playDueSubSteps (std::vector<NoteEvent>& notes, bool& trig, bool& subStep, double spt, double tps,
                                             int snapshot, SeqCtrlDataUnit& ctrl, int n, int stepOffset)
{
    auto& h = stepCountHandler;
    snapshot = juce::jlimit (0, Step16SeqData::numUnits - 1, snapshot);
    // Every sub-step sounds, as in processCall.
    for (int at; (at = h.takeDueSubStep (timeline, n, stepOffset)) >= 0;)
    {
        if (stepOffset < 0)
            subStep = true; // a sub-step, not a step of its own
        notes.push_back (generateTrigNoteInfo (h.step, blockView (n), ctrl, spt * h.fraction, tps, trig, snapshot, at));
    }
}

// Appends exactly one event on every path, a note or a rest. A call without trig leaves the step
// list and the handler as they are.
forcedinline void VykMarq2_Step16Engine::processCall (std::vector<NoteEvent>& notes, bool& trig, double spt,
                                                      juce::Value& stepValue, double tps, int& offset,
                                                      int stepCounter, int resetCount, int snapshot,
                                                      SeqCtrlDataUnit& ctrl, int n)
{
    auto& h = stepCountHandler;
    snapshot = juce::jlimit (0, Step16SeqData::numUnits - 1, snapshot);
    if (n < 1)
    {
        notes.push_back (NoteEvent::rest());
        return;
    }

    if (! trig)
    {
        // A divided step's sub-steps are played by playDueSubSteps, each at its own sample.
        notes.push_back (NoteEvent::rest());
        return;
    }

    const auto& unit = data.units[(size_t) snapshot];
    // Testing resetCount first avoids a modulo by zero and makes 0 mean no periodic reset. With
    // resetCount 16, stepCounter 32 restarts the pattern. This comes before the handler is
    // consulted, so a running repeat is cut off too.
    if (resetCount >= 1 && stepCounter % resetCount == 0)
        reset();

    const auto block = blockView (n);
    int newStep = -1;
    if (h.mode == StepCountHandler::repeated && h.hasSubs())
    {
        // A running repeat plays its step again without calling stepProcess, so the list does not
        // advance.
        newStep = juce::jlimit (0, numSteps - 1, h.step);
    }
    else
    {
        // The pass limit applies to a single step choice, so the count starts again here.
        stepSearchCount = 0;
        stepProcess (newStep, snapshot);

        if (h.mode == StepCountHandler::divided && h.hasSubs() && playable (newStep))
        {
            // One draw decides for the whole divided step; generateTrigNoteInfo makes no draw for
            // its parts. nextFloat is below 1, so probability 1 always passes and 0 never does;
            // the negated form also makes a NaN probability a rest.
            if (! (random.nextFloat() < unit.prob[newStep].load()))
            {
                stepValue = newStep;
                // Without this, the sub-steps of a step that lost its draw would still be played
                // later.
                h.resetState();
                notes.push_back (NoteEvent::rest());
                return;
            }
        }
        else if (h.mode == StepCountHandler::repeated && h.hasSubs())
        {
            newStep = juce::jlimit (0, numSteps - 1, h.step);
        }
    }

    // Set before the rests below, so a muted step is shown as well; it is -1 when stepProcess
    // found no step.
    stepValue = newStep;
    if (! playable (newStep))
    {
        notes.push_back (NoteEvent::rest());
        return;
    }

    double sptUsed = spt;
    if (h.mode == StepCountHandler::divided && h.hasSubs())
    {
        sptUsed *= h.fraction;
    }
    else if (unit.stepact[newStep].load() == Step16DataUnit::mute)
    {
        // A muted step uses up its time as a rest, whereas stepProcess passes over a skipped step
        // within the same call.
        notes.push_back (NoteEvent::rest());
        return;
    }
    notes.push_back (generateTrigNoteInfo (newStep, block, ctrl, sptUsed, tps, trig, snapshot, offset));
}

// Each pass looks at the front of the list: skip and reset change the list and try again, the
// other actions settle on the step and return. step is set to -1 at the start of a pass, so giving
// up reports no step.
void VykMarq2_Step16Engine::stepProcess (int& step, int snapshot)
{
    const auto& unit = data.units[(size_t) juce::jlimit (0, Step16SeqData::numUnits - 1, snapshot)];
    auto& h = stepCountHandler;

    for (;;)
    {
        step = -1;
        // Needed even when some step could sound: with skip on step 0, reset on step 1 and a plain
        // step 5, the passes go 0, 1, 0, 1 and never reach 5.
        if (stepSearchCount >= maxSearchPasses)
            return;
        ++stepSearchCount;

        bool noneSounds = true;
        for (int s = 0; s < numSteps && noneSounds; ++s)
        {
            // The scan stops at the first step that is neither skip nor reset. Mute counts as such
            // a step, so an all-muted pattern still advances.
            const int a = unit.stepact[s].load();
            noneSounds = a == Step16DataUnit::skipStep || a == Step16DataUnit::resetSeq;
        }
        if (noneSounds)
            return;

        if (fwdStepList.empty())
            generateStepTrigList();

        stepListCursor = 0;
        step = juce::jlimit (0, numSteps - 1, fwdStepList.front());
        const int act = unit.stepact[step].load();

        switch (act)
        {
            case Step16DataUnit::skipStep:
                fwdStepList.popFront();
                continue;

            case Step16DataUnit::resetSeq:
                fwdStepList.clear();
                continue;

            case Step16DataUnit::count2:
            case Step16DataUnit::count3:
            case Step16DataUnit::count4:
            {
                // The divide/repeat value is 0 for divide and 1 for repeat.
                const bool repeat = unit.stepactdivmul[step].load() >= 1;
                // setState is given the count less one, so count 3 passes 2.
                h.setState (repeat ? StepCountHandler::repeated : StepCountHandler::divided,
                            juce::jmax (stepCountTable[act - 1], 2) - 1, step, nullptr, nullptr);
                // Removed already now, so the list goes on with the following step once the divide
                // or repeat is done.
                fwdStepList.popFront();
                return;
            }

            default:
                if (act == Step16DataUnit::reverse && ! reversed)
                {
                    // Run back to the first step, then forward again from a fresh list.
                    fwdStepList.clear();
                    // Stops at 1 because the refilled list supplies step 0: a reverse on step 5
                    // gives 5, 4, 3, 2, 1, then 0, 1, 2 and on. On step 0 or 1 the loop adds
                    // nothing and the next choice refills at once.
                    for (int v = step - 1; v >= 1; --v)
                        fwdStepList.push (juce::jlimit (0, numSteps - 1, v));
                    // While this is set, another reverse step met on the way back is played as a
                    // plain one.
                    reversed = true;
                    return;
                }
                h.resetState();
                fwdStepList.popFront();
                return;
        }
    }
}

// Settles whether the step sounds and builds its note, or returns a rest. It also uses up one
// entry of a running divide or repeat, so call it once per step or sub-step played.
NoteEvent VykMarq2_Step16Engine::generateTrigNoteInfo (int step, const juce::dsp::AudioBlock<float>& block,
                                                       SeqCtrlDataUnit& ctrl, double spt, double tps, bool& trig,
                                                       int snapshot, int offset)
{
    const auto& unit = data.units[(size_t) juce::jlimit (0, Step16SeqData::numUnits - 1, snapshot)];
    auto& h = stepCountHandler;
    // Used for indexing only; playable below still tests the step as it was passed.
    const int s = juce::jlimit (0, numSteps - 1, step);
    const bool inDividedStep = h.mode == StepCountHandler::divided && h.hasSubs();

    // A divided step had its draw in processCall; a repeated step draws again each time it is
    // played.
    const bool triggers = playable (step) && (inDividedStep || random.nextFloat() < unit.prob[s].load());

    const bool veloIsStep = ctrl.veloGlobalStep.load(), gateIsStep = ctrl.gateGlobalStep.load();
    float velocity = veloIsStep ? unit.velo[s].load() : ctrl.velo.value.load();
    float gate = gateIsStep ? unit.gate[s].load() : ctrl.gate.value.load();
    float pitch = unit.pitch[s].load(), octave = unit.oct[s].load(), pitchShift = ctrl.pitchShift.value.load();

    M5816::processModulation2 (*this, block, ctrl, unit, pitch, octave, velocity, gate, ! veloIsStep, ! gateIsStep,
                               pitchShift, s, offset);

    // Samples per tick times ticks per step times gate: 100 * 24 * 0.5 gives 1200 samples.
    const int gateLen = M5816::truncLimited (spt * tps * (double) gate, 0, 1000000000);
    // Done before the rest below, so a repeat that loses its draw still counts as played.
    if ((h.mode == StepCountHandler::divided || h.mode == StepCountHandler::repeated) && h.hasSubs())
        h.removeFirst();

    if (! (triggers && gateLen >= 1 && velocity > 0.0f && std::isfinite (velocity)))
        return NoteEvent::rest();

    // Only a note sets this; it is how a sub-step sounding in a call without a step is reported.
    trig = true;
    // The three parts are truncated and limited separately, then added to base note 48: shift -2,
    // pitch 7 and octave 1 give -2 + 7 + 12 + 48 = 65. The sum can leave the MIDI range, hence the
    // final limit to 0..127.
    const int note = M5816::truncLimited (pitchShift, -128, 128) + M5816::truncLimited (pitch, 0, 12)
                     + M5816::truncLimited (octave * 12.0, -24, 24) + 48;
    NoteEvent e;
    e.note = juce::jlimit (0, 127, note);
    e.velocity = juce::jmin (1.0f, velocity);
    e.gateLength = gateLen;
    e.tie = false;
    e.sampleOffset = offset;
    return e;
}
