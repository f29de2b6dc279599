/*
 * Turns clock calls into note events by walking a 16-step pattern and splitting or repeating its
 * steps. In a call with a trigger, processSeqBlock first plays the old divided step's sub-steps
 * that fall before the new step, then lets processCall choose and play a step, then plays the
 * sub-steps still due in the block. stepProcess picks the step from lists of offsets that survive
 * between calls and loads stepCountHandler. That handler is the state all the stages share:
 * generateTrigNoteInfo and the playing loops consume its entries. The modulation methods shift the
 * walk and the note values at the sample where the step or sub-step sounds.
 */
#include "engines/sequencer/M5816Engine.h"
#include "engines/sequencer/SeqEngineHelpers.h"

namespace
{
constexpr int numSteps = 16;

// The second addition and remainder are needed because % keeps the sign of a negative value: -3
// gives -3, then 13.
int wrap16 (int x) noexcept { return ((x % numSteps) + numSteps) % numSteps; }

// Sample counts derived from tempo-dependent lengths stay well inside int.
constexpr double maxSamples = 1.0e9;
} // namespace

//==============================================================================
int VykMarq2_M5816Engine::StepCountHandler::takeDueSubStep (const StepTimeline* timeline, int n, int stepOffset) noexcept
{
    // A new step at sample 0 makes the first search in processSeqBlock cover no samples; it ends
    // here and leaves the queue as it is.
    if (n < 1 || timeline == nullptr || ! timeline->valid)
        return -1;
    if (timeline->relocated && stepOffset < 0)
        mode = idle;
    while (mode == divided && hasSubs())
    {
        // setState clears the anchor, so the first search with a step offset must come in the call
        // that starts the step. A search without one cannot place the step and drops its sub-steps
        // by falling through to idle.
        if (! anchored)
        {
            // The step's own call: a clock step starts at its step count, a step the MIDI
            // trigger starts where it is struck.
            if (stepOffset < 0)
                break;
            anchorKey = timeline->stepKey;
            anchorFraction = 0.0;
            if (anchorKey < 0)
                timeline->positionAt (stepOffset, anchorKey, anchorFraction);
            anchored = anchorKey >= 0;
            if (! anchored)
                break;
        }
        // subsHead counts the entries already removed, so it is also the index of the next
        // sub-step. With 3 divisions and one entry removed, the sub-step lies 1/3 of a step after
        // the anchor. Removing an entry without counting it would shift the later ones.
        const int at = timeline->sampleOf (anchorKey, anchorFraction + (double) subsHead / (double) divisions);
        // The entry and the mode stay untouched, so a later call finds the same sub-step again.
        if (at >= n)
            return -1;
        // The mode goes idle while the last entry is still queued. generateTrigNoteInfo then
        // handles that sub-step like a plain step: it draws its own probability and does not
        // remove the entry. The idle mode also ends the caller's loop.
        if (numSubs() < 2)
            mode = idle;
        // A start that lies before the block is raised to 0, because the caller takes a negative
        // result to mean that nothing is due.
        if (stepOffset < 0 || at > stepOffset)
            return juce::jmax (at, 0);
        removeFirst();
    }
    mode = idle;
    return -1;
}

void VykMarq2_M5816Engine::StepCountHandler::resetState() noexcept
{
    mode = idle;
    divisions = 1;
    anchored = false;
    anchorKey = -1;
    anchorFraction = 0.0;
    step = -1;
    fraction = 1.0;
    subsHead = 0;
    subsCount = 0;
}

void VykMarq2_M5816Engine::StepCountHandler::setState (int newMode, int last, int newStep,
                                                       const bool* onFlags, const bool* connectFlags) noexcept
{
    // subs holds four entries, so the highest index is 3. A value of 2 gives three sub-steps and a
    // fraction of 1/3.
    last = juce::jlimit (0, 3, last);
    mode = newMode;
    step = newStep;
    fraction = last < 1 ? 1.0 : 1.0 / (last + 1);

    divisions = last + 1;
    anchored = false;

    subsHead = 0;
    subsCount = last + 1;
    // A null onFlags switches every sub-step on, and a null connectFlags joins none. The last
    // entry never connects, so a held run cannot reach past the end of the step.
    for (int k = 0; k <= last; ++k)
    {
        const bool on = onFlags == nullptr || onFlags[k];
        const bool connect = k < last && connectFlags != nullptr && connectFlags[k];
        // An entry that is on and connected is 0x101. The loop below clears just the low byte of
        // the entry after it, so that entry's own connection survives and a chain such as 0-1-2
        // stays one held note.
        subs[(size_t) k] = (juce::uint16) ((on ? 1 : 0) | (connect ? 0x100 : 0));
    }
    // A sub-step joined to the one before it is held, not struck again.
    for (int i = 1; i <= last; ++i)
        if ((subs[(size_t) (i - 1)] >> 8) != 0)
            subs[(size_t) i] &= 0xff00;
}

