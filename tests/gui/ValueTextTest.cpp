// Value texts: the host's text of a parameter and the text the editor shows for it.

#include "tests/gui/RackTestSupport.h"
#include "core/ParamText.h"
#include "gui/base/ModulatableKnob.h"
#include "gui/lookandfeel/NumberBoxLooks.h"
#include "gui/lookandfeel/ModSliderLooks.h"
#include "gui/midifx/RackShownUnits.h"
#include "gui/midifx/HarmonizerPanel.h"
#include "gui/midifx/MidiCtrlPanel.h"
#include "gui/midifx/CcPanel.h"
#include "engines/midifx/MidiCtrlEngine.h"
#include "engines/midifx/CcEngine.h"
#include "gui/modulation/LfoUnitPanel.h"
#include "gui/lookandfeel/ModKnobLooks.h"
#include "gui/sequencer/AcidRows.h"
#include "gui/sequencer/ClockSetPanel.h"
#include "gui/sequencer/DarkStepButton.h"
#include "gui/sequencer/OctSlider.h"
#include "gui/sequencer/PitchRow.h"
#include "gui/performance/RadioParamRow.h"
#include "gui/sequencer/HiddenSliderSelector.h"
#include "gui/sequencer/M5816StepAct.h"
#include "gui/shell/SeqModeMainPanel.h"
#include <regex>
#include <set>

namespace
{
// The effect rack in an editor, for the value texts of its units.
struct RackValueTexts : vykgui::RackFixture
{
};

// A slider's own number ("0.6800000", "-1.0000000"), never meant to be shown.
bool isRawNumber (const juce::String& text)
{
    static const std::regex raw (R"(-?\d+\.\d{4,})");
    return std::regex_match (text.toStdString(), raw);
}

void collectSliders (juce::Component& c, std::vector<juce::Slider*>& out)
{
    if (auto* s = dynamic_cast<juce::Slider*> (&c))
        out.push_back (s);
    for (auto* child : c.getChildren())
        collectSliders (*child, out);
}
} // namespace

TEST_F (RackValueTexts, HostTextsPerBoxType)
{
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };
    const Case cases[] = {
        // Level knobs: 101 equal bins over 0..1.
        { "seq_gate", 0.88f, "88%" },
        { "seq_gate", 0.12f, "12%" },
        { "seq_gate", 0.694f, "70%" },
        { "seq_gate", 0.004f, "0%" },
        { "seq_gate", 1.0f, "100%" },
        { "seq_acc", 0.58f, "58%" },
        { "euclid_trk2_gate", 0.694f, "70%" },
        // Percent: whole percents reached.
        { "step16_prob3", 0.9f, "90%" },
        { "seq_prob16", 0.999f, "99%" },
        { "hexa_trigprob", 0.005f, "0%" },
        { "hexa_trigprob", 0.999f, "99%" },
        { "hexa_accprob", 0.885f, "88%" },
        { "hexa_slurprob", 1.0f, "100%" },
        { "fx_chance_ch", 0.68f, "68%" },
        { "fx_midictrl_mwmax", 1.0f, "100%" },
        // Per-step boxes of the M5816 and Step16 pages.
        { "m5816_gate3", 0.999f, "99%" },
        { "step16_gate16", 0.885f, "88%" },
        { "m5816_velo2", 1.0f, "127" },
        { "step16_velo9", 0.5f, "64" }, // the velocity sent
        { "m5816_oct4", 1.0f, "+1" },
        { "step16_oct1", -2.0f, "-2" },
        { "m5816_oct7", 0.0f, "0" },
        // Shuffle: whole percents reached from the centre, signed by the amount.
        { "seq_shuffle", 0.505f, "+1%" },
        { "seq_shuffle", 0.4975f, "-1%" },
        { "seq_shuffle", 0.5f, "0%" },
        { "seq_shuffle", 0.4375f, "-13%" },
        { "seq_shuffle", 0.5025f, "+0%" },
        // Signed percent.

        { "fx_midictrl_pb", -0.25f, "-25%" },
        { "fx_necho_stepshift2", 0.5f, "+50%" },
        // Semitones.
        { "seq_pshift", 5.0f, "+5st" },
        { "fx_harm_pshift1", -7.0f, "-7st" },
        { "fx_necho_pitch", 0.0f, "0st" },
        // Velocity ratio, as the factor it is.
        { "fx_harm_vel1", 1.0f, "x1.0" },
        { "fx_harm_vel2", 0.5f, "x0.5" },
        { "fx_harm_vel3", 2.0f, "x2.0" },
        { "fx_harm_vel4", 0.84f, "x0.84" },
        { "fx_harm_vel5", 0.0f, "x0.0" },
        // Note values of the synced echo delay (sixteenths).
        { "fx_necho_delay_stime", 0.0f, "1/16" },
        { "fx_necho_delay_stime", 2.0f, "3/16" },
        { "fx_necho_delay_stime", 3.0f, "1/4" },
        { "fx_necho_delay_stime", 15.0f, "1/1" },
        // Times of the free echo delay.
        { "fx_necho_delay_ftime", 0.0f, "30 ms" },
        { "fx_necho_delay_ftime", 1.0f, "1001 ms" },
        // MIDI values.
        { "fx_midictrl_mw", 0.248f, "31" },
        { "fx_ccctrl_val1", 1.0f, "127" },
        { "seq_velo", 0.5f, "64" },
        // Modulation depths.
        { "seq_shuffle_moddep1", -0.5f, "-50%" },
        // The modulation editors' percent boxes: whole percents reached.
        { "mod1_sah_smth", 0.507f, "50%" },
        { "mod2_sah_srcph", 0.25f, "25%" },
        { "mod1_plfo_ph", 0.999f, "99%" },
        { "mod4_plfo_ph", 1.0f, "100%" },
    };
    for (const auto& c : cases)
    {
        auto* p = proc->params().valueTreeState.getParameter (c.id);
        ASSERT_NE (p, nullptr) << c.id;
        setParam (c.id, c.value);
        EXPECT_EQ (p->getCurrentValueAsText(), c.text) << c.id << " at " << c.value;
    }
}

