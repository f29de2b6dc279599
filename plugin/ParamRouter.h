#pragma once

#include <juce_core/juce_core.h>
#include <functional>
#include <vector>

// Routes a parameter change to the data model that owns its ID, by the parameter's
// index in the host-parameter table. The table is built once, when the models are
// registered: every table index learns its model and its position in that model's ID
// list, so a change costs no string lookup. Models are offered IDs in registration
// order; the first model listing an ID owns it.
class VykParamRouter
{
public:
    // Stores a value at a position of the model's ID list.
    using StoreFn = std::function<void (int position, double value)>;

    // Forgets every model; the table holds `numParams` entries, none routed.
    void reset (int numParams)
    {
        stores.clear();
        routes.assign ((size_t) juce::jmax (0, numParams), Route {});
        indices.clear();
    }

    // Registers a model with its ID list; `tableIndexOf` gives an ID's table index (or
    // -1). IDs already owned by an earlier model stay with that model. Returns the
    // model's number.
    int addModel (const juce::StringArray& ids, StoreFn store, const std::function<int (const juce::String&)>& tableIndexOf)
    {
        const int model = (int) stores.size();
        stores.push_back (std::move (store));
        auto& modelIndices = indices.emplace_back();
        for (int pos = 0; pos < ids.size(); ++pos)
        {
            const int index = tableIndexOf (ids[pos]);
            modelIndices.push_back (index);
            if (juce::isPositiveAndBelow (index, (int) routes.size()) && routes[(size_t) index].model < 0)
                routes[(size_t) index] = { model, pos };
        }
        return model;
    }

    // Stores the value into the owning model; false when no model owns the index.
    bool route (int index, double value) const
    {
        if (! juce::isPositiveAndBelow (index, (int) routes.size()))
            return false;
        const auto r = routes[(size_t) index];
        if (r.model < 0)
            return false;
        stores[(size_t) r.model](r.position, value);
        return true;
    }

    // The model that owns a table index, or -1.
    int ownerOf (int index) const noexcept
    {
        return juce::isPositiveAndBelow (index, (int) routes.size()) ? routes[(size_t) index].model : -1;
    }

    // The table index of a position in a model's ID list, or -1 when the table lacks it.
    int tableIndex (int model, int position) const noexcept
    {
        if (! juce::isPositiveAndBelow (model, (int) indices.size()))
            return -1;
        const auto& m = indices[(size_t) model];
        return juce::isPositiveAndBelow (position, (int) m.size()) ? m[(size_t) position] : -1;
    }

private:
    struct Route
    {
        int model = -1, position = -1;
    };
    std::vector<StoreFn> stores;
    std::vector<Route> routes; // by table index
    std::vector<std::vector<int>> indices; // per model: table index of each list position
};