// Copies the atomic switches into plain arrays first, so the packing works on one reading of each.
// The index is limited for the lookup, while the step number is passed on as given.
void VykMarq2_M5816Engine::StepCountHandler::setState (const M5816DataUnit& unit, int newMode, int last, int newStep) noexcept
{
    const int s = juce::jlimit (0, numSteps - 1, newStep);
    bool on[4], connect[3];
    for (int k = 0; k < 4; ++k)
        on[k] = unit.subOnOff[s][k].load();
    for (int k = 0; k < 3; ++k)
        connect[k] = unit.subConnect[s][k].load();
    setState (newMode, last, newStep, on, connect);
}

//==============================================================================
VykMarq2_M5816Engine::VykMarq2_M5816Engine (M5816SeqData& dataModel)
    : data (dataModel), shuffleRng (std::random_device {}())
{
    stepCountHandler.resetState();
}

// Empties both offset lists, so the next stepProcess refills them and the walk starts again at its
// first offset. The shuffled order and its remaining count are kept.
void VykMarq2_M5816Engine::reset()
{
    stepCountHandler.resetState();
    fwdStepList.clear();
    bwdStepList.clear();
}

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. The limit keeps the conversion
// to int in range, and a non-finite value gives 0.
int VykMarq2_M5816Engine::nearest (double x) noexcept
{
    if (! std::isfinite (x))
        return 0;
    x = juce::jlimit (-1.0e9, 1.0e9, x);
    return x >= 0.0 ? (int) std::floor (x + 0.5) : -(int) std::floor (-x + 0.5);
}

int VykMarq2_M5816Engine::truncLimited (double x, int lo, int hi) noexcept
{
    if (! std::isfinite (x))
        return juce::jlimit (lo, hi, 0);
    // The limits are applied while the value is still a double, because converting an out-of-range
    // double to int is undefined.
    return (int) juce::jlimit ((double) lo, (double) hi, std::trunc (x));
}

juce::dsp::AudioBlock<float> VykMarq2_M5816Engine::blockView (int n) const noexcept
{
    return vykseq::narrowModBlock (modBuf, n);
}

void VykMarq2_M5816Engine::publishStep (juce::Value& stepValue, int s)
{
    // The value notifies its listeners only when the step changes.
    stepValue = s;
}

//==============================================================================
void VykMarq2_M5816Engine::processSeqBlock (std::vector<NoteEvent>& notes, bool& trig, bool& subStep, int /*step*/,
                                            double spt, int /*barCount*/, juce::Value& stepValue, double tps, int& offset,
                                            int stepCounter, int resetCount, int snapshot,
                                            SeqCtrlDataUnit& ctrl, int n)
{
    // -1 marks a call in which no step starts; the sub-step search relies on that distinction.
    const int stepOffset = trig ? juce::jlimit (0, juce::jmax (0, n - 1), offset) : -1;
    // The last step's sub-steps that fall due before the new step starts in this call.
    if (trig && stepCountHandler.mode == StepCountHandler::divided)
    {
        bool sub = false;
        // The new step's sample serves as the block length here, so older sub-steps at or after it
        // are not played. The local flag keeps these sub-steps from marking a call that does start
        // a step.
        playDueSubSteps (notes, trig, sub, spt, tps, snapshot, ctrl, stepOffset, -1);
    }
    processCall (notes, trig, spt, stepValue, tps, offset, stepCounter, resetCount, snapshot, ctrl, n);
    if (stepCountHandler.mode == StepCountHandler::divided) // only a divided step has sub-steps to come
        playDueSubSteps (notes, trig, subStep, spt, tps, snapshot, ctrl, n, stepOffset);
}