// A number box draws its text by its name; the host shows the bound parameter's text.
// Over the whole range, float values and halves included, the two never differ.
TEST_F (RackValueTexts, NumberBoxesAndHostTextsAgree)
{
    const std::pair<const char*, const char*> boxes[] = {
        { "----", "hexa_trigprob" },
        { "----", "hexa_accprob" },
        { "Gate", "m5816_gate3" },
        { "Gate", "step16_gate11" },
        { "Velo", "m5816_velo5" },
        { "Velo", "step16_velo1" },
    };
    for (const auto& [name, id] : boxes)
    {
        auto* p = proc->params().valueTreeState.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        for (int i = 0; i <= 2000; ++i)
        {
            setParam (id, (float) i * 0.0005f);
            const double stored = p->convertFrom0to1 (p->getValue());
            EXPECT_EQ (VykCLAF_NumbBoxSliderNoLabel::valueText (name, stored, {}).text, p->getCurrentValueAsText())
                << id << " at " << stored;
        }
    }
    // The modulation editors' "Percent" boxes.
    for (const char* id : { "mod1_plfo_ph", "mod2_sah_srcph", "mod3_sah_smth" })
    {
        auto* p = proc->params().valueTreeState.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        for (int i = 0; i <= 2000; ++i)
        {
            setParam (id, (float) i * 0.0005f);
            const double stored = p->convertFrom0to1 (p->getValue());
            EXPECT_EQ (VykMod2_CLAF_NumbBoxSlider::textFor ("Percent", {}, stored), p->getCurrentValueAsText())
                << id << " at " << stored;
        }
    }
    for (const float octave : { -2.0f, -1.0f, 0.0f, 1.0f, 2.0f })
    {
        auto* p = proc->params().valueTreeState.getParameter ("step16_oct6");
        ASSERT_NE (p, nullptr);
        setParam ("step16_oct6", octave);
        EXPECT_EQ (VykCLAF_NumbBoxSliderNoLabel::valueText ("Oct", octave, {}).text, p->getCurrentValueAsText());
    }
}

