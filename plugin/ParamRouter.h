#pragma once

#include <juce_core/juce_core.h>
#include <functional>
#include <memory>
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

    // Which model and position each table index goes to, and each model's table indices.
    // It depends only on the models' ID lists, so routers of models with the same lists
    // can share one, read-only.
    struct Table
    {
        struct Route
        {
            int model = -1, position = -1;
        };
        std::vector<Route> routes; // by table index
        std::vector<std::vector<int>> indices; // per model: table index of each list position
    };

    // Forgets every model; the table holds `numParams` entries, none routed.
    void reset (int numParams)
    {
        stores.clear();
        auto fresh = std::make_shared<Table>();
        fresh->routes.assign ((size_t) juce::jmax (0, numParams), Table::Route {});
        building = fresh;
        table = std::move (fresh);
    }

    // Registers a model with its ID list; `tableIndexOf` gives an ID's table index (or
    // -1). IDs already owned by an earlier model stay with that model. Returns the
    // model's number.
    int addModel (const juce::StringArray& ids, StoreFn store, const std::function<int (const juce::String&)>& tableIndexOf)
    {
        jassert (building != nullptr); // after reset(), not on a shared table
        const int model = (int) stores.size();
        stores.push_back (std::move (store));
        if (building == nullptr)
            return model;
        auto& modelIndices = building->indices.emplace_back();
        modelIndices.reserve ((size_t) ids.size());
        for (int pos = 0; pos < ids.size(); ++pos)
        {
            const int index = tableIndexOf (ids[pos]);
            modelIndices.push_back (index);
            if (juce::isPositiveAndBelow (index, (int) building->routes.size()) && building->routes[(size_t) index].model < 0)
                building->routes[(size_t) index] = { model, pos };
        }
        return model;
    }

    // The table built by reset() and addModel(), to share with routers of the same models.
    std::shared_ptr<const Table> sharedTable() const noexcept { return table; }

    // Routes by a table another router built; the models' stores are then added in the
    // same order with addStore().
    void useTable (std::shared_ptr<const Table> shared)
    {
        stores.clear();
        building.reset();
        table = std::move (shared);
    }

    // Registers the store of the next model of a shared table; returns the model's number.
    int addStore (StoreFn store)
    {
        stores.push_back (std::move (store));
        return (int) stores.size() - 1;
    }

    // Stores the value into the owning model; false when no model owns the index.
    bool route (int index, double value) const
    {
        if (table == nullptr || ! juce::isPositiveAndBelow (index, (int) table->routes.size()))
            return false;
        const auto r = table->routes[(size_t) index];
        if (! juce::isPositiveAndBelow (r.model, (int) stores.size()))
            return false;
        stores[(size_t) r.model](r.position, value);
        return true;
    }

    // The model that owns a table index, or -1.
    int ownerOf (int index) const noexcept
    {
        return table != nullptr && juce::isPositiveAndBelow (index, (int) table->routes.size())
                   ? table->routes[(size_t) index].model
                   : -1;
    }

    // The table index of a position in a model's ID list, or -1 when the table lacks it.
    int tableIndex (int model, int position) const noexcept
    {
        if (table == nullptr || ! juce::isPositiveAndBelow (model, (int) table->indices.size()))
            return -1;
        const auto& m = table->indices[(size_t) model];
        return juce::isPositiveAndBelow (position, (int) m.size()) ? m[(size_t) position] : -1;
    }

private:
    std::vector<StoreFn> stores;
    std::shared_ptr<const Table> table;
    std::shared_ptr<Table> building; // the table while reset() and addModel() build it
};