void VykMarq2_M5816Engine::playDueSubSteps (std::vector<NoteEvent>& notes, bool& trig, bool& subStep, double spt, double tps,
                                            int snapshot, SeqCtrlDataUnit& ctrl, int n, int stepOffset)
{
    auto& h = stepCountHandler;
    snapshot = juce::jlimit (0, M5816SeqData::numUnits - 1, snapshot);
    // The loop ends because each turn either removes an entry, here or in generateTrigNoteInfo, or
    // follows the switch to idle on the last one.
    for (int at; (at = h.takeDueSubStep (timeline, n, stepOffset)) >= 0;)
    {
        if (stepOffset < 0)
            subStep = true; // a sub-step, not a step of its own
        if (! h.subOn (0))
        {
            h.removeFirst();
            continue;
        }
        // A sub-step that sounds nothing leaves no rest: a rest lengthens a tied note once
        // per step, at the step's sample, not again where a later sub-step shares the call.
        const auto e = generateTrigNoteInfo (h.step, blockView (n), ctrl, spt * h.fraction, tps, trig, snapshot, at);
        if (! e.isRest())
            notes.push_back (e);
    }
}

forcedinline void VykMarq2_M5816Engine::processCall (std::vector<NoteEvent>& notes, bool& trig, double spt,
                                                     juce::Value& stepValue, double tps, int& offset,
                                                     int stepCounter, int resetCount, int snapshot,
                                                     SeqCtrlDataUnit& ctrl, int n)
{
    snapshot = juce::jlimit (0, M5816SeqData::numUnits - 1, snapshot);
    if (n < 1)
    {
        notes.push_back (restEvent());
        return;
    }
    if (! trig)
    {
        // A divided step's sub-steps are played by playDueSubSteps, each at its own sample.
        notes.push_back (restEvent());
        return;
    }

    auto& h = stepCountHandler;
    const auto& unit = data.units[(size_t) snapshot];

    // This comes before the repeat check, so a reset also cuts short a repeated step. With a
    // resetCount of 8 it happens at counts 0, 8, 16 and so on.
    if (resetCount >= 1 && stepCounter % resetCount == 0)
        reset();

    const auto block = blockView (n);
    double direction = ctrl.dir.value.load(), start = ctrl.start.value.load(), size = ctrl.size.value.load();
    processModulation1 (block, ctrl, direction, start, size, offset);

    // A repeated step holds the step for one clock step per sub-step.
    auto takeRepeatedSubStep = [&h]()
    {
        // An entry that is on stays queued, since generateTrigNoteInfo still needs its connection
        // and removes it afterwards. An entry that is off never gets there, so it is removed here
        // and uses up its clock step as a rest.
        if (h.subOn (0))
            return juce::jlimit (0, numSteps - 1, h.step);
        h.removeFirst();
        return -1;
    };

    int newStep = -1;
    if (h.mode == StepCountHandler::repeated && h.hasSubs())
    {
        newStep = takeRepeatedSubStep();
    }
    else
    {
        // The control stores the window size less one: 0 means one step and 15 means all sixteen.
        // A direction outside 0..5 selects no step.
        stepProcess (newStep, truncLimited (direction, -1, 6), truncLimited (start, -64, 64),
                     truncLimited (size + 1.0, -1, 64), snapshot);

        if (h.mode == StepCountHandler::divided && h.hasSubs() && playable (newStep))
        {
            // One probability test decides the divided step up to its last sub-step.
            if (! (unit.on[newStep].load() > 0.5f && random.nextFloat() < unit.prob[newStep].load()))
            {
                publishStep (stepValue, newStep);
                // Clearing the handler drops the remaining sub-steps too; otherwise
                // processSeqBlock would still play them after the failed test.
                h.resetState();
                notes.push_back (restEvent());
                return;
            }
        }
        else if (h.mode == StepCountHandler::repeated && h.hasSubs())
        {
            newStep = takeRepeatedSubStep();
        }
    }

    // Steps that cannot be played are published as well, so the value becomes -1 during a
    // switched-off part of a repeated step.
    publishStep (stepValue, newStep);
    if (! playable (newStep))
    {
        notes.push_back (restEvent());
        return;
    }

    double sptUsed = spt;
    if (h.mode == StepCountHandler::divided && h.hasSubs())
    {
        if (! h.subOn (0))
        {
            // Removing the entry moves subsHead on, so the next sub-step keeps its own place in
            // the step although this one is silent.
            h.removeFirst();
            notes.push_back (restEvent());
            return;
        }
        sptUsed *= h.fraction;
    }
    notes.push_back (generateTrigNoteInfo (newStep, block, ctrl, sptUsed, tps, trig, snapshot, offset));
}

