#pragma once

#include "gui/sequencer/StepStrips.h"

// What the pages of the 16-step modes with step locks (Acid, M5816, Step16) share: the
// 16 step columns, the probability row, the lock flags the randomiser keeps, the plain
// background, and the operations the sequencer area and the randomise column call on a
// page.
class VykStepModePage : public VykMarquill2_GuiBase,
                        public VykStepLockHost
{
public:
    // `mode`: the sequencer mode of the page, which its lock row reports.
    explicit VykStepModePage (int mode) : lockMode (mode) {}

    // Binds every step control. False when an ID is not a parameter.
    virtual bool setAttachments (juce::AudioProcessorValueTreeState&) = 0;
    // Shifts the step rows by one step: 0 to the left, 1 to the right.
    virtual void stepShift (int direction) = 0;
    // The note names follow the current scale.
    virtual void scaleIsUpdated() = 0;

    int lockHostMode() const noexcept override { return lockMode; }
    void setLockState (int step, bool locked) override
    {
        const juce::ScopedLock sl (panelLock);
        locks.set (step, locked);
    }
    juce::uint32 getLockMask() const { return locks.mask(); }

    void paint (juce::Graphics& g) override { g.fillAll (bgColor); }
    void visibilityChanged() override
    {
        probRow.setPopupDispState (true);
        // A page that was not showing missed scale changes (it had no main panel above it).
        if (isVisible())
            scaleIsUpdated();
    }

    // Stores the local bounds, lays out the step columns with an LED band of
    // `ledFraction` of the height, and gives the area of the rows below the LED band.
    juce::Rectangle<int> layoutColumns (float ledFraction)
    {
        guiBounds = getLocalBounds();
        guiBoundsF = guiBounds.toDouble();
        columns = VykStepColumns::compute (getWidth(), getHeight(), ledFraction);
        const auto& S = columns.stepArea;
        return { S.getX(), columns.inner.getY() + columns.ledBand, S.getWidth(),
                 juce::jmax (0, columns.inner.getHeight() - columns.ledBand) };
    }

    VykStepColumns columns;
    StepProb16Panel probRow;
    VykStepLockFlags locks;
    // Taken while the page's rows shift and while a lock changes.
    juce::CriticalSection panelLock;

private:
    const int lockMode;
};