TEST_F (RackValueTexts, EditorShowsTheHostTextsAndNoRawNumbers)
{
    for (int type = 0; type < vykrack::numUnitTypes; ++type)
        content().addMidiFxItem (type, 99);
    vykgui::pumpMessages (10);

    // Values off the defaults, so that a raw number would show its decimals.
    const std::pair<const char*, float> values[] = {
        { "seq_shuffle", 0.505f },
        { "seq_gate", 0.88f },
        { "fx_harm_vel1", 0.68f },
        { "fx_vel_rnd", 0.33f },
        { "fx_chance_ch", 0.9f },
        { "fx_necho_delay_ftime", 0.3f },
        { "fx_necho_offset", 0.25f },
        { "fx_midictrl_mw", 0.248f },
        { "fx_midictrl_mwmin", 0.12f },
        { "fx_ccctrl_val1", 0.4f },
        { "fx_ccctrl_val1min", 0.2f },
    };
    for (const auto& [id, v] : values)
        setParam (id, v);
    vykgui::pumpMessages (10);

    std::vector<juce::Slider*> sliders;
    collectSliders (*editor, sliders);
    ASSERT_FALSE (sliders.empty());
    for (auto* s : sliders)
    {
        const auto text = s->getTextFromValue (s->getValue());
        EXPECT_FALSE (isRawNumber (text)) << s->getName() << " shows " << text;
    }

    // A bound control shows exactly the host's text.
    for (const auto& [id, v] : values)
    {
        auto* p = proc->params().valueTreeState.getParameter (id);
        const auto hostText = p->getCurrentValueAsText();
        bool shown = false;
        for (auto* s : sliders)
            if (std::abs (s->getValue() - (double) v) < 1.0e-6 && s->getTextFromValue (s->getValue()) == hostText)
                shown = true;
        EXPECT_TRUE (shown) << id << " host text " << hostText;
    }
}

namespace
{
// The visible knobs under c (the editor is not on the desktop, so "showing" is read
// from the visibility of the chain).
void collectKnobs (juce::Component& c, std::vector<VykModulatableKnob*>& out)
{
    if (! c.isVisible())
        return;
    if (auto* k = dynamic_cast<VykModulatableKnob*> (&c))
        out.push_back (k);
    for (auto* child : c.getChildren())
        collectKnobs (*child, out);
}
} // namespace

// Knobs with their circles below: the caption is drawn under the knob and above the
// circles, in the knob's text colour, on the Hexa, Step16 and Euclid strips and in the rack.
TEST_F (RackValueTexts, KnobCaptionsReadAboveTheirCircles)
{
    for (int type : { 0, 1, 3, 7 })
        content().addMidiFxItem (type, 99);
    editor->setSize (1140, 650);

    for (int mode : { 3, 4, 5 })
    {
        setParam ("seq_mode", (float) mode);
        vykgui::pumpMessages (20);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);

        std::vector<VykModulatableKnob*> knobs;
        for (auto* child : editor->getChildren())
            collectKnobs (*child, knobs);
        int checked = 0;
        for (auto* k : knobs)
        {
            const auto name = k->knob.getName();
            if (k->layoutType != 0 || k->noLabelType || name == "----" || ! k->circle1.isVisible()
                || k->circle1.getHeight() <= 0)
                continue;
            const auto knobArea = editor->getLocalArea (&k->knob, k->knob.getLocalBounds());
            const auto circleArea = editor->getLocalArea (&k->circle1, k->circle1.getLocalBounds());
            EXPECT_LE (knobArea.getBottom(), circleArea.getY()) << name << " in mode " << mode;

            // The caption band: the lowest fifth of the knob.
            const auto band = knobArea.withTop (knobArea.getBottom() - knobArea.getHeight() / 5);
            const auto text = k->knob.findColour (juce::Slider::textBoxTextColourId);
            EXPECT_GT (vykgui::countPixels (image, band, text, 60), 3) << name << " in mode " << mode;
            ++checked;
        }
        EXPECT_GT (checked, 0) << "mode " << mode;
    }
}

namespace
{
// The data byte of the last message a predicate picks out of a block's output; -1 if none.
template <typename Pick>
int lastByte (const juce::MidiBuffer& out, Pick pick)
{
    int byte = -1;
    for (const auto meta : out)
        if (const auto m = meta.getMessage(); pick (m))
            byte = m.isChannelPressure() ? m.getChannelPressureValue() : m.getControllerValue();
    return byte;
}
} // namespace

