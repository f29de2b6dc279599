#pragma once

#include "core/DataModel.h"
#include "core/UnitParams.h"

// The parameter side every modulation data model shares: the ID list built from the
// model's declaration (Decl, see core/UnitParams.h), and the store of a value by its
// list position. A non-finite value is owned but not stored.
template <typename T, typename Decl>
class ModParamModel
{
public:
    virtual ~ModParamModel() = default;

    // Builds the ID list with the unit number unitIndex + 1 ("mod1_lfo_wave" for unit 0).
    // Units 1..4 take the declaration the process keeps for them.
    void createParamMap (int unitIndex = 0)
    {
        if (juce::isPositiveAndBelow (unitIndex, 4))
            paramIDs.assign (vykparams::declaredFor<Decl> (unitIndex + 1));
        else
            paramIDs.assign (Decl::declare (unitIndex + 1));
    }

    // Stores the value of an ID of this model and returns true; false for a foreign ID.
    bool isContain (const juce::String& id, T value)
    {
        const int index = paramIDs.indexOf (id);
        if (index < 0)
            return false;
        storeFinite (index, (double) value);
        return true;
    }

    // The same without the answer.
    void setParamVal (const juce::String& id, T value) { isContain (id, value); }

    // Stores the value at a list position of this model (the routing's form).
    void setParamAt (int index, T value)
    {
        if (juce::isPositiveAndBelow (index, paramIDs.size()))
            storeFinite (index, (double) value);
    }

    vykdata::ParamIdList paramIDs;

protected:
    // Stores a finite value at a list position of this model.
    virtual void storeAt (int index, double v) = 0;

private:
    void storeFinite (int index, double v)
    {
        if (std::isfinite (v))
            storeAt (index, v);
    }
};
