// Gallery of the control looks: every look drawn in its off, on, hover, disabled and
// modulated states at two sizes, written as PNG files (see vykgui::snapshotFolder), with
// the geometry and colours of each checked at sample pixels.
#include "tests/gui/ControlTestSupport.h"
#include "gui/lookandfeel/FxKnobLooks.h"
#include "gui/lookandfeel/SeqCtrlKnobLook.h"
#include "gui/lookandfeel/ModKnobLooks.h"
#include "gui/lookandfeel/NumberBoxLooks.h"
#include "gui/lookandfeel/SliderLooks.h"
#include "gui/lookandfeel/IconButtonLooks.h"
#include "gui/lookandfeel/StepButtonLooks.h"
#include "gui/lookandfeel/ComboTabTickLooks.h"
#include "gui/base/ModulatableKnob.h"
#include "gui/base/ModNumberBox.h"
#include "gui/base/PairOfModKnobs.h"
#include "gui/base/DraggableItem.h"
#include "gui/base/MomentaryButton.h"
#include "gui/base/VykComboBox.h"

namespace
{
// The looks see no such enum: each test turns a state into slider values, enablement, properties
// or toggle flags of its own. What modulated means therefore varies: knobs get depth properties,
// number boxes get another name, and buttons and tick boxes are toggled on a second time.
enum class State
{
    off,
    on,
    hover,
    disabled,
    modulated
};
// The order matters: on has to come before hover, because the rotary and linear slider tests keep
// the image drawn for on and compare the hover image with it.
const State allStates[] = { State::off, State::on, State::hover, State::disabled, State::modulated };

// The returned word ends the PNG name and, through it, the failure message, so two states must not
// share a word or one picture would overwrite the other.
const char* stateName (State s)
{
    switch (s)
    {
        case State::off:
            return "off";
        case State::on:
            return "on";
        case State::hover:
            return "hover";
        case State::disabled:
            return "disabled";
        case State::modulated:
            return "modulated";
    }
    // Reached only for a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new state is added without a name.
    return "";
}

// Kept in double so that angle sums stay exact enough for sampling; they are narrowed to float
// just where setRotaryParameters needs it.
constexpr double pi = juce::MathConstants<double>::pi;

// Slider colours used throughout.
const juce::Colour sBg (0xff1e2123), sThumb (0xffb4b4b4), sTrack (0xffe74236), sOutline (0xff5a5a5a),
    sText (0xffdddddd), sHighlight (0xff0073a8), sBoxBg (0xff303030), sBoxOutline (0xff909090), sFill (0xff2a2a2a);
// Button colours.
const juce::Colour bB (0xff202020), bOn (0xff3080c0), bT (0xffa0a0a0), bTon (0xffffd000);

// Gives each colour role a value of its own, so that a sampled pixel tells which colour id a look
// has used. The expected colours in the tests are built from these same constants, so both sides
// follow when one is changed.
void colourSlider (juce::Slider& s)
{
    s.setColour (juce::Slider::backgroundColourId, sBg);
    s.setColour (juce::Slider::thumbColourId, sThumb);
    s.setColour (juce::Slider::trackColourId, sTrack);
    s.setColour (juce::Slider::rotarySliderOutlineColourId, sOutline);
    s.setColour (juce::Slider::rotarySliderFillColourId, sFill);
    s.setColour (juce::Slider::textBoxTextColourId, sText);
    s.setColour (juce::Slider::textBoxHighlightColourId, sHighlight);
    s.setColour (juce::Slider::textBoxBackgroundColourId, sBoxBg);
    s.setColour (juce::Slider::textBoxOutlineColourId, sBoxOutline);
}

// Covers the face and the text, each in its off and on form. The icon looks are expected to draw
// their symbols in the two text colours, so bT and bTon are what the button tests count.
void colourButton (juce::Button& b)
{
    b.setColour (juce::TextButton::buttonColourId, bB);
    b.setColour (juce::TextButton::buttonOnColourId, bOn);
    b.setColour (juce::TextButton::textColourOffId, bT);
    b.setColour (juce::TextButton::textColourOnId, bTon);
}

// Puts a component on the desktop under the (X server's) mouse pointer, so that the
// looks that ask the component whether the mouse is over it see a hover. The pointer is
// shared by every test program on the display, so its use is serialised between them.
class MouseOver
{
public:
    // The component must already have its final size, because the holder window and the target
    // point are both taken from it. Failure to reach the component isn't reported here: the
    // constructor simply ends after its last try, and the caller has to check isMouseOver itself.
    MouseOver (juce::Component& c) : target (c)
    {
        // Taken before anything appears on the screen and held until the end of the destructor, so
        // another test program can't pull the pointer away between the hover and the snapshot.
        pointerLock.enter();
        // The minimum of 1 keeps the window from having an empty size when the component has no
        // width or height yet.
        holder.setBounds (200, 200, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()));
        previousParent = c.getParentComponent();
        holder.addAndMakeVisible (c);
        // With the component at the holder's origin, a point in the component has the same
        // coordinates in the holder. The loop below relies on this when it uses one local point
        // for both.
        c.setTopLeftPosition (0, 0);
        // A style of 0 asks for a plain window without title bar or border, so the window's
        // content starts right at the holder's bounds.
        holder.addToDesktop (0);
        holder.setVisible (true);
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        // Lets the window system map the new window before the pointer is sent to it; showing a
        // window takes effect through messages and not at once.
        vykgui::pumpMessages (20);
        const juce::Point<float> local (c.getWidth() * 0.5f, c.getHeight() * 0.5f);
        // Tries up to 50 times, as window and pointer events arrive asynchronously, and stops as
        // soon as the hover is seen. The argument true also accepts a pointer that is over a child
        // of the component.
        for (int i = 0; i < 50 && ! c.isMouseOver (true); ++i)
        {
            // Put the pointer there and tell the window at once, as its motion event would.
            source.setScreenPosition (holder.localPointToGlobal (local));
            // There is no peer while the holder has no native window, and then this round just
            // pumps messages and tries again.
            if (auto* peer = holder.getPeer())
                peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, local, juce::ModifierKeys(),
                                        juce::MouseInputSource::defaultPressure,
                                        juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
            // The hover state is checked again after this, so events still queued from the pointer
            // move have been handled by then.
            vykgui::pumpMessages (10);
        }
    }
    // Undoes the setup in an order that matters: the pointer leaves first, the window closes, the
    // target is taken out of the holder, and the lock is given up last so that no other program
    // starts while this window is still there.
    ~MouseOver()
    {
        // The point (150, 150) lies above and to the left of the holder, which starts at (200,
        // 200), so the pointer is off the component and the next hover begins with a fresh entry.
        juce::Desktop::getInstance().getMainMouseSource().setScreenPosition ({ 150.0f, 150.0f });
        // Gives the mouse exit time to be delivered while the target is still in its window.
        vykgui::pumpMessages (20);
        holder.removeFromDesktop();
        // The target belongs to the caller and lives on, so it must not remain a child of a holder
        // that is about to be destroyed.
        holder.removeChildComponent (&target);
        pointerLock.exit();
    }

    // The lock is found by its name across processes, so test programs that share the display
    // exclude each other only if they use this very string.
    juce::InterProcessLock pointerLock { "vyk-gui-tests-pointer" };

    // Held by reference, so the component has to outlive this object. Callers get that by creating
    // the component first, since locals are destroyed in reverse order.
    juce::Component& target;
    juce::Component holder;
    juce::Component* previousParent = nullptr;
};

// Renders `c` at w x h in a state; for hover it is put under the mouse.
juce::Image renderIn (juce::Component& c, int w, int h, State state, const juce::String& file)
{
    // The size is set first because both the hover window and the snapshot area are derived from
    // it. The caller must have set the look, the colours and the value by now, as the picture is
    // taken once.
    c.setSize (w, h);
    // A button carries its hover as a state that can be set directly, so it needs neither a window
    // nor the shared pointer. Other components have no such switch and go through MouseOver.
    if (auto* b = dynamic_cast<juce::Button*> (&c); b != nullptr && state == State::hover)
        b->setState (juce::Button::buttonOver);
    // Declared outside the branch so that the window and the hover last until the snapshot is
    // taken; the destructor runs on return, when the image no longer depends on the component.
    std::unique_ptr<MouseOver> over;
    if (state == State::hover && dynamic_cast<juce::Button*> (&c) == nullptr)
    {
        over = std::make_unique<MouseOver> (c);
        // An EXPECT and not an ASSERT: the fatal macros of GoogleTest return without a value and
        // so can't be used in a function that returns an image. The picture is still written,
        // which helps to see what went wrong.
        EXPECT_TRUE (c.isMouseOver (true)) << file << ": the pointer did not reach the component";
    }
    // A scale of 1 makes one image pixel match one component unit, so the tests can use component
    // coordinates as pixel positions.
    auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    vykgui::writePng (image, "controls-" + file);
    return image;
}