// The value pop-ups of the MIDI control and MIDI CC knobs read the controller value the
// unit sends. Every one of the 128 values is met by a sweep over the knob's range in
// steps well below a value's width, bin edges included.
TEST_F (RackValueTexts, ControllerPopUpsReadTheValueSent)
{
    content().addMidiFxItem (7, 99);
    content().addMidiFxItem (8, 99);
    vykgui::pumpMessages (10);
    setParam ("fx_ccctrl_target3", 8.0f); // slot 3 sends controller 7

    std::vector<float> sweep;
    for (int i = 0; i <= 127 * 8; ++i)
        sweep.push_back ((float) i / (127.0f * 8.0f));
    for (int c = 0; c < 127; ++c)
        for (float edge : { std::nextafter ((c + 0.5f) / 127.0f, 0.0f), (c + 0.5f) / 127.0f })
            sweep.push_back (edge);

    struct Knob
    {
        const char* id;
        juce::Slider& slider;
        std::function<bool (const juce::MidiMessage&)> sent;
    };
    auto& mc = content().midiCtrl();
    const Knob knobs[] = {
        { "fx_midictrl_mw", mc.strips[0].knob.knob, [] (const juce::MidiMessage& m)
          { return m.isControllerOfType (1); } },
        { "fx_midictrl_at", mc.strips[2].knob.knob, [] (const juce::MidiMessage& m)
          { return m.isChannelPressure(); } },
        { "fx_ccctrl_val3", content().cc().strip (2).knob.knob, [] (const juce::MidiMessage& m)
          { return m.isControllerOfType (7); } },
    };

    const juce::dsp::ProcessSpec spec { 48000.0, 1024, 2 };
    VykMidiFX_MidiCtrlEngine midiCtrl (proc->midiFxMidiCtrlData);
    VykMidiFX_CCEngine cc (proc->midiFxCcData);
    for (auto* e : std::initializer_list<VykMidiFxProcBase*> { &midiCtrl, &cc })
    {
        e->prepare (spec);
        e->reset();
    }
    juce::AudioBuffer<float> modBuffer (12, 1024);
    modBuffer.clear();
    juce::dsp::AudioBlock<float> modBlock (modBuffer);
    std::vector<NoteEvent> notes;
    std::vector<FxNoteEvent> harmony, echoes;
    std::vector<KeyTriggerEvent> keys;

    for (const auto& k : knobs)
    {
        std::set<int> seen;
        int held = -1; // the value the receiver holds
        for (float v : { 1.0f, 0.5f })
        {
            setParam (k.id, v);
            juce::MidiBuffer out;
            for (auto* e : std::initializer_list<VykMidiFxProcBase*> { &midiCtrl, &cc })
                e->processMidiFx (out, notes, harmony, echoes, modBlock, keys, 24000.0, 1, 1024);
            held = lastByte (out, k.sent);
        }
        for (float v : sweep)
        {
            setParam (k.id, v);
            juce::MidiBuffer out;
            for (auto* e : std::initializer_list<VykMidiFxProcBase*> { &midiCtrl, &cc })
                e->processMidiFx (out, notes, harmony, echoes, modBlock, keys, 24000.0, 1, 1024);
            if (const int byte = lastByte (out, k.sent); byte >= 0)
                held = byte;
            ASSERT_GE (held, 0) << k.id << " sent nothing at " << v;
            ASSERT_EQ (k.slider.getTextFromValue (k.slider.getValue()), juce::String (held)) << k.id << " at " << v;
            seen.insert (held);
        }
        EXPECT_EQ (seen.size(), 128u) << k.id;
    }
}

// The harmonizer's velocity boxes show each ratio as the factor applied.
TEST_F (RackValueTexts, HarmonizerRatiosReadAsFactors)
{
    content().addMidiFxItem (2, 99);
    vykgui::pumpMessages (10);
    const std::pair<float, const char*> cases[] = { { 1.0f, "x1.0" }, { 0.84f, "x0.84" }, { 0.5f, "x0.5" }, { 2.0f, "x2.0" }, { 0.0f, "x0.0" }, { 1.25f, "x1.25" } };
    auto& harm = content().harmonizer();
    for (int voice = 0; voice < 6; ++voice)
    {
        const auto [ratio, text] = cases[voice];
        setParam ("fx_harm_vel" + juce::String (voice + 1), ratio);
        auto& box = harm.voices[(size_t) voice].veloBox.numbBox;
        EXPECT_EQ (box.getTextFromValue (box.getValue()), text) << "voice " << voice + 1;
    }
}

namespace
{
template <class Type>
void collectAll (juce::Component& c, std::vector<Type*>& out)
{
    if (auto* t = dynamic_cast<Type*> (&c))
        out.push_back (t);
    for (auto* child : c.getChildren())
        collectAll (*child, out);
}
} // namespace