//==============================================================================
void VykMarq2_M5816Engine::stepProcess (int& step, int direction, int start, int size, int snapshot)
{
    const auto& unit = data.units[(size_t) juce::jlimit (0, M5816SeqData::numUnits - 1, snapshot)];
    auto& h = stepCountHandler;
    step = -1;
    if (size < 1)
        return;
    size = juce::jmin (size, numSteps);
    start = wrap16 (start);

    // The window may run over the end of the pattern: start 14 and size 4 cover 14, 15, 0 and 1,
    // so last is 1. inWindow measures the distance from start, which makes 0 lie at distance 2 and
    // count as inside.
    const int first = start, last = wrap16 (start + size - 1);
    auto inWindow = [start, size] (int s)
    { return s >= 0 && wrap16 (s - start) < size; };

    bool allSkipped = true;
    for (int k = 0; k < size && allSkipped; ++k)
        allSkipped = unit.skip[wrap16 (start + k)].load() >= 0.5f;

    // Every pass removes an entry or takes a random step; the bound only guards a
    // random walk that keeps meeting skipped steps.
    for (int pass = 0; pass < 256; ++pass)
    {
        step = -1;
        if (allSkipped)
            return;

        // Directions 2 and 3 use up both lists before a refill, giving one run forward and one
        // back. The others refill as soon as the forward list is empty, which also restores the
        // backward list.
        const bool fwdOnly = direction != 2 && direction != 3;
        if (fwdOnly ? fwdStepList.empty() : (fwdStepList.empty() && bwdStepList.empty()))
            generateStepTrigList();

        StepList* inUse = &fwdStepList;
        bool backwardRun = false;

        switch (direction)
        {
            case 0:
                if (fwdStepList.empty())
                    return;
                stepListCursor = fwdStepList.front();
                // The list holds all 16 offsets whatever the window size. Offsets at or beyond the
                // size land outside the window and are used up by further passes.
                step = wrap16 (stepListCursor + start);
                break;
            case 1:
                if (fwdStepList.empty())
                    return;
                stepListCursor = fwdStepList.front();
                // With start 0 and size 4, cursors 0..11 give steps 15..4, which are passed over;
                // cursors 12..15 then give 3, 2, 1, 0.
                step = wrap16 (start + 15 - stepListCursor);
                break;
            case 2:
            case 3:
                if (! fwdStepList.empty())
                {
                    stepListCursor = fwdStepList.front();
                    step = wrap16 (stepListCursor + start);
                }
                else if (! bwdStepList.empty())
                {
                    inUse = &bwdStepList;
                    backwardRun = true;
                    stepListCursor = bwdStepList.front();
                    step = wrap16 (start + 15 - stepListCursor);
                }
                else
                    return;
                break;
            case 4:
                stepListCursor = fwdStepList.front();
                // The forward list does not choose the step here; its entries are merely used up,
                // one per pass.
                step = wrap16 (start + random.nextInt (size));
                break;
            case 5:
                if (rndCount <= 0)
                {
                    generateRndStepList (size);
                    return;
                }
                stepListCursor = fwdStepList.front();
                // Entries left from an order made for a larger window are dropped.
                for (int tries = 0; tries < 2 * numSteps && step < 0; ++tries)
                {
                    // The order is refilled as soon as its last entry is read. At most 16 old
                    // entries can precede a new order, and that order lies wholly inside the
                    // window, so 32 tries are enough. An order made for a smaller window runs out
                    // before the added steps join in.
                    const int s = wrap16 (rndStepList[(size_t) --rndCount] + start);
                    if (rndCount <= 0)
                        generateRndStepList (size);
                    if (inWindow (s))
                        step = s;
                }
                if (step < 0)
                    return;
                break;
            default:
                return;
        }

        // Direction 2 leaves out the window's ends on the way back, so a window of 0..3 plays 0 1
        // 2 3 2 1 and starts over. Direction 3 plays them twice: 0 1 2 3 3 2 1 0.
        bool passOver = ! inWindow (step) || (direction == 2 && backwardRun && (step == first || step == last));

        if (unit.skip[step].load() > 0.5f)
        {
            inUse->popFront();
            passOver = true;
        }
        else
        {
            // The handler is loaded even for a step that is then passed over. That does no harm to
            // the result, because the step finally chosen loads it again.
            const int count = juce::jlimit (0, M5816DataUnit::numCounts - 1, unit.scount[step].load());
            if (count == M5816DataUnit::plainCount)
                h.resetState();
            else
                h.setState (unit, count < M5816DataUnit::plainCount ? StepCountHandler::divided : StepCountHandler::repeated,
                            juce::jmax (stepCountTable[count], 2) - 1, step);
            inUse->popFront();
        }

        if (! passOver)
            return;
    }
    step = -1;
}

