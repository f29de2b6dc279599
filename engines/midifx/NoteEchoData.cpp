/*
 * Takes note echo parameters by position in the declared list, stores them in atomics, and writes
 * them to the value tree under the IDs at the same positions. Storing and saving both work from
 * the P constants, so they agree on the order, and the static_asserts stop the build if the layout
 * no longer fits the arrays.
 */
#include "engines/midifx/NoteEchoData.h"
#include "core/UnitParams.h"

using P = vykparams::NoteEcho;

MidiFxNoteEchoData::MidiFxNoteEchoData() : MidiFxDataModelBase ("MidiFX_NoteEcho", P::declare())
{
    // The array elements have no initialiser in the class, so their neutral start values are set
    // here.
    for (int i = 0; i < numSteps; ++i)
    {
        stepVel[(size_t) i].store (1.0f);
        stepOn[(size_t) i].store (true);
        stepShift[(size_t) i].store (0.0f);
    }
}

// The step rows are as long as the arrays they are stored into.
static_assert (P::stepOn - P::stepVel == MidiFxNoteEchoData::numSteps && P::stepShift - P::stepOn == MidiFxNoteEchoData::numSteps
                   && P::freeTime - P::stepShift == MidiFxNoteEchoData::numSteps,
               "a step row and its array differ in length");
// Keeps the index into the four-entry table in storeAt between 0 and 3.
static_assert (P::stepVel - P::syncTime == 4 * P::valueSize, "the four values before the step rows");

void MidiFxNoteEchoData::storeAt (int i, float value)
{
    // The end is exclusive, so each row can use the start of the next one as its end and no
    // position matches two branches.
    auto in = [i] (int first, int end)
    { return i >= first && i < end; };

    if (i == P::onoff)
        onoff.store (vykdata::toSwitch (value));
    else if (in (P::syncTime, P::stepVel))
    {
        vykdata::OneSlotModValue* values[] = { &syncTime, &offset, &repeat, &pitch }; // in list order
        // The quotient picks the value and the remainder its part: P::syncTime + P::valueSize
        // gives entry 1, offset, with part 0.
        values[(i - P::syncTime) / P::valueSize]->store ((i - P::syncTime) % P::valueSize, value);
    }
    else if (in (P::stepVel, P::stepOn))
        stepVel[(size_t) (i - P::stepVel)].store (value);
    else if (in (P::stepOn, P::stepShift))
        stepOn[(size_t) (i - P::stepOn)].store (vykdata::toSwitch (value));
    else if (in (P::stepShift, P::freeTime))
        stepShift[(size_t) (i - P::stepShift)].store (value);
    else if (i == P::freeTime)
        freeTime.store (value);
    else if (i == P::sync)
        sync.store (vykdata::toSwitch (value));
}

void MidiFxNoteEchoData::updateVtState()
{
    // Without a valid tree there is nowhere to write, and the stored settings stay as they are.
    if (! unitTree.isValid())
        return;
    auto& t = unitTree;
    t.setProperty (idAt (P::syncTime), syncTime.value.load(), nullptr);
    t.setProperty (idAt (P::freeTime), freeTime.load(), nullptr);
    t.setProperty (idAt (P::sync), sync.load(), nullptr);
    t.setProperty (idAt (P::offset), offset.value.load(), nullptr);
    t.setProperty (idAt (P::repeat), repeat.value.load(), nullptr);
    t.setProperty (idAt (P::pitch), pitch.value.load(), nullptr);
    for (int i = 0; i < numSteps; ++i)
    {
        t.setProperty (idAt (P::stepVel + i), stepVel[(size_t) i].load(), nullptr);
        t.setProperty (idAt (P::stepOn + i), stepOn[(size_t) i].load(), nullptr);
        t.setProperty (idAt (P::stepShift + i), stepShift[(size_t) i].load(), nullptr);
    }
    // Each value's slot: source, then depth.
    const std::pair<int, const vykdata::OneSlotModValue*> values[] = { { P::syncTime, &syncTime }, { P::offset, &offset }, { P::repeat, &repeat }, { P::pitch, &pitch } };
    for (const auto& [first, v] : values)
    {
        // Source and depth are offsets from the value's own position, so all four values share
        // this loop.
        t.setProperty (idAt (first + P::source), v->modSrc.load(), nullptr);
        t.setProperty (idAt (first + P::depth), v->modDep.load(), nullptr);
    }
}