// The names the editor shows for a parameter's choices (its menus' items, the LFO wave
// buttons, the clock's names) are the host's texts of those choices, and read back
// through the parameter, as a host's typed text does, as the index each stands for.
TEST_F (RackValueTexts, ChoiceNamesTheEditorShowsReadBackAsTheirIndex)
{
    for (int type = 0; type < vykrack::numUnitTypes; ++type)
        content().addMidiFxItem (type, 99);
    auto& seq = *mainPanel().seqArea;
    std::vector<juce::ComboBox*> menus;
    std::vector<LFO_WaveformButton*> waves;
    std::vector<DarkSeq_StepButton*> darkSteps;
    for (int mode = 0; mode < VykMarq2_SeqModeMainPanel::numModes; ++mode)
    {
        seq.showMode (mode);
        vykgui::pumpMessages (10);
        collectAll (*editor, menus);
        collectAll (*editor, darkSteps);
    }
    std::vector<VykMarq2_RadioParamRow*> rows;
    for (int page = 0; page < VykMarq2_SeqModeMainPanel::numBottomPages; ++page)
    {
        seq.showBottomPage (page);
        vykgui::pumpMessages (10);
        collectAll (*editor, rows);
    }
    for (int type = 0; type < 5; ++type)
    {
        setParam ("mod_unit1_type", (float) type);
        if (! seq.isModFloatWndwShown())
            seq.openModFloatWndw (0);
        vykgui::pumpMessages (10);
        collectAll (*editor, menus);
        collectAll (*editor, waves);
    }

    auto readsAs = [this] (const juce::String& id, const juce::String& name, int index)
    {
        auto* p = proc->params().valueTreeState.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        EXPECT_EQ (p->getText (p->convertTo0to1 ((float) index), 1024), name) << id; // the host shows the name
        EXPECT_EQ (p->convertFrom0to1 (p->getValueForText (name)), (float) index) << id << " \"" << name << "\"";
    };
    std::set<juce::String> checked;
    for (auto* menu : menus)
    {
        const auto id = menu->getProperties()[vyk::parameterIdProperty].toString();
        if (id.isEmpty() || ! checked.insert (id).second)
            continue;
        for (int i = 0; i < menu->getNumItems(); ++i)
            readsAs (id, menu->getItemText (i), i);
    }
    for (auto* w : waves)
        for (int k = 0; k < (int) w->buttons.size(); ++k)
            readsAs (vyk::boundParameterId (w), w->buttons[(size_t) k].getButtonText(), k);
    for (int i = 0; i < 10; ++i)
        readsAs ("seq_clock", ClockSetPanel::clockText (i), i);
    M5816Seq_StepActUnit unit (0);
    unit.setAttachments (proc->params().valueTreeState);
    for (int i = 0; i < unit.countBox.getNumItems(); ++i)
    {
        readsAs ("m5816_scount1", unit.countBox.getItemText (i), i);
        // The unit's caption ("Count x2") typed as it reads.
        unit.countBox.setSelectedItemIndex (i, juce::sendNotificationSync);
        auto* count = proc->params().valueTreeState.getParameter ("m5816_scount1");
        EXPECT_EQ (count->convertFrom0to1 (count->getValueForText (unit.caption())), (float) i) << unit.caption();
    }
    // Rows of radio buttons (the snapshots, the MIDI trigger modes) and the Dark steps'
    // two groups of three: each button's caption is the name of the value it lights for.
    for (auto* row : rows)
    {
        const auto id = row->getProperties()[vyk::parameterIdProperty].toString();
        if (id.isNotEmpty() && checked.insert (id).second)
            for (int i = 0; i < row->getNumButtons(); ++i)
                readsAs (id, row->getButton (i)->getButtonText(), i);
    }
    for (auto* step : darkSteps)
        for (int group = 0; group < 2; ++group)
        {
            const auto id = vyk::boundParameterId (&step->button (group, 0));
            if (checked.insert (id).second)
                for (int i = 0; i < 3; ++i)
                    readsAs (id, step->button (group, i).getButtonText(), i);
        }

    // The menus of every kind were found: the MIDI channel, the Euclid pitch ranges, the
    // envelope's and the step LFO's rates, the sample-and-hold waves, the CC targets.
    for (const char* id : { "seq_midich", "euclid_trk1_pmodrng", "mod1_mpenv_srate", "mod1_slfo_spd", "mod1_slfo_m1_r1",
                            "mod1_sah_srcwave", "fx_ccctrl_target1", "snapshot_snap", "miditrig_mode", "darkseq_buttona1",
                            "darkseq_buttonb16" })
        EXPECT_EQ (checked.count (id), 1u) << id;
    EXPECT_FALSE (waves.empty());
}

