#pragma once

#include <juce_core/juce_core.h>
#include <functional>
#include <unordered_map>

// Routes a parameter change to the data model that owns its ID. Models are offered
// IDs in registration order; the first model listing an ID owns it. The lookup is
// precomputed, so routing costs one hash lookup.
class VykParamRouter
{
public:
    using StoreFn = std::function<void (const juce::String& id, double value)>;

    // Registers a model with its ID list. IDs already owned by an earlier model stay
    // with that model.
    void addModel (const juce::StringArray& ids, StoreFn store)
    {
        const int model = (int) stores.size();
        stores.push_back (std::move (store));
        for (const auto& id : ids)
            owners.emplace (id, model);
    }

    // Stores the value into the owning model; false when no model owns the ID.
    bool route (const juce::String& id, double value) const
    {
        auto it = owners.find (id);
        if (it == owners.end())
            return false;
        stores[(size_t) it->second](id, value);
        return true;
    }

private:
    std::vector<StoreFn> stores;
    std::unordered_map<juce::String, int> owners;
};
