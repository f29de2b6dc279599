#pragma once

#include "core/DataModel.h"

// The parameter side every modulation data model shares: the ID list, and the store of
// a value by its list position. A non-finite value is owned but not stored.
template <typename T>
class ModParamModel
{
public:
    virtual ~ModParamModel() = default;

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
    void setParamVal (const juce::String& id, T value)
    {
        const int index = paramIDs.indexOf (id);
        if (index >= 0)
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