namespace
{
// A slider with two or three thumbs: its values are its minimum and maximum (the
// framework asserts when such a slider is asked for, or given, a single value).
bool isRange (const juce::Slider& s)
{
    return s.isTwoValue() || s.isThreeValue();
}

// The text a bound slider puts on screen for its value: the one its look draws, the
// buttons of a selector that it carries, or else its own text (its pop-up bubble and the
// host's text through the attachment).
juce::String shownText (juce::Slider& s)
{
    auto& look = s.getLookAndFeel();
    // Ranges and step bars draw no value text.
    if (isRange (s) || dynamic_cast<VykMod2_CLAF_WaveSlider*> (&look) != nullptr)
        return {};
    const double v = s.getValue();
    if (dynamic_cast<VykMod2_CLAF_NumbBoxSlider*> (&look) != nullptr)
        return VykMod2_CLAF_NumbBoxSlider::textFor (s.getName(), s.getTextValueSuffix(), v);
    if (dynamic_cast<VykMod2_CLAF_NumbBoxSlider2*> (&look) != nullptr)
        return VykMod2_CLAF_NumbBoxSlider2::textFor (s.getName(), v);
    if (dynamic_cast<VykCLAF_NumbBoxSliderNoLabel*> (&look) != nullptr)
        return VykCLAF_NumbBoxSliderNoLabel::valueText (s.getName(), v, s.getTextFromValue (v)).text;
    if (dynamic_cast<VykCLAF_SmthSlider*> (&look) != nullptr)
        return juce::String (VykCLAF_SmthSlider::caption) + " " + VykCLAF_SmthSlider::percentText (v);
    if (dynamic_cast<VykCLAF_ChainerStepNumbBoxSliderl*> (&look) != nullptr)
        return VykCLAF_ChainerStepNumbBoxSliderl::valueText (v);
    // The Acid octave's lit cell, from -2 on the left.
    if (dynamic_cast<OctSlider*> (&s) != nullptr)
    {
        const int octave = OctSlider::selectedCell (v) - 2;
        return (octave > 0 ? "+" : "") + juce::String (octave);
    }
    // A step pitch by the note name under it (the Hexa knobs draw theirs from a property).
    if (s.getProperties().contains ("Pitch"))
        return s.getProperties()["Pitch"].toString();
    if (auto* knob = dynamic_cast<VykModulatableKnob*> (s.getParentComponent()))
    {
        auto labelOf = [knob] (auto& knobs, auto& labels) -> juce::Label*
        {
            for (size_t n = 0; n < knobs.size(); ++n)
                if (knobs[n].get() == knob)
                    return &labels[n];
            return nullptr;
        };
        juce::Label* label = nullptr;
        if (auto* row = dynamic_cast<VykPitchRow*> (knob->getParentComponent()))
            label = labelOf (row->knobs, row->labels);
        else if (auto* acid = dynamic_cast<AcidSeq_PitchOctx16Panel*> (knob->getParentComponent()))
            label = labelOf (acid->knobs, acid->labels);
        if (label != nullptr)
            return label->getText();
    }
    if (auto* selector = s.findParentComponentOfClass<VykHiddenSliderSelector>(); selector != nullptr && &selector->hiddenSlider == &s)
        return selector->texts[(int) v];
    return s.getTextFromValue (v);
}

// A text without what only lays it out: a caption word before the value ("Smth 37%",
// "Smooth : 037 %", "Swg   +012%", "Start  3"), spaces, and the zeros that pad a number.
juce::String valuePart (const juce::String& text)
{
    static const std::regex caption (R"(^[A-Za-z]+\s*:?\s+(?=\S))"), padding (R"((^|[^0-9.])0+(?=[0-9]))");
    auto s = std::regex_replace (text.toStdString(), caption, "");
    s = juce::String (s).removeCharacters (" ").toStdString();
    return std::regex_replace (s, padding, "$1");
}

void collectBound (juce::Component& c, std::vector<juce::Slider*>& out)
{
    if (auto* s = dynamic_cast<juce::Slider*> (&c); s != nullptr && s->getProperties().contains (vyk::parameterIdProperty))
        out.push_back (s);
    for (auto* child : c.getChildren())
        collectBound (*child, out);
}
} // namespace