NoteEvent VykMarq2_M5816Engine::generateTrigNoteInfo (int step, const juce::dsp::AudioBlock<float>& block,
                                                      SeqCtrlDataUnit& ctrl, double spt, double tps, bool& trig,
                                                      int snapshot, int offset)
{
    const auto& unit = data.units[(size_t) juce::jlimit (0, M5816SeqData::numUnits - 1, snapshot)];
    auto& h = stepCountHandler;
    const int s = juce::jlimit (0, numSteps - 1, step);
    const bool inDividedStep = h.mode == StepCountHandler::divided && h.hasSubs();

    // The order of the tests matters: a random number is drawn just for a step that is on and
    // playable, and not inside a divided step, where processCall has already drawn one. Each part
    // of a repeated step draws its own.
    const bool triggers = unit.on[s].load() > 0.5f && playable (step)
                          && (inDividedStep || random.nextFloat() < unit.prob[s].load());

    const bool veloIsStep = ctrl.veloGlobalStep.load(), gateIsStep = ctrl.gateGlobalStep.load();
    float velocity = veloIsStep ? unit.velo[s].load() : ctrl.velo.value.load();
    float gate = gateIsStep ? unit.gate[s].load() : ctrl.gate.value.load();
    float pitch = unit.pitch[s].load(), octave = unit.oct[s].load(), pitchShift = ctrl.pitchShift.value.load();
    const bool slide = unit.sld[s].load() > 0.5f;

    processModulation2 (*this, block, ctrl, unit, pitch, octave, velocity, gate, ! veloIsStep, ! gateIsStep,
                        pitchShift, s, offset);

    const double len = spt * tps;
    bool tie = slide;
    double gateSamples;
    if ((h.mode == StepCountHandler::divided || h.mode == StepCountHandler::repeated) && h.hasSubs())
    {
        // A slide leads into the next step, so it ties the note only if the remaining sub-steps
        // are connected right up to the last.
        bool connectedToLast = true;
        for (int i = 0; i < h.numSubs() - 1; ++i)
            connectedToLast = connectedToLast && h.subConnected (i);
        tie = slide && (h.numSubs() == 1 || connectedToLast);

        int held = 0;
        while (held < h.numSubs() && h.subConnected (held))
            ++held;
        // Each connected sub-step adds a full length to the gate. With a length of 1000 samples, a
        // gate of 0.5 and two connections in a row, the note lasts 500 + 2000 = 2500 samples. A
        // tied note uses 1.25 in place of the gate, to overlap what follows.
        gateSamples = len * (tie ? 1.25 : (double) gate) + held * len;
        // Must come after the connection checks, which read this entry as index 0.
        h.removeFirst();
    }
    else
    {
        gateSamples = len * (slide ? 1.25 : (double) gate);
    }

    // A non-finite length becomes 0 and so ends as a rest below.
    const int gateLen = truncLimited (gateSamples, 0, (int) maxSamples);
    if (! (triggers && gateLen >= 1 && velocity > 0.0f && std::isfinite (velocity)))
        return restEvent();

    // Tells the caller that a note starts, also when a sub-step sounds in a call without a
    // trigger. A rest leaves the flag as it was.
    trig = true;
    // For example, a shift of -2, pitch 7 and octave 1 give -2 + 7 + 12 + 48 = 65.
    const int note = truncLimited (pitchShift, -128, 128) + truncLimited (pitch, 0, 12)
                     + truncLimited (octave * 12.0, -24, 24) + 48;
    NoteEvent e;
    e.note = juce::jlimit (0, 127, note);
    e.velocity = juce::jmin (1.0f, velocity);
    e.gateLength = gateLen;
    e.tie = tie;
    e.sampleOffset = offset;
    e.noteId = -1;
    return e;
}

void VykMarq2_M5816Engine::generateStepTrigList() noexcept
{
    fwdStepList.fillAscending();
    bwdStepList.fillAscending();
}

