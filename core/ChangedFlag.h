#pragma once

#include <atomic>

// Clears a "changed" flag and says whether it was set. A flag that is clear costs a plain
// load, not the locked exchange: settings that did not change cost nothing per block. A
// flag set just after the load is taken in the next block, as if set after the exchange.
inline bool vykTakeFlag (std::atomic<bool>& flag) noexcept
{
    return flag.load (std::memory_order_relaxed) && flag.exchange (false, std::memory_order_acq_rel);
}