// Every slider of the editor that is bound to a parameter, on every page (the six modes,
// the bottom pages, the five modulator editors, every effect unit), over the parameter's
// range: the text on screen is the host's text of the parameter (its layout aside), and
// typed into the host as it is on screen, it gives that value.
TEST_F (RackValueTexts, EveryBoundControlShowsTheHostText)
{
    for (int type = 0; type < vykrack::numUnitTypes; ++type)
        content().addMidiFxItem (type, 99);
    auto& seq = *mainPanel().seqArea;
    std::set<juce::String> checked;
    int failures = 0;
    auto checkPage = [&]
    {
        vykgui::pumpMessages (10);
        std::vector<juce::Slider*> sliders;
        collectBound (*editor, sliders);
        for (auto* s : sliders)
        {
            const auto id = s->getProperties()[vyk::parameterIdProperty].toString();
            auto* p = proc->params().valueTreeState.getParameter (id);
            ASSERT_NE (p, nullptr) << id;
            const auto key = id + "/" + s->getName();
            if (! checked.insert (key).second)
                continue;
            if (isRange (*s))
                continue; // its thumbs show no value (its labels are the panel's own)
            const float before = p->getValue();
            for (int k = 0; k <= 100 && failures < 30; ++k)
            {
                s->setValue (p->convertFrom0to1 ((float) k / 100.0f), juce::sendNotificationSync);
                const auto shown = shownText (*s);
                if (shown.isEmpty())
                    break; // a control that shows no value
                const auto host = p->getCurrentValueAsText();
                if (valuePart (shown) != valuePart (host))
                {
                    ++failures;
                    ADD_FAILURE() << id << " (" << s->getName() << ") at " << s->getValue() << " shows \"" << shown
                                  << "\", the host \"" << host << "\"";
                    break; // one value tells of the control
                }
                // Read as the parameter reads a host's text, without falling back on the
                // value it has.
                const auto texts = vykparamtext::textsFor (id);
                const float other = texts.pairedWith.isEmpty() ? 0.0f : param (texts.pairedWith);
                const auto read = vykparamtext::valueForText (id, texts, other, shown);
                const auto& range = p->getNormalisableRange();
                const auto typed = read ? p->getText (p->convertTo0to1 ((float) juce::jlimit ((double) range.start, (double) range.end, *read)), 1024)
                                        : juce::String ("nothing");
                if (typed != host)
                {
                    ++failures;
                    ADD_FAILURE() << id << " (" << s->getName() << ") at " << s->getValue() << " shows \"" << shown
                                  << "\", which typed reads as \"" << typed << "\", not \"" << host << "\"";
                    break;
                }
            }
            p->setValueNotifyingHost (before);
        }
    };
    for (int mode = 0; mode < VykMarq2_SeqModeMainPanel::numModes; ++mode)
    {
        seq.showMode (mode);
        checkPage();
    }
    for (int page = 0; page < VykMarq2_SeqModeMainPanel::numBottomPages; ++page)
    {
        seq.showBottomPage (page);
        checkPage();
    }
    for (int type = 0; type < 5; ++type)
    {
        setParam ("mod_unit1_type", (float) type);
        if (! seq.isModFloatWndwShown())
            seq.openModFloatWndw (0);
        checkPage();
    }
    // Controls of every kind were met: the rates and boxes of the modulator editors, the
    // sequencer's knobs and step boxes, the rack's knobs.
    for (const char* key : { "mod1_lfo_rate/Rate", "mod1_plfo_rate/LFO Rate", "mod1_sah_dstrate/SAH Rate", "mod1_lfo_smth/smooth",
                             "mod1_slfo_swg/Swing", "mod1_mpenv_frate/loopSpdHz", "seq_velo/Velo", "step16_velo1/Velo",
                             "seq_pitch1/Pitch", "m5816_pitch16/Pitch", "step16_pitch2/Pitch", "hexa_pitch7/Pitch", "seq_oct4/",
                             "snapshot_chainer_step9/ChainerStep", "fx_necho_repeat/Repeat", "fx_oct/Oct" })
        EXPECT_EQ (checked.count (key), 1u) << key;
    EXPECT_GT (checked.size(), 100u);
}