void VykMarq2_M5816Engine::generateRndStepList (int count) noexcept
{
    // A fresh shuffled order of 0..count-1, shuffled from the front.
    count = juce::jlimit (0, numSteps, count);
    for (int i = 0; i < count; ++i)
        rndStepList[(size_t) i] = i;
    // Each place swaps with itself or a later one, so every number stays in the order exactly
    // once. For a count of 4, the first draw is 0..3 and the last 0..1.
    for (int i = 0; i + 1 < count; ++i)
    {
        std::uniform_int_distribution<int> dist (0, count - 1 - i);
        std::swap (rndStepList[(size_t) i], rndStepList[(size_t) (i + dist (shuffleRng))]);
    }
    rndCount = count;
}

//==============================================================================
void VykMarq2_M5816Engine::processModulation1 (const juce::dsp::AudioBlock<float>& block, SeqCtrlDataUnit& ctrl,
                                               double& direction, double& start, double& size,
                                               int offset) const noexcept
{
    auto mod = [&] (const vykdata::ModValue& v)
    {
        return getModSig (block, v.modSrc[0].load(), v.modDep[0].load(), v.modSrc[1].load(), v.modDep[1].load(), offset);
    };
    // Modulated values are rounded and held at the ends of the range instead of wrapping:
    // direction 2 with a signal of 0.5 gives 4.5, which becomes 5.
    if (ctrl.dir.modActiveState.load())
        direction = juce::jlimit (0, 5, nearest (direction + 5.0 * mod (ctrl.dir)));
    if (ctrl.start.modActiveState.load())
        start = juce::jlimit (0, 15, nearest (start + 15.0 * mod (ctrl.start)));
    if (ctrl.size.modActiveState.load())
        size = juce::jlimit (0, 15, nearest (size + 15.0 * mod (ctrl.size)));
}

void VykMarq2_M5816Engine::processModulation2 (const VykProcBase& eng, const juce::dsp::AudioBlock<float>& block,
                                               const SeqCtrlDataUnit& ctrl, const StepNoteRows& rows,
                                               float& pitch, float& octave, float& velocity, float& gate,
                                               bool veloIsGlobal, bool gateIsGlobal, float& pitchShift,
                                               int step, int offset) noexcept
{
    const int s = juce::jlimit (0, numSteps - 1, step);
    auto group = [&] (const vykdata::ModValue& v)
    {
        return eng.getModSig (block, v.modSrc[0].load(), v.modDep[0].load(), v.modSrc[1].load(), v.modDep[1].load(), offset);
    };

    if (rows.pitchModActiveState[s].load())
    {
        // Each step owns two neighbouring pitch slots, so step 3 reads 6 and 7. A pitch of 4 with
        // a signal of 0.25 becomes 7.
        const double m = eng.getModSig (block, rows.pitchModSrc[2 * s].load(), rows.pitchModDep[2 * s].load(),
                                        rows.pitchModSrc[2 * s + 1].load(), rows.pitchModDep[2 * s + 1].load(), offset);
        pitch = (float) juce::jlimit (0, 12, nearest (pitch + 12.0 * m));
    }
    if (ctrl.pitchShift.modActiveState.load())
        pitchShift = (float) juce::jlimit (-24, 24, nearest (pitchShift + 24.0 * group (ctrl.pitchShift)));
    if (rows.octModActiveState[s].load())
        octave = (float) juce::jlimit (-2, 2, nearest (octave + 2.0 * eng.getModSig (block, rows.octModSrc[s].load(), rows.octModDep[s].load(), offset)));
    if (veloIsGlobal)
    {
        if (ctrl.velo.modActiveState.load())
            velocity = (float) juce::jlimit (0.0, 1.0, velocity + group (ctrl.velo));
    }
    else if (rows.veloModSrc[s].load() != 0)
    {
        // The step's own velocity has no active flag to test here; a source of 0 leaves it
        // unmodulated.
        velocity = (float) juce::jlimit (0.0, 1.0, velocity + eng.getModSig (block, rows.veloModSrc[s].load(), rows.veloModDep[s].load(), offset));
    }
    if (gateIsGlobal)
    {
        if (ctrl.gate.modActiveState.load())
            gate = (float) juce::jlimit (0.0, 1.0, gate + group (ctrl.gate));
    }
    else if (rows.gateModActiveState[s].load())
    {
        gate = (float) juce::jlimit (0.0, 1.0, gate + eng.getModSig (block, rows.gateModSrc[s].load(), rows.gateModDep[s].load(), offset));
    }
}
