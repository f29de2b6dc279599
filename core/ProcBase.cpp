#include "core/ProcBase.h"

template <typename T>
Scurve<T>::Scurve()
{
    // c(x) = 3 x^2.3 - 2 x^3.3 over 0..1, 512 points.
    table.initialise ([] (T x)
                      { return T (3) * std::pow (x, T (2.3)) - T (2) * std::pow (x, T (3.3)); },
                      T (0), T (1), 512);
}

template <typename T>
T Scurve<T>::calcModDep (T d) const noexcept
{
    if (d == T (0) || ! std::isfinite (d))
        return T (0);
    const T mag = table.processSample (juce::jlimit (T (0), T (1), std::abs (d)));
    return d > T (0) ? mag : -mag;
}

namespace
{
// Statics of a template member would be one object for the whole process, shared by
// every loaded copy of the plug-in (a host with the VST3 and the LV2), and destroyed
// when the first copy unloads. These stay with their own library.
juce::SpinLock& curveLock()
{
    static juce::SpinLock lock;
    return lock;
}

template <typename T>
std::weak_ptr<Scurve<T>>& sharedCurve()
{
    static std::weak_ptr<Scurve<T>> shared;
    return shared;
}
} // namespace

template <typename T>
std::shared_ptr<Scurve<T>> Scurve<T>::acquire()
{
    const juce::SpinLock::ScopedLockType sl (curveLock());
    auto& shared = sharedCurve<T>();
    auto curve = shared.lock();
    if (curve == nullptr)
    {
        curve = std::make_shared<Scurve<T>>();
        shared = curve;
    }
    return curve;
}

template class Scurve<float>;
template class Scurve<double>;

//==============================================================================
VykProcBase::VykProcBase() : depthCurve (Scurve<float>::acquire()) {}

double VykProcBase::getModSig (const juce::dsp::AudioBlock<float>& block, int src1, double dep1,
                               int src2, double dep2, int pos) const noexcept
{
    const int numChannels = (int) block.getNumChannels();
    const int len = (int) block.getNumSamples();

    auto slot = [&] (int src, double dep) -> float
    {
        if (src < 1 || src > numChannels || dep == 0.0 || len <= 0)
            return 0.0f;
        float v;
        if (modPeaks != nullptr)
            v = pos >= 0 ? modPeaks->value (block, src - 1, juce::jmin (pos, len - 1)) : modPeaks->peak (block, src - 1);
        else
        {
            const float* ch = block.getChannelPointer ((size_t) (src - 1));
            v = pos >= 0 ? ch[juce::jmin (pos, len - 1)] : *std::max_element (ch, ch + len);
        }
        return v * depthCurve->calcModDep ((float) dep);
    };

    const float sum = slot (src1, dep1) + slot (src2, dep2);
    constexpr float limit = 0.9999989867210388f;
    return std::isfinite (sum) ? (double) juce::jlimit (-limit, limit, sum) : 0.0;
}

VykSeqEngBase::VykSeqEngBase()
{
    random.setSeedRandomly();
}
