#pragma once

#include "gui/base/GuiBase.h"
#include "engines/sequencer/EuclidSeqData.h"

// The right-hand side of the Euclid editor: the four tracks' rhythms as concentric rings
// of dots (track 1 outermost), first step at the top, clockwise; a pulse is an outlined
// circle, a rest a small dot, on a faint guide circle in the track's colour. A timer
// takes the rhythms the engine publishes (the engine never waits for it) and renders
// them into an image; the running step of every track is marked over that image.
// Message thread only.
class EuclidSeq_RhythmDispPanel : public VykMarquill2_GuiBase
{
public:
    static constexpr int refreshTimer = 0, refreshMs = 40;

    EuclidSeq_RhythmDispPanel (EuclidSeqData&, const juce::Value& stepPos);
    ~EuclidSeq_RhythmDispPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    // Takes a waiting publication and redraws (only while showing).
    void timerCallback (int) override;
    // The running step moved: the marks follow (only while showing).
    void valueChanged (juce::Value&) override;
    void colorMapping() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    // running false: a new picture of the pattern copy; true: the running-step marks for
    // `step` over the last picture.
    void createImg (bool running, int step);
    // A first picture before the engine has published anything (the rhythms the current
    // values give, unmodulated); ignored once a publication was taken.
    void showFirstPicture (const EuclidPatternSet&);
    // The rhythm of `steps` + 1 steps with `pulse` + 1 pulses rotated right by `rot`, as
    // the engine plays it from those values.
    static EuclidPattern rhythmFor (double steps, double pulse, double rot);
    // Rebuilds the picture (and the marks) from the pattern copy once one was taken.
    void redrawShownPicture();
    // Runs the refresh timer while the display is showing, stops it otherwise.
    void updateRefreshTimer();

    // Geometry of ring k (0..3) for a display of w x h at (x, y).
    struct Ring
    {
        juce::Rectangle<float> bounds, guide;
        juce::Point<float> anchor; // the ring's top point (step 1)
    };
    static Ring ringGeometry (juce::Rectangle<float> area, int k);
    static float dotSize (float height) noexcept;
    // Centre of position i of n on a ring, clockwise from its anchor.
    static juce::Point<float> dotCentre (const Ring&, juce::Point<float> centre, int i, int n);

    juce::Colour trackColour (int track) const noexcept { return fixedColor (vykcolor::euclidTrackColors + 4 * colorSet + track); }

    EuclidSeqData& euclidData;
    juce::Value stepValue;
    EuclidPatternSet patterns; // the display's copy, swapped with the published one
    juce::Image staticImage, displayImage;
    int lastStep = -1; // the step marked, -1 for none
    bool publicationTaken = false;
    juce::CriticalSection displayLock;
};