// Follows the JUCE convention for rotary sliders: angle 0 points up and angles grow clockwise.
// That is why x takes the sine and y subtracts the cosine, y running downwards. With centre (40,
// 50) and radius 10, angle 0 gives pixel (40, 40) and angle pi gives a point straight below the
// centre. Angles beyond 2 pi just wrap round.
juce::Point<int> polar (float cx, float cy, float r, double angle)
{
    // Floor picks the pixel that contains the point; a bare cast would round towards zero and
    // shift positions left of or above the origin.
    return { (int) std::floor (cx + r * std::sin (angle)), (int) std::floor (cy - r * std::cos (angle)) };
}

::testing::AssertionResult pixelAt (const juce::Image& image, juce::Point<int> p, juce::Colour c, int tolerance = 6)
{
    // The default tolerance of 6 absorbs rounding from blending; calls that sample thin or
    // antialiased lines pass a larger one.
    return vykgui::pixelNear (image, p.x, p.y, c, tolerance);
}

// Compares exactly, without tolerance, which works because both images come from the same look at
// the same size. Right and bottom edges are excluded, and an empty area counts as equal.
bool sameIn (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

//==============================================================================
// The pointer can be moved on the test display: the hover states below rely on it.
TEST (ControlGallery, MouseOverWorksOnTheTestDisplay)
{
    VYK_REQUIRE_DISPLAY();
    juce::Slider s;
    // Set before MouseOver is built, which sizes its window and picks the centre point from the
    // component.
    s.setSize (40, 40);
    MouseOver over (s);
    // Stricter than the test inside MouseOver: false asks for the pointer to be over the slider
    // itself and not over one of its children.
    EXPECT_TRUE (s.isMouseOver (false));
}

//==============================================================================
TEST (ControlGallery, RotaryKnobLooks)
{
    VYK_REQUIRE_DISPLAY();
    vykgui::ScopedDefaultLook scoped;
    // These pointers keep the shared looks alive for the whole test. The sliders hold them without
    // owning them, so they must outlive every slider created in the loop.
    juce::SharedResourcePointer<VykCLAF_FxKnob4> fx4;
    juce::SharedResourcePointer<VykCLAF_FxKnobFlat> flat;
    juce::SharedResourcePointer<VykCLAF_NoLabelKnob> noLabel;
    juce::SharedResourcePointer<VykCLAF_SeqCtrlKnob> seqCtrl;
    juce::SharedResourcePointer<VykCLAF_HexaKnob> hexa;
    juce::SharedResourcePointer<VykCLAF_MacroKnob> macro;
    // Groups the looks by the geometry they are checked against. The kinds fx and seq share one
    // branch and differ in the pointer, while hex and mac each have a layout of their own.
    enum Kind
    {
        fx,
        seq,
        hex,
        mac
    };
    struct Look
    {
        const char* name;
        juce::LookAndFeel* look;
        Kind kind;
        // Share of the usable short side that the knob body takes. It is read in the fx and seq
        // branch alone; the values given for hex and mac have no effect on their checks.
        float diameter;
    };
    const Look looks[] = { { "fxknob4", &fx4.get(), fx, 0.95f }, { "fxknobflat", &flat.get(), fx, 0.95f }, { "nolabelknob", &noLabel.get(), fx, 1.0f }, { "seqctrlknob", &seqCtrl.get(), seq, 0.95f }, { "hexaknob", &hexa.get(), hex, 1.0f }, { "macroknob", &macro.get(), mac, 1.0f } };

    for (const auto& look : looks)
        for (auto size : { juce::Point<int> (80, 100), juce::Point<int> (160, 200) })
        {
            const int w = size.x, h = size.y;
            // Starts afresh for each look and size, so the hover image is compared with an on
            // image of equal dimensions.
            juce::Image onImage;
            for (auto state : allStates)
            {
                juce::Slider s;
                colourSlider (s);
                s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
                s.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
                const bool hexRange = look.kind == hex;
                // The arcs are symmetric about 2 pi, which is twelve o'clock: 1.45 to 2.55 pi for
                // the hexagon and 1.2 to 2.8 pi for the others. At value 0.75 the pointer stands
                // at 1.45 + 0.75 * 1.1 = 2.275 pi or at 1.2 + 0.75 * 1.6 = 2.4 pi.
                const double start = hexRange ? 1.45 : 1.2, end = hexRange ? 2.55 : 2.8;
                s.setRotaryParameters ((float) (start * pi), (float) (end * pi), true);
                s.setRange (0.0, 1.0);
                s.setName (look.kind == mac ? "Macro1" : "Shuffle");
                // Disabled and hover keep the value of on, so their pictures differ from it
                // through the state alone and not through a moved pointer.
                s.setValue (state == State::off ? 0.0 : 0.75);
                s.setEnabled (state != State::disabled);
                // The depth is a share of the range, chosen so that the ring ends inside the arc.
                // For most knobs 0.25 * 1.6 pi = 0.4 pi, which runs from 2.4 pi just to the end at
                // 2.8 pi; for the hexagon 0.1 * 1.1 pi = 0.11 pi. The sample points below, 0.2 pi
                // and 0.08 pi from the pointer, fall within these rings.
                const double m = hexRange ? 0.1 : 0.25;
                if (state == State::modulated)
                {
                    // The two depths have opposite signs, so the rings leave the pointer in
                    // opposite directions and can be told apart by place as well as by colour.
                    s.getProperties().set ("Mod1", m);
                    s.getProperties().set ("Mod2", juce::String (-m)); // text form works too
                }
                if (look.kind == hex)
                    s.getProperties().set ("Pitch", "F#");
                s.setLookAndFeel (look.look);
                const auto file = juce::String (look.name) + "-" + juce::String (w) + "-" + stateName (state);
                auto image = renderIn (s, w, h, state, file);
                // Detached as soon as the picture exists, so that the slider doesn't refer to the
                // shared look while it is being destroyed.
                s.setLookAndFeel (nullptr);

                const bool active = state != State::disabled;
                // Repeats the slider's own mapping from value to angle, so it has to use the same
                // values as setValue above: 0 for off and 0.75 for the rest.
                const double angle = (start + (state == State::off ? 0.0 : 0.75) * (end - start)) * pi;
                if (look.kind == fx || look.kind == seq)
                {
                    // The body sits in an area inset by 2 pixels on each side, hence the 4. For 80
                    // x 100 and a diameter share of 0.95 this gives D = 0.95 * 76 = 72.2; the
                    // lower limit of 0 keeps a tiny component from giving a negative diameter.
                    const float D = look.diameter * (float) juce::jmax (juce::jmin (w, h) - 4, 0);
                    // A knob at least as tall as it is wide is pushed down by 4 percent of its
                    // height, a wider one isn't. For 80 x 100 the centre is x = 2 + 38 = 40 and y
                    // = 4 + 2 + 36.1 = 42.1. Both sizes in this test take the shifted case.
                    const float R = D * 0.5f, cx = 2.0f + (w - 4) * 0.5f, cy = (h < w ? 0 : (int) (0.04 * h)) + 2.0f + R;
                    EXPECT_TRUE (vykgui::pixelNear (image, 0, h / 2, sBg)) << file;
                    // Both radii lie on the pointer, but at different depths: the fx knobs are
                    // sampled near the centre, the seq knob further out towards the rim.
                    const auto pointerSpot = polar (cx, cy, look.kind == fx ? 0.3f * R : 0.715f * R, angle);
                    if (look.kind == fx)
                    {
                        // A disabled fx knob still has a pointer, drawn darker than the
                        // background, so its position is checked in that state too.
                        EXPECT_TRUE (pixelAt (image, pointerSpot, active ? juce::Colour (0xffeaeae1) : sBg.darker (0.7f))) << file;
                    }
                    else if (state != State::modulated) // (modulated: the rings lie under the pointer)
                    {
                        // This pointer is translucent, so the expected colour is the blend with
                        // the background. When disabled, the spot must show the bare background.
                        EXPECT_TRUE (pixelAt (image, pointerSpot, active ? sBg.overlaidWith (juce::Colour (0xffeaeae1).withAlpha (0.6f)) : sBg, 8)) << file;
                    }
                    // Rings: slot 1 clockwise from the pointer at 0.9 R, slot 2 back at 0.74 R.
                    const auto ring1 = polar (cx, cy, 0.9f * R, angle + 0.2 * pi);
                    const auto ring2 = polar (cx, cy, 0.74f * R, angle - 0.2 * pi);
                    // In the four other states the same pixel must be plain background, so a ring
                    // that appears without any modulation fails as well.
                    EXPECT_TRUE (pixelAt (image, ring1, state == State::modulated ? sHighlight : sBg)) << file;
                    EXPECT_TRUE (pixelAt (image, ring2, state == State::modulated ? sTrack : sBg)) << file;
                    // The track runs at R from 1.2 pi to 2.8 pi (nothing at six o'clock).
                    EXPECT_TRUE (pixelAt (image, polar (cx, cy, R, 1.2 * pi + 0.05), sBg.overlaidWith (sOutline.withAlpha (look.kind == seq && ! active ? 0.7f : 1.0f)), 40)) << file;
                    // The arc covers 1.2 to 2.8 pi, so pi is in the gap at the bottom. Half a
                    // pixel is taken off R to sample just inside the body's rim.
                    EXPECT_TRUE (pixelAt (image, polar (cx, cy, R - 0.5f, pi), sBg)) << file;
                }
                else if (look.kind == hex)
                {
                    // One value serves as the x and the y of the centre, because the hexagon sits
                    // in a square of side w at the top of the component. For 80 x 100 the radius
                    // is 38.8 around (40, 40), and the lowest 20 rows lie outside it.
                    const float R = 0.485f * w, c = w * 0.5f;
                    EXPECT_EQ (image.getPixelAt (0, h - 1).getAlpha(), 0) << file; // no background
                    const auto pointerSpot = polar (c, c, 0.83f * R, angle);
                    if (active)
                    {
                        EXPECT_TRUE (pixelAt (image, pointerSpot, juce::Colour (0xffeaeae1))) << file;
                    }
                    else
                    {
                        // This look paints no background, so a missing pointer shows up as almost
                        // no alpha and not as a known colour. The limit of 10 leaves room for
                        // faint antialiasing.
                        EXPECT_LT (image.getPixelAt (pointerSpot.x, pointerSpot.y).getAlpha(), 10) << file;
                    }
                    // The offset of 0.08 pi stays inside the 0.11 pi that a depth of 0.1 covers on
                    // this shorter arc; the 0.2 pi used for the other knobs would miss the ring.
                    const auto ring1 = polar (c, c, 0.81f * R, angle + 0.08 * pi);
                    const auto ring2 = polar (c, c, 0.66f * R, angle - 0.08 * pi);
                    if (state == State::modulated)
                    {
                        EXPECT_TRUE (pixelAt (image, ring1, sHighlight)) << file;
                        EXPECT_TRUE (pixelAt (image, ring2, sTrack)) << file;
                    }
                    else
                    {
                        EXPECT_LT (image.getPixelAt (ring1.x, ring1.y).getAlpha(), 10) << file;
                    }
                }
                else
                {
                    // The lowest 30 percent are set aside, and the circle fills the height above
                    // them. For 80 x 100 that leaves 70 rows, so r is 35 and the centre is (40,
                    // 35).
                    const int lh = juce::jmin (h, (int) (0.3 * h));
                    const float r = (h - lh) * 0.5f, cx = w * 0.5f;
                    EXPECT_TRUE (vykgui::pixelNear (image, 0, h / 2, sBg)) << file;
                    // The spot at 1.6 pi lies between the start at 1.2 pi and the pointer at 2.4
                    // pi, so it is lit whenever the value is 0.75 and the knob is enabled.
                    const auto arcSpot = polar (cx, r, 0.95f * r, 1.6 * pi);
                    const auto pointerSpot = polar (cx, r, 0.4f * r, angle);
                    if (active && state != State::off)
                    {
                        EXPECT_TRUE (pixelAt (image, arcSpot, sTrack.brighter (0.1f))) << file;
                        EXPECT_TRUE (pixelAt (image, pointerSpot, sTrack)) << file;
                    }
                    else
                    {
                        // Covers two cases with one expected colour: at value 0 the arc has no lit
                        // part, and a disabled knob shows none even at 0.75.
                        EXPECT_TRUE (pixelAt (image, arcSpot, sBg.overlaidWith (sTrack.withAlpha (0.2f)))) << file;
                    }
                }

                // Hover adds only the frame (or the lit ticks): the body stays as it is.
                if (state == State::on)
                    onImage = image;
                if (state == State::hover)
                {
                    // Guards against a hover that changes nothing at all; the two pictures have
                    // the same value and enablement, so any difference comes from the pointer.
                    EXPECT_FALSE (sameIn (image, onImage, image.getBounds())) << file << ": hover shows nothing";
                    if (look.kind != hex)
                    {
                        // A 4 x 4 patch above the knob's centre, at (38, 25) for 80 x 100, stands
                        // for the body. It has to match to the last bit, not just roughly.
                        EXPECT_TRUE (sameIn (image, onImage, { w / 2 - 2, h / 4, 4, 4 })) << file;
                    }
                }
            }
        }
}

//==============================================================================
TEST (ControlGallery, ModulationCircleLooks)
{
    VYK_REQUIRE_DISPLAY();
    vykgui::ScopedDefaultLook scoped;
    juce::SharedResourcePointer<VykCLAF_ModKnob2> mod2;
    juce::SharedResourcePointer<VykCLAF_ModKnob3> mod3;
    // The casts give the list one common pointer type, which a braced list in a range loop needs.
    for (auto* look : { (juce::LookAndFeel*) &mod2.get(), (juce::LookAndFeel*) &mod3.get() })
        for (int side : { 24, 48 })
            for (auto state : allStates)
            {
                const bool three = look == &mod3.get();
                juce::Slider s;
                colourSlider (s);
                s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
                s.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
                // The range is symmetric, so a depth of 0 points straight up at 2 pi. A depth of
                // 0.5 is position 0.75, that is 1.05 + 0.75 * 1.9 = 2.475 pi, or 0.475 pi past the
                // top; the pie sample below depends on this.
                s.setRotaryParameters ((float) (1.05 * pi), (float) (2.95 * pi), true);
                s.setRange (-1.0, 1.0);
                // off: no source; on: source, no depth; modulated: depth 0.5 (position 0.75).
                s.setValue (state == State::modulated || state == State::hover ? 0.5 : 0.0);
                // The slider's text suffix carries the assigned source here: an empty one means no
                // source, and any other text means there is one.
                s.setTextValueSuffix (state == State::off ? "" : "3");
                s.setEnabled (state != State::disabled);
                s.setLookAndFeel (look);
                const auto file = juce::String (three ? "modknob3-" : "modknob2-") + juce::String (side) + "-" + stateName (state);
                auto image = renderIn (s, side, side, state, file);
                s.setLookAndFeel (nullptr);

                const float c = side * 0.5f;
                // A pie needs an enabled slider and a depth other than 0. The on and disabled
                // states have a source but a depth of 0, so the circle stays empty.
                const bool pie = s.isEnabled() && (state == State::modulated || state == State::hover)
                                 && (! three || s.getTextValueSuffix().isNotEmpty());
                // Pie from 0.1 rad to 0.475 pi clockwise, between the inner and outer radius.
                const float R = three ? 0.77f * 0.49f * side : 0.8f * 0.49f * side;
                const float inner = three ? 0.75f : 0.72f;
                // Halfway between the inner and outer radius, at an angle well inside the pie. For
                // side 48 and the first look, R is 18.8 and the sample lies 0.86 * 18.8 = 16.2
                // pixels from the centre.
                const auto pieSpot = polar (c, c, R * (1.0f + inner) * 0.5f, 0.29 * pi);
                // A positive depth fills to the right of twelve o'clock, so nine o'clock must keep
                // the plain ground in every state with an assigned circle.
                const auto leftSpot = polar (c, c, 0.43f * side, 1.5 * pi); // inside the ellipse, left
                // The looks differ in the second brightening, 0.3 against 0.2. Where withAlpha
                // stands in the chain makes no difference, as it leaves red, green and blue alone
                // and brighter leaves the alpha alone.
                const auto pieColour = three ? sTrack.brighter (0.05f).withAlpha (0.9f).brighter (0.3f)
                                             : sTrack.brighter (0.05f).brighter (0.2f).withAlpha (0.9f);
                // The first look draws its circle in all states. The other one replaces it with a
                // symbol when there is no source or when the slider is disabled, so its off and
                // disabled states take the else branch.
                const bool assigned = ! three || (s.isEnabled() && s.getTextValueSuffix().isNotEmpty());
                if (assigned)
                {
                    EXPECT_TRUE (pixelAt (image, pieSpot, pie ? sBoxBg.overlaidWith (pieColour) : sBoxBg, 8)) << file;
                    EXPECT_TRUE (pixelAt (image, leftSpot, sBoxBg, 8)) << file;
                }
                else
                {
                    // The target symbol in the outline colour (dimmed when disabled) instead.
                    const auto ink = sBg.overlaidWith (sOutline.withAlpha (s.isEnabled() ? 1.0f : 0.35f));
                    // Counted and not sampled, so the check doesn't depend on the symbol's exact
                    // shape. The threshold grows with the size: more than 24 matching pixels at
                    // side 24, more than 48 at side 48.
                    EXPECT_GT (vykgui::countPixels (image, image.getBounds(), ink, 4), side) << file;
                }
                // At the left border and about a third of the way down, the ellipse doesn't reach
                // the edge, so the background must show.
                EXPECT_TRUE (vykgui::pixelNear (image, 0, (int) (side * 0.35f), sBg)) << file;
            }
}

//==============================================================================
TEST (ControlGallery, NumberBoxLooks)
{
    VYK_REQUIRE_DISPLAY();
    vykgui::ScopedDefaultLook scoped;
    juce::SharedResourcePointer<VykCLAF_NumbBoxSliderNoLabel> named;
    juce::SharedResourcePointer<VykCLAF_MinMaxNumbBoxSlider> minMax;
    juce::SharedResourcePointer<VykCLAF_ChainerStepNumbBoxSliderl> chainer;
    juce::SharedResourcePointer<VykCLAF_NoteEchoNumbBox> echo;
    juce::SharedResourcePointer<VykCLAF_ProbSlider> prob;
    const std::pair<const char*, juce::LookAndFeel*> looks[] = { { "numbbox", &named.get() }, { "minmaxbox", &minMax.get() }, { "chainerstep", &chainer.get() }, { "noteechobox", &echo.get() }, { "probslider", &prob.get() } };
    for (auto [name, look] : looks)
        for (auto size : { juce::Point<int> (90, 24), juce::Point<int> (180, 48) })
            for (auto state : allStates)
            {
                const int w = size.x, h = size.y;
                juce::Slider s;
                colourSlider (s);
                s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
                s.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
                s.setRange (0.0, 1.0);
                // There are no depth properties in this test: modulated stands for the parameter
                // name that makes the first look draw a value bar.
                s.setName (state == State::modulated ? "Pitch Rnd" : "Gate");
                s.setValue (state == State::off ? 0.0 : 0.5);
                s.setEnabled (state != State::disabled);
                s.setLookAndFeel (look);
                const auto file = juce::String (name) + "-" + juce::String (w) + "-" + stateName (state);
                auto image = renderIn (s, w, h, state, file);
                s.setLookAndFeel (nullptr);
                const bool enabled = state != State::disabled, over = state == State::hover;
                // Wrapped in a String so that the comparisons below compare the text; two char
                // pointers would be compared by address.
                const juce::String n (name);

                if (n == "numbbox")
                {
                    if (! enabled)
                    {
                        // Disabled means one flat colour over the whole inside, with neither frame
                        // nor value text, so the entire area is checked instead of single pixels.
                        EXPECT_TRUE (vykgui::areaIs (image, { 1, 1, w - 2, h - 2 }, sBg.darker (0.2f))) << file;
                    }
                    else
                    {
                        EXPECT_TRUE (vykgui::pixelNear (image, 1, h / 2, over ? sBoxOutline.brighter (0.8f) : sBoxOutline, 8)) << file;
                        if (state != State::modulated)
                        {
                            // Column 3 tells the frame's thickness: hovering makes it reach this
                            // far in, otherwise the background shows. The modulated state is left
                            // out, since its value bar tints the left half.
                            EXPECT_TRUE (vykgui::pixelNear (image, 3, h / 2, over ? sBoxOutline.brighter (0.8f) : sBg, 8)) << file;
                        }
                        // The value bar of "Pitch Rnd" fills the left half.
                        const auto inside = state == State::modulated ? sBg.overlaidWith (sTrack.withAlpha (0.25f)) : sBg;
                        // Sampled near the bottom so that the text in the middle is avoided. With
                        // a value of 0.5 the bar ends at half the width, so on a box 90 wide x = 5
                        // is tinted and x = 84 on the next line isn't.
                        EXPECT_TRUE (vykgui::pixelNear (image, 5, h - 5, inside, 6)) << file;
                        EXPECT_TRUE (vykgui::pixelNear (image, w - 6, h - 5, sBg, 6)) << file;
                    }
                }
                else if (n == "minmaxbox")
                {
                    // The box is filled in the text-box outline colour, the value text drawn on it.
                    const auto box = sBoxOutline.darker (over ? 0.15f : 0.0f).darker (enabled ? 0.0f : 0.5f);
                    // Column 4 lies to the left of the value text. The two darkening steps above
                    // never apply together, because hover and disabled are separate states, and
                    // darkening by 0 changes nothing.
                    EXPECT_TRUE (vykgui::pixelNear (image, 4, h / 2, box, 4)) << file;
                }
                else if (n == "chainerstep")
                {
                    // Leaves out the right fifth of the box, where the tag narrows to its point:
                    // on a box 90 wide, columns 0 to 71 are searched. The generous tolerance of 30
                    // also accepts softened letter edges.
                    const auto text = vykgui::countPixels (image, { 0, 0, w - w / 5, h }, sText, 30);
                    if (enabled)
                    {
                        EXPECT_GT (text, 3) << file;
                    }
                    else
                    {
                        // A disabled box must not show a single pixel close to the text colour, so
                        // dimmed text has to differ from it by more than the tolerance.
                        EXPECT_EQ (text, 0) << file;
                    }
                    // The tag's point: the right edge is empty above and below the tip.
                    EXPECT_TRUE (vykgui::pixelNear (image, w - 2, 2, sBg, 4)) << file;
                }
                else if (n == "noteechobox")
                {
                    EXPECT_TRUE (vykgui::pixelNear (image, 0, h / 2, enabled && over ? sOutline : sBg, 4)) << file;
                }
                else
                {
                    const auto bg = sBg.brighter (over ? 0.05f : 0.0f);
                    // A bar is expected when the slider is enabled and its value isn't 0. At 0.5
                    // it covers the left half, so the sample at a quarter of the width is on it
                    // and the one at three quarters is past its end. Hover lightens the bar and
                    // the ground by different amounts.
                    const bool bar = enabled && state != State::off;
                    EXPECT_TRUE (vykgui::pixelNear (image, w / 4, h / 2, bar ? sTrack.brighter (over ? 0.2f : 0.0f) : bg, 4)) << file;
                    EXPECT_TRUE (vykgui::pixelNear (image, w * 3 / 4, h / 2, bg, 4)) << file;
                }
            }
}

//==============================================================================
TEST (ControlGallery, LinearSliderLooks)
{
    VYK_REQUIRE_DISPLAY();
    vykgui::ScopedDefaultLook scoped;
    juce::SharedResourcePointer<VykCLAF_Step16StepSlider> step;
    juce::SharedResourcePointer<VykCLAF_MixLevSlider> mixLev;
    juce::SharedResourcePointer<VykCLAF_HoriSlider> hori;
    juce::SharedResourcePointer<VykCLAF_OctSlider> oct;
    juce::SharedResourcePointer<VykCLAF_ProbLFO_ProbSlider> probLfo;
    juce::SharedResourcePointer<VykCLAF_MSlider> mSlider;
    struct Look
    {
        const char* name;
        juce::LookAndFeel* look;
        juce::Slider::SliderStyle style;
        juce::Point<int> size;
    };
    // Each look comes with the orientation it is drawn for and a base size, which the loop uses as
    // it is and doubled.
    const Look looks[] = { { "step16slider", &step.get(), juce::Slider::LinearVertical, { 30, 120 } },
                           { "mixlevslider", &mixLev.get(), juce::Slider::LinearVertical, { 30, 120 } },
                           { "horislider", &hori.get(), juce::Slider::LinearHorizontal, { 120, 20 } },
                           { "octslider", &oct.get(), juce::Slider::LinearHorizontal, { 100, 20 } },
                           { "problfoslider", &probLfo.get(), juce::Slider::LinearVertical, { 20, 100 } },
                           { "mslider", &mSlider.get(), juce::Slider::LinearVertical, { 20, 100 } } };
    // Kept outside the loops and overwritten by each on state. Since on precedes hover for the
    // same look and scale, the hover check finds an image of matching size.
    juce::Image onImage;
    for (const auto& look : looks)
        for (int scale : { 1, 2 })
            for (auto state : allStates)
            {
                const int w = look.size.x * scale, h = look.size.y * scale;
                const juce::String n (look.name);
                juce::Slider s;
                colourSlider (s);
                s.setSliderStyle (look.style);
                s.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
                if (n == "octslider")
                    s.setRange (-2.0, 2.0, 1.0);
                else
                    s.setRange (0.0, 1.0);
                // On the stepped range from -2 to 2 a value of 1 is the fourth of five positions;
                // the other sliders stand in the middle of their range.
                s.setValue (state == State::off ? s.getMinimum() : (n == "octslider" ? 1.0 : 0.5));
                s.setEnabled (state != State::disabled);
                if (state == State::modulated)
                {
                    // Set for each look in this state, though just the step slider's branch checks
                    // the result. The second depth is far larger than the range, which tests that
                    // the bar is cut off at the end of the frame.
                    s.getProperties().set ("Mod1", 0.25);
                    s.getProperties().set ("Mod2", -2.0);
                }
                s.setLookAndFeel (look.look);
                const auto file = n + "-" + juce::String (w) + "-" + stateName (state);
                auto image = renderIn (s, w, h, state, file);
                // Has to be read before the look is removed: taking it away lays the slider out
                // again with the default look, and the same value could then map to another pixel.
                const float renderedPos = (float) s.getPositionOfValue (s.getValue()); // with this look's layout
                s.setLookAndFeel (nullptr);
                const bool enabled = state != State::disabled, over = state == State::hover;
                const bool atMin = state == State::off;
                if (state == State::on)
                    onImage = image;

                if (n == "step16slider")
                {
                    // Frame, thumb at the value's height, depth bars only while modulated.
                    const float W = (float) (w - 2), H = (float) (h - 2), th = 0.083333f * H;
                    const float pos = renderedPos;
                    // Uses the look's own function to turn the slider position into the thumb's
                    // centre, so the test doesn't keep a second copy of that rule.
                    const float yt = VykCLAF_Step16StepSlider::thumbCentre (pos, h, th);
                    EXPECT_TRUE (vykgui::pixelNear (image, w / 2, (int) yt, sThumb, 6)) << file;
                    // One column for each depth bar, near the left and right sides of the frame.
                    // At w = 30, W is 28, which gives columns 3 and 25.
                    const int x1 = (int) (0.113f * W), x2 = (int) (0.92f * W);
                    const bool bars = state == State::modulated;
                    // Slot 1 rises a quarter of the frame, slot 2 (-2) runs down to the bottom.
                    EXPECT_TRUE (vykgui::pixelNear (image, x1, (int) (yt - 0.2f * H), bars ? sBg.overlaidWith (sHighlight.withAlpha (0.9f)) : sBg, 8)) << file;
                    // Together with the check above this brackets the bar's end: a depth of 0.25
                    // rises 0.25 H, so 0.2 H above the thumb is inside it and 0.3 H is beyond it.
                    EXPECT_TRUE (vykgui::pixelNear (image, x1, (int) (yt - 0.3f * H), sBg, 8)) << file;
                    if (! atMin) // (at the minimum the thumb covers that spot)
                    {
                        EXPECT_TRUE (vykgui::pixelNear (image, x2, h - 4, bars ? sBg.overlaidWith (sTrack.withAlpha (0.9f)) : sBg, 8)) << file;
                    }
                    // The frame line lies on the pixel edge x = 1: half on pixel 0, half on pixel 1.
                    const auto frame = sBg.interpolatedWith (over ? sOutline.brighter (0.3f) : sOutline, 0.5f);
                    EXPECT_TRUE (vykgui::pixelNear (image, 1, h / 2 + 1, frame, 6)) << file;
                }
                else if (n == "mixlevslider")
                {
                    // The framework hands the look the slider area inset by the thumb radius.
                    const int indent = juce::jmin (12, w / 2);
                    const float pos = renderedPos;
                    // Height of the thumb, 16 percent of the slider: 19 pixels at a height of 120.
                    // Half of it plus 3 pixels is the distance needed to sample the line clear
                    // below the thumb.
                    const int b = (int) (h * 0.16);
                    // Just below the upper end of the travel the line is still in the outline
                    // colour, because the value never goes above the middle in this test.
                    EXPECT_TRUE (vykgui::pixelNear (image, w / 2, indent + 2, sOutline, 8)) << file;
                    if (! atMin)
                    {
                        // Skipped at the minimum, where the thumb is at the lower end and leaves
                        // no filled stretch beneath it.
                        EXPECT_TRUE (vykgui::pixelNear (image, w / 2, (int) pos + b / 2 + 3, enabled ? sTrack : sOutline, 8)) << file;
                    }
                    // Sampled off the centre line, so that the translucent thumb is blended with
                    // the background and not with the line running through the middle.
                    EXPECT_TRUE (vykgui::pixelNear (image, w / 4 + 1, (int) pos, sBg.overlaidWith (sTrack.brighter (0.3f).withAlpha (0.5f)), 8)) << file;
                    // The tolerance of 60 is wide but still tells the cases apart: the hover
                    // colour has a red of about 211 against 30 in the background.
                    EXPECT_TRUE (vykgui::pixelNear (image, 1, 0, enabled && over ? sBg.overlaidWith (sTrack.withAlpha (0.9f)) : sBg, 60)) << file;
                }
                else if (n == "horislider")
                {
                    // The thumb stays between 7 and 93 percent of the width, so the framework's
                    // position is limited the same way. At a width of 120 it can't go below 8.4 or
                    // above 111.6.
                    const float pos = juce::jlimit (w * 0.07f, w * 0.93f, renderedPos);
                    EXPECT_TRUE (vykgui::pixelNear (image, (int) pos, h / 2, enabled ? sThumb.brighter (over ? 0.5f : 0.0f) : sOutline, 8)) << file;
                    EXPECT_TRUE (vykgui::pixelNear (image, 2, 1, sBg)) << file;
                }
                else if (n == "octslider")
                {
                    // Index of the lit cell: the value minus the minimum, so -2 gives 0 and 1
                    // gives 3.
                    const int selected = atMin ? 0 : 3;
                    // Five equal cells; at a width of 100 each is 20 wide and the samples fall on
                    // 10, 30, 50, 70 and 90. All five are checked, so a second lit cell fails too.
                    const float c = w * 0.2f;
                    for (int i = 0; i < 5; ++i)
                        EXPECT_TRUE (vykgui::pixelNear (image, (int) (c * i + c * 0.5f), h / 2, i == selected ? sThumb : sFill, 4)) << file << " cell " << i;
                    // Hover: a 2-pixel frame over the cells' edges.
                    if (over)
                    {
                        EXPECT_NE (image.getPixelAt (w / 2, 0), onImage.getPixelAt (w / 2, 0)) << file;
                    }
                }
                else if (n == "problfoslider")
                {
                    // The trough shows the thumb colour at 15 percent over its whole height, and
                    // the value is drawn on it at full strength.
                    const auto faint = sBg.overlaidWith (sThumb.withAlpha (0.15f));
                    // With the value at most in the middle, the filled part doesn't reach up to a
                    // quarter of the height.
                    EXPECT_TRUE (vykgui::pixelNear (image, w / 2, h / 4, faint, 4)) << file;
                    // Lower end of the value's travel, inset by the thumb radius: 90 at a size of
                    // 20 x 100. Two pixels above it the fill shows unless the value is at the
                    // minimum; two pixels below it is trough in every state.
                    const int bottom = h - juce::jmin (12, w / 2);
                    EXPECT_TRUE (vykgui::pixelNear (image, w / 2, bottom - 2, atMin ? faint : sThumb, 4)) << file;
                    EXPECT_TRUE (vykgui::pixelNear (image, w / 2, bottom + 2, faint, 4)) << file;
                }
                else
                {
                    const float pos = renderedPos;
                    const auto line = sTrack.brighter (0.7f).withAlpha (enabled ? 1.0f : 0.2f);
                    // The expected colour is built in drawing order: background, faint tint, then
                    // the value line, which drops to an alpha of 0.2 when disabled. The row is
                    // limited to h - 1 so that a line at the very bottom is still sampled inside
                    // the image.
                    EXPECT_TRUE (vykgui::pixelNear (image, w / 2, juce::jmin ((int) pos, h - 1), sBg.overlaidWith (sTrack.darker (0.5f).withAlpha (0.1f)).overlaidWith (line), 20)) << file;
                    EXPECT_TRUE (vykgui::pixelNear (image, w / 2, h / 4, sBg.overlaidWith (sTrack.darker (0.5f).withAlpha (0.1f)), 4)) << file;
                }
            }
}

//==============================================================================
TEST (ControlGallery, IconAndStepButtonLooks)
{
    VYK_REQUIRE_DISPLAY();
    vykgui::ScopedDefaultLook scoped;
    // Symbol colour: toggle = by toggle, press = by press (never down here), hover = by hover.
    enum Symbol
    {
        toggle,
        press,
        hoverSym,
        none
    };
    // Colour of the frame that appears on hover, sampled at the left border: a fixed grey, the on
    // text colour or the on face colour. With noEdge the border isn't checked in any state.
    enum Edge
    {
        noEdge,
        grey,
        edgeTon,
        edgeBon
    };
    struct Look
    {
        const char* name;
        // A function instead of a pointer, called once per picture. The lambdas capture the shared
        // pointers by reference, so those have to be declared before the table and outlive it.
        std::function<juce::LookAndFeel*()> look;
        // The button's text. Where several entries share one look, such as random and clear, it is
        // what makes them draw different symbols.
        const char* text;
        Symbol symbol;
        Edge edge;
        juce::Point<int> size;
    };
    // Held for the whole test, because the table and the buttons refer to these looks without
    // owning them.
    juce::SharedResourcePointer<VykCLAF_PowerButton2> power;
    juce::SharedResourcePointer<VykCLAF_EuclidPowerButton> euclidPower;
    juce::SharedResourcePointer<VykCLAF_MenuButton> menu;
    juce::SharedResourcePointer<VykCLAF_RcButton2> rc;
    juce::SharedResourcePointer<VykCLAF_FxArrowButton> fxArrow;
    juce::SharedResourcePointer<VykCLAF_SyncButton> sync;
    juce::SharedResourcePointer<VykCLAF_ShowHideArrowButton> showHide;
    juce::SharedResourcePointer<VykCLAF_UpDownButton> upDown;
    juce::SharedResourcePointer<VykCLAF_CloseButton> closeB;
    juce::SharedResourcePointer<VykCLAF_ArrowButton> arrow;
    juce::SharedResourcePointer<VykCLAF_ModPanelPopupButton> popup;
    juce::SharedResourcePointer<VykCLAF_LockButton2> lock;
    juce::SharedResourcePointer<VykCLAF_MidiCtrlButton> midiCtrl;
    juce::SharedResourcePointer<VykCLAF_StepActButton> stepAct;
    juce::SharedResourcePointer<VykCLAF_SvgIconButton> svgIcon;
    juce::SharedResourcePointer<VykCLAF_RecButton> rec;
    juce::SharedResourcePointer<VykCLAF_LfoButton> lfo;
    juce::SharedResourcePointer<VykCLAF_WaveformButton> wave;
    juce::SharedResourcePointer<VykCLAF_StepButton> stepButton;
    juce::SharedResourcePointer<VykCLAF_StepButton2> stepButton2;
    juce::SharedResourcePointer<VykCLAF_Step16StepActButton> stepActionButton;
    const Look looks[] = {
        { "power", [&]
          { return &power.get(); },
          "",
          toggle,
          grey,
          { 30, 30 } },
        { "euclidpower", [&]
          { return &euclidPower.get(); },
          "",
          toggle,
          edgeTon,
          { 30, 30 } },
        { "menu", [&]
          { return &menu.get(); },
          "",
          press,
          grey,
          { 30, 30 } },
        { "random", [&]
          { return &rc.get(); },
          "R",
          press,
          grey,
          { 30, 30 } },
        { "clear", [&]
          { return &rc.get(); },
          "C",
          press,
          grey,
          { 30, 30 } },
        { "fxarrow", [&]
          { return &fxArrow.get(); },
          "<",
          press,
          grey,
          { 30, 30 } },
        { "sync", [&]
          { return &sync.get(); },
          "",
          toggle,
          grey,
          { 30, 30 } },
        { "showhide", [&]
          { return &showHide.get(); },
          "",
          hoverSym,
          noEdge,
          { 30, 30 } },
        { "updown", [&]
          { return &upDown.get(); },
          "",
          hoverSym,
          noEdge,
          { 30, 30 } },
        { "close", [&]
          { return &closeB.get(); },
          "",
          press,
          noEdge,
          { 30, 30 } },
        { "arrow", [&]
          { return &arrow.get(); },
          ">",
          press,
          edgeBon,
          { 30, 30 } },
        { "modpopup", [&]
          { return &popup.get(); },
          "",
          press,
          noEdge,
          { 30, 30 } },
        { "lock", [&]
          { return &lock.get(); },
          "",
          toggle,
          edgeBon,
          { 30, 30 } },
        { "midictrl", [&]
          { return &midiCtrl.get(); },
          "",
          toggle,
          edgeBon,
          { 30, 30 } },
        { "stepact", [&]
          { return &stepAct.get(); },
          "onoff",
          toggle,
          edgeBon,
          { 30, 30 } },
        { "svgicon", [&]
          { return &svgIcon.get(); },
          "",
          toggle,
          noEdge,
          { 30, 30 } },
        { "rec", [&]
          { return &rec.get(); },
          "",
          none,
          noEdge,
          { 40, 30 } },
        { "lfosync", [&]
          { return &lfo.get(); },
          "Sync",
          toggle,
          noEdge,
          { 30, 30 } },
        { "waveform", [&]
          { return &wave.get(); },
          "Tri",
          none,
          noEdge,
          { 40, 30 } },
        { "stepbutton-onoff", [&]
          { return &stepButton.get(); },
          "OnOff",
          none,
          noEdge,
          { 30, 30 } },
        { "stepbutton-lock", [&]
          { return &stepButton.get(); },
          "Lock",
          none,
          noEdge,
          { 30, 30 } },
        { "stepbutton-slide", [&]
          { return &stepButton.get(); },
          "Slide",
          none,
          noEdge,
          { 30, 30 } },
        { "stepbutton2", [&]
          { return &stepButton2.get(); },
          "16",
          none,
          noEdge,
          { 30, 30 } },
        { "stepaction-x1", [&]
          { return &stepActionButton.get(); },
          "x1",
          none,
          noEdge,
          { 30, 30 } },
    };
    for (const auto& look : looks)
        for (int scale : { 1, 2 })
            for (auto state : allStates)
            {
                const int w = look.size.x * scale, h = look.size.y * scale;
                const juce::String n (look.name);
                juce::TextButton b (look.text);
                colourButton (b);
                b.setClickingTogglesState (true);
                // A button has no modulation, so the modulated state is drawn toggled on like on.
                // Notifications are off because nothing here should react to the change.
                b.setToggleState (state == State::on || state == State::modulated, juce::dontSendNotification);
                b.setEnabled (state != State::disabled);
                // The icon is chosen by a property given as text. Using another index in the
                // modulated state covers a second icon.
                if (n == "svgicon")
                    b.getProperties().set ("iconindex", state == State::modulated ? "2" : "3");
                b.setLookAndFeel (look.look());
                const auto file = "button-" + n + "-" + juce::String (w) + "-" + stateName (state);
                auto image = renderIn (b, w, h, state, file);
                b.setLookAndFeel (nullptr);
                // Hover is drawn with the toggle off, so the on colours combined with a hover in
                // the expectations below aren't reached by the present states.
                const bool on = b.getToggleState(), over = state == State::hover;

                // The symbol's colour appears in the middle of the button.
                const auto centre = juce::Rectangle<int> (w, h).reduced (w / 5, h / 5);
                juce::Colour ink;
                // Works out the expected symbol colour from the rule named in the table. The press
                // rule gives the off colour, since no state holds a button down, except that the
                // close symbol darkens under the pointer.
                switch (look.symbol)
                {
                    case toggle:
                        ink = on ? bTon : bT;
                        break;
                    case press:
                        ink = n == "close" && over ? bT.darker (0.2f) : bT;
                        break;
                    case hoverSym:
                        ink = over ? bTon : bT;
                        break;
                    case none:
                        break;
                }
                // The disabled sync button is exempt from the symbol colour check, as are the
                // looks marked none, which have checks of their own further down.
                const bool drawsSymbol = look.symbol != none && ! (n == "lfosync" && state == State::disabled);
                if (drawsSymbol)
                {
                    // Searched within the inner three fifths, columns and rows 6 to 23 of a 30 x
                    // 30 button, so that the hover frame at the border isn't counted as part of
                    // the symbol.
                    EXPECT_GT (vykgui::countPixels (image, centre, ink, 10), 2) << file;
                }
                if (look.symbol == toggle && ! on && drawsSymbol)
                {
                    // The on colour must be absent from the middle while the toggle is off;
                    // otherwise a symbol drawn in both colours would pass.
                    EXPECT_EQ (vykgui::countPixels (image, centre, bTon, 10), 0) << file;
                }

                if (n == "rec") // filled circle when on, a ring when off
                {
                    EXPECT_TRUE (vykgui::pixelNear (image, w / 2, h / 2, on ? bTon : bB, 6)) << file;
                }
                if (n == "stepbutton-onoff") // rounded face: B darker 0.15 when off, Bon when on
                {
                    EXPECT_TRUE (vykgui::pixelNear (image, w / 2, (int) (h * 0.1f),
                                                    on ? bOn.darker (over ? 0.29f : 0.0f) : bB.darker (over ? 0.25f : 0.15f), 6))
                        << file;
                }
                if (n == "stepbutton-lock") // off and not hovered: only the background behind the padlock
                {
                    // The sample lies left of the padlock, at x = 3 + 2 = 5 on a button 30 high.
                    // Hover lays a translucent darker shade over the bare background.
                    EXPECT_TRUE (vykgui::pixelNear (image, (int) (h * 0.12f) + 2, h / 2,
                                                    on ? bOn.darker (over ? 0.29f : 0.0f) : (over ? bB.overlaidWith (bB.darker (0.8f).withAlpha (0.4f)) : bB), 6))
                        << file;
                }
                if (n == "stepbutton2" || n == "stepaction-x1")
                {
                    // Taken 4 pixels above the bottom, below the label. The expected colour
                    // ignores hover, so this also checks that the face doesn't change under the
                    // pointer.
                    EXPECT_TRUE (vykgui::pixelNear (image, w / 2, h - 4, on ? bOn.brighter (0.1f) : bB.darker (0.1f), 6)) << file;
                }
                if (n == "waveform") // frame in Bon at 0.6, filled when on
                {
                    EXPECT_TRUE (vykgui::pixelNear (image, 4, h / 2, on ? bOn : bB, 6)) << file;
                }

                // The hover edge.
                if (over)
                {
                    // One pixel at the middle of the left border stands for the whole frame.
                    switch (look.edge)
                    {
                        case grey:
                            EXPECT_TRUE (vykgui::pixelNear (image, 0, h / 2, juce::Colour (0xffaaaaaa), 10)) << file;
                            break;
                        case edgeTon:
                            EXPECT_TRUE (vykgui::pixelNear (image, 0, h / 2, bTon, 10)) << file;
                            break;
                        case edgeBon:
                            EXPECT_TRUE (vykgui::pixelNear (image, 0, h / 2, bOn, 10)) << file;
                            break;
                        case noEdge:
                            break;
                    }
                }
                else if (look.edge != noEdge)
                {
                    // Without a hover the same pixel must be plain background, so a frame that is
                    // drawn permanently fails.
                    EXPECT_TRUE (vykgui::pixelNear (image, 0, h / 2, bB, 4)) << file;
                }
            }
}

//==============================================================================
TEST (ControlGallery, ComboTabAndTickLooks)
{
    VYK_REQUIRE_DISPLAY();
    vykgui::ScopedDefaultLook scoped;
    juce::SharedResourcePointer<VykCLAF_SeqStepMenu> stepMenu;
    juce::SharedResourcePointer<VykCLAF_CcMenu> ccMenu;
    juce::SharedResourcePointer<VykCLAF_TabbedComp> tabs;
    juce::SharedResourcePointer<VykCLAF_TickButton> tick;
    const juce::Colour cBg (0xff2b2e31), cText (0xffe0e0e0), cOutline (0xff8a8a8a);

    for (int scale : { 1, 2 })
        for (auto state : allStates)
        {
            const int w = 80 * scale, h = 24 * scale;
            for (auto* look : { (VykCLAF_SeqStepMenu*) &stepMenu.get(), (VykCLAF_SeqStepMenu*) &ccMenu.get() })
            {
                const bool cc = look == &ccMenu.get();
                VykComboBox combo;
                combo.setColour (juce::ComboBox::backgroundColourId, cBg);
                combo.setColour (juce::ComboBox::textColourId, cText);
                combo.setColour (juce::ComboBox::outlineColourId, cOutline);
                // Ids start at 1 because JUCE uses 0 for no selection.
                for (int i = 1; i <= 16; ++i)
                    combo.addItem (juce::String (i), i);
                // Shows a one-digit entry for off and the two-digit 16 otherwise, so both text
                // widths appear in the pictures.
                combo.setSelectedId (state == State::off ? 1 : 16, juce::dontSendNotification);
                combo.setEnabled (state != State::disabled);
                combo.setLookAndFeel (look);
                combo.setSize (w, h);
                const auto file = juce::String (cc ? "ccmenu-" : "stepmenu-") + juce::String (w) + "-" + stateName (state);
                auto image = renderIn (combo, w, h, state, file);
                const bool enabled = state != State::disabled;
                // When disabled, the cc menu darkens its ground, while the step menu keeps it and
                // just fades the arrows. The other expected colours are blended over this one.
                const auto bg = cc && ! enabled ? cBg.darker (0.35f) : cBg;
                // Arrows in the strip right of the text (up arrow sampled), outline only for the step menu.
                const int bx = 2 + w - combo.proportionOfWidth (0.2f);
                const float alpha = enabled ? (cc ? 0.8f : 0.6f) : 0.3f;
                // At 80 x 24 the strip starts at 2 + 80 - 16 = 66, so the column sampled is 73 and
                // the row 9, inside the upper arrow. The next check takes row 12 in the same
                // column, between the arrows.
                EXPECT_TRUE (vykgui::pixelNear (image, bx + (w - bx) / 2, (int) (h * 0.375f), bg.overlaidWith (cText.withMultipliedAlpha (alpha)), 12)) << file;
                EXPECT_TRUE (vykgui::pixelNear (image, bx + (w - bx) / 2, h / 2, bg, 4)) << file; // gap between the arrows
                EXPECT_TRUE (vykgui::pixelNear (image, 0, h / 2, cc ? bg : cOutline, 4)) << file;
                combo.setLookAndFeel (nullptr);
            }

            {
                juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
                bar.setLookAndFeel (&tabs.get());
                bar.setColour (juce::TabbedButtonBar::tabOutlineColourId, cOutline);
                bar.setColour (juce::TabbedButtonBar::tabTextColourId, cText);
                bar.setColour (juce::TabbedButtonBar::frontTextColourId, juce::Colours::white);
                const juce::Colour front (0xff4a6a8a);
                // An index of -1 appends, so the tabs keep the order of the list and tab 0 is the
                // first one.
                for (auto* t : { "LFO", "Env", "S&H" })
                    bar.addTab (t, front, -1);
                // Only off selects the second tab, which puts tab 0 in the background; the other
                // states check it as the front tab.
                bar.setCurrentTabIndex (state == State::off ? 1 : 0, false);
                bar.setEnabled (state != State::disabled);
                bar.setSize (240 * scale, 24 * scale);
                // The tabs must exist before this, as each button gets the colour used while its
                // tab is not in front.
                for (int i = 0; i < 3; ++i)
                    bar.getTabButton (i)->setColour (juce::TextButton::buttonColourId, cBg);
                // The hover belongs to one tab and not to the bar, so it is set on that button.
                // This is also why the bar is drawn and saved here and not through renderIn, which
                // would put the pointer on the bar.
                if (state == State::hover)
                    bar.getTabButton (0)->setState (juce::Button::buttonOver);
                const auto file = "tabbar-" + juce::String (240 * scale) + "-" + stateName (state);
                auto image = bar.createComponentSnapshot (bar.getLocalBounds(), true, 1.0f);
                vykgui::writePng (image, "controls-" + file);
                auto* tab0 = bar.getTabButton (0);
                const auto a = tab0->getBounds();
                const bool front0 = tab0->getToggleState();
                const bool over = state == State::hover;
                // A front tab gets darker under the pointer and a back tab lighter. Here the hover
                // state has tab 0 in front, so the darker fill is the one compared.
                const auto fill = front0 ? front.darker (over ? 0.15f : 0.0f) : cBg.brighter (over ? 0.15f : 0.0f);
                // Three pixels in from the lower left corner, clear of the label and of the
                // outline strips on the top and left.
                EXPECT_TRUE (vykgui::pixelNear (image, a.getX() + 3, a.getBottom() - 3, fill, 4)) << file;
                EXPECT_TRUE (vykgui::pixelNear (image, a.getCentreX(), a.getY(), cOutline, 4)) << file; // top strip
                EXPECT_TRUE (vykgui::pixelNear (image, a.getX(), a.getCentreY(), cOutline, 4)) << file; // left strip
                bar.setLookAndFeel (nullptr);
            }

            {
                juce::ToggleButton t ("Host sync");
                t.setLookAndFeel (&tick.get());
                t.setColour (juce::TextButton::buttonColourId, bB);
                t.setColour (juce::ToggleButton::textColourId, cText);
                t.setColour (juce::ToggleButton::tickColourId, bTon);
                t.setColour (juce::ToggleButton::tickDisabledColourId, cOutline);
                t.setToggleState (state == State::on || state == State::modulated, juce::dontSendNotification);
                t.setEnabled (state != State::disabled);
                const int tw = 120 * scale, th = 20 * scale;
                const auto file = "tickbox-" + juce::String (tw) + "-" + stateName (state);
                auto image = renderIn (t, tw, th, state, file);
                // The box is 88 percent of the height and centred: for 20 rows its side is 17.6
                // and its top is at 1.2.
                const float s = th * 0.88f;
                const juce::Rectangle<float> box (4.0f, (th - s) * 0.5f, s, s);
                if (! t.getToggleState()) // the frame's left side (the tick covers it when ticked)
                {
                    // Asks for a visible difference from the background and not for a fixed
                    // colour, because the thin frame is softened by antialiasing.
                    EXPECT_GT (vykgui::colourDistance (image.getPixelAt (4, (int) box.getCentreY()), bB), 20) << file;
                }
                EXPECT_TRUE (vykgui::pixelNear (image, 1, 1, bB, 2)) << file;
                // Reduced by 2 pixels so that the frame itself isn't searched for tick pixels.
                const int tickInk = vykgui::countPixels (image, box.toNearestInt().reduced (2), bTon, 10);
                if (t.getToggleState())
                {
                    EXPECT_GT (tickInk, 3) << file;
                }
                else
                {
                    EXPECT_EQ (tickInk, 0) << file;
                }
                t.setLookAndFeel (nullptr);
            }
        }
}

//==============================================================================
TEST (ControlGallery, SharedControls)
{
    VYK_REQUIRE_DISPLAY();
    vykgui::ScopedDefaultLook scoped;
    VykMarquill2_ColorTheme theme;
    VykmarQuill2_freeAudioProcessor processor;
    auto& apvts = processor.params().getValueTreeState();
    // Created after the processor it is built on, so it is destroyed before it.
    vyktest::TestEditor editor (processor);

    for (int scale : { 1, 2 })
        for (auto state : allStates)
        {
            const auto suffix = juce::String (scale) + "x-" + stateName (state);
            // Modulatable knob: the "off" knob is unassigned ("----"); modulated has both slots.
            VykModulatableKnob knob;
            editor.addAndMakeVisible (knob);
            // An ASSERT, because the later checks make no sense for a knob without its parameters;
            // it ends the test at once.
            ASSERT_TRUE (knob.setAttachments (apvts, "seq_shuffle"));
            knob.knob.setName (state == State::off ? "----" : "Shuffle");
            vyktest::hostSets (apvts, "seq_shuffle", 0.75f);
            // The processor is shared by all rounds, so the sources and depths are written in each
            // state, zeros included. Otherwise the values of the modulated round at scale 1 would
            // still be there when scale 2 starts with off.
            vyktest::hostSets (apvts, "seq_shuffle_modsrc1", state == State::modulated ? 1.0f : 0.0f);
            vyktest::hostSets (apvts, "seq_shuffle_moddep1", state == State::modulated ? 0.5f : 0.0f);
            vyktest::hostSets (apvts, "seq_shuffle_modsrc2", state == State::modulated ? 6.0f : 0.0f);
            vyktest::hostSets (apvts, "seq_shuffle_moddep2", state == State::modulated ? -0.5f : 0.0f);
            knob.setEnabled (state != State::disabled);
            const int w = 80 * scale, h = 130 * scale;
            // Setting the size in here lays the knob out, so the circle bounds are read after this
            // call.
            auto image = renderIn (knob, w, h, state, "modknob-" + suffix);
            const auto bgCol = juce::Colour (0xff202020);
            EXPECT_TRUE (vykgui::pixelNear (image, 0, h / 3, bgCol)) << suffix;
            // Must hold before the elements are used below; a wrong count ends the test instead of
            // reading past the end.
            ASSERT_EQ (knob.circleBounds.size(), 2u) << suffix;
            const auto c1 = knob.circleBounds[0].getCentre();
            if (state == State::modulated)
            {
                // Assigned circles: dark label ground; rings in the sources' colours.
                EXPECT_TRUE (vykgui::pixelNear (image, knob.circleBounds[0].getX() + 3, c1.y, juce::Colour (0xff303030), 12)) << suffix;
                // The knob has its own height above the circles.
                const int kh = knob.knob.getHeight();
                // The geometry of the rotary knob test, with the inner knob's height in place of
                // the component's. It uses the width as the short side, so it holds while the knob
                // is at least as tall as it is wide.
                const float D = 0.95f * (w - 4), R = D * 0.5f, cx = 2.0f + (w - 4) * 0.5f, cy = (int) (0.04 * kh) + 2.0f + R;
                // The angle for 0.75 on the arc from 1.2 to 2.8 pi.
                const double angle = 2.4 * pi;
                // The first depth is positive, so its ring starts clockwise from the pointer, and
                // the second is negative and runs back. An offset of 0.15 radians is near the
                // start of each ring.
                EXPECT_TRUE (pixelAt (vykgui::snapshot (knob, w, h), polar (cx, cy, 0.9f * R, angle + 0.15), theme.getColor (vykcolor::modCircleColors))) << suffix;
                EXPECT_TRUE (pixelAt (vykgui::snapshot (knob, w, h), polar (cx, cy, 0.74f * R, angle - 0.15), theme.getColor (vykcolor::macroColor))) << suffix;
            }
            else
            {
                // No source: the circle shows the target symbol in the outline colour.
                EXPECT_GT (vykgui::countPixels (image, knob.circleBounds[0], juce::Colours::black.overlaidWith (theme.getColor (vykcolor::lightText).withAlpha (state == State::disabled ? 0.35f : 1.0f)), 8), 3) << suffix;
            }
            // In the hover state MouseOver has already moved the knob out of the editor; removing
            // a component that isn't a child does nothing.
            editor.removeChildComponent (&knob);

            // Number box with two circles.
            VykModulatableNumbBox box ("Gate", true, 2);
            editor.addAndMakeVisible (box);
            ASSERT_TRUE (box.setAttachments (apvts, "seq_gate"));
            box.setEnabled (state != State::disabled);
            vyktest::hostSets (apvts, "seq_gate_modsrc1", state == State::modulated ? 2.0f : 0.0f);
            auto boxImage = renderIn (box, 110 * scale, 24 * scale, state, "modnumbbox-" + suffix);
            // An EXPECT is enough here, since nothing indexes the list afterwards.
            EXPECT_EQ (box.circleBounds.size(), 2u);
            editor.removeChildComponent (&box);

            // Circle pair, drag handle, momentary button.
            VykPairOfModKnobs pair (state != State::off);
            // The image is just written to a file; the call also sets the size, which the layout
            // check on the next line needs.
            renderIn (pair, 60 * scale, 30 * scale, state, "modpair-" + suffix);
            // Accepts the circles side by side or one above the other, as long as they don't
            // overlap.
            EXPECT_TRUE (pair.circle1.getBounds().getRight() <= pair.circle2.getX() || pair.circle1.getBottom() <= pair.circle2.getY());

            // The theme colours of this group are consecutive, so adding 1 picks the second entry,
            // to go with Mod2.
            DraggableItemBase handle ("Mod2", theme.getColor (vykcolor::modUnitColors + 1));
            handle.setEnabled (state != State::disabled);
            auto handleImage = renderIn (handle, 24 * scale, 24 * scale, state, "draghandle-" + suffix);
            const auto ink = theme.getColor (vykcolor::modUnitColors + 1).withAlpha (0.9f);
            // The handle has a transparent ground, so nothing opaque is blended in: the expected
            // colour is the ink itself, and on hover the ink over a fainter layer of the same
            // colour. Disabled expects the same ink as enabled.
            EXPECT_TRUE (vykgui::pixelNear (handleImage, 12 * scale, 12 * scale,
                                            state == State::hover ? ink.withAlpha (0.35f).overlaidWith (ink) : ink, 12))
                << suffix;
            const auto corner = handleImage.getPixelAt (1, 1);
            if (state == State::hover)
            {
                // The hover layer has an alpha of 0.35, which is about 89 of 255, so a limit of 60
                // shows that it reaches the corner. Without a hover the corner must be fully
                // transparent.
                EXPECT_GT (corner.getAlpha(), 60) << suffix;
            }
            else
            {
                EXPECT_EQ (corner.getAlpha(), 0) << suffix;
            }
        }
}
