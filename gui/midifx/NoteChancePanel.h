#pragma once

#include "gui/midifx/MidiFxPanelBase.h"
#include "gui/base/ModNumberBox.h"
#include "engines/midifx/NoteChanceData.h"
#include "gui/base/ParamAttachments.h"

// One octave of toggle keys: the pitch classes the note chance unit targets.
class myMidiKeyComp : public juce::Component
{
public:
    class keyButton : public juce::TextButton
    {
    public:
        void paintButton (juce::Graphics&, bool over, bool down) override;
        bool white = true;
        int pitchClass = 0;
        juce::Colour offColour { 0xff202020 }, onColour { 0xffdddddd }, frameColour { 0xff000000 };
    };

    myMidiKeyComp();

    // All twelve keys on.
    void initialize();
    // Keys from "fx_chance_tarkey1".."fx_chance_tarkey12" (C..B), where present.
    void loadStateFromVt (const juce::ValueTree& tree);
    void setAttachments (juce::AudioProcessorValueTreeState&);
    keyButton& keyOf (int pitchClass);
    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int whiteClasses[7] = { 0, 2, 4, 5, 7, 9, 11 };
    static constexpr int blackClasses[5] = { 1, 3, 6, 8, 10 };

    juce::SharedResourcePointer<VykMarquill2_ColorTheme> colorTheme;
    std::array<keyButton, 7> whiteKeys;
    std::array<keyButton, 5> blackKeys;
    juce::Colour background { 0xff606060 };
    std::vector<std::unique_ptr<vyk::ButtonAttachment>> attachments;
};

// Panel of the note chance unit: the chance, the target pitch range (Hi, Lo) and the
// target keys.
class VykMidiFX_TrigChance : public VykMidiFxPlatedPanel<MidiFxNoteChanceData>
{
public:
    explicit VykMidiFX_TrigChance (MidiFxNoteChanceData&);
    ~VykMidiFX_TrigChance() override;

    void setAttachments (juce::AudioProcessorValueTreeState&) override;
    void initializeControls() override;
    void updateFxStateFromVt (const juce::ValueTree& tree) override;
    void onoffButtonStateChange (bool on) override;
    void calcGuiBaseStuff() override;

    VykModulatableNumbBox chanceBox { "----", true, 2 };
    myMidiKeyComp keys;
    juce::Label chanceLabel, keysLabel, rangeLabel;
    VykModulatableNumbBox hiBox { "----", true, 2 }, loBox { "----", true, 2 };
    juce::Label hiLabel, loLabel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMidiFX_TrigChance)
};
