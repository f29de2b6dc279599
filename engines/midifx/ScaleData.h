#pragma once

#include "engines/midifx/MidiFxBase.h"
#include "core/TableHandover.h"

// Scale unit settings: power, a modulatable root (0..11), the root-shift switch and
// the 12-entry pitch-class map. The map arrives as a "SCALE:" string on the message
// thread and reaches the engine as a pending table.
class MidiFxScaleData : public MidiFxDataModelBase,
                        public juce::ValueTree::Listener
{
public:
    static constexpr int tableSize = 12;
    using Table = std::array<int, tableSize>;

    explicit MidiFxScaleData (juce::ValueTree scaleTree = {});
    ~MidiFxScaleData() override;

    void storeAt (int pos, float value) override;
    void updateVtState() override;

    // Takes a new map "SCALE:" + twelve integers: entry i is where pitch class i goes
    // (0..11 the same octave, 12 the next octave's first, -1 blocked). Entries below
    // -1 count as -1, above 12 as 12; missing entries keep their own pitch class and
    // tokens after the twelfth are ignored. An empty text only clears the last string.
    void setNewScaleWithString (const juce::String& text);

    // The identity map, and the one reader of a map text: the unit's and the scale map
    // editor's. Words are separated by any run of white space.
    static Table identityTable() noexcept;
    static Table parseScaleString (const juce::String& text);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    // Copies the pending table into `target` and clears the flag when a new map is
    // waiting and the lock is free; false otherwise (audio thread).
    bool takePendingTable (Table& target) noexcept;

    vykdata::ModValue root { 0.0f };
    std::atomic<bool> rootShift { false };
    // The map on its way to the engine; the identity waits at the start.
    vykdata::TableHandover<Table> scaleMap { identityTable(), true };
    juce::String lastScaleString { "SCALE:0 1 2 3 4 5 6 7 8 9 10 11" };
    juce::ValueTree scaleTree;
};
