#include <gtest/gtest.h>
#include "core/TableHandover.h"
#include "support/BusyLock.h"
#include "support/RtHooks.h"

namespace
{
using Table = std::array<int, 4>;

int first (vykdata::TableHandover<Table>& h)
{
    return h.access ([] (const Table& t)
                     { return t[0]; });
}
} // namespace

// The audio side gives up on a busy lock without waiting, allocating or touching the
// table, and the mark stays for the next block; with the lock free it takes the table
// once.
TEST (TableHandover, AudioSideNeverWaitsAndRetriesOnTheNextBlock)
{
    vykdata::TableHandover<Table> h;
    EXPECT_FALSE (h.isNew());
    h.post ([] (Table& t)
            { t = { 1, 2, 3, 4 }; });
    EXPECT_TRUE (h.isNew());

    Table played { 9, 9, 9, 9 };
    auto takeInto = [&played] (const Table& t)
    { played = t; };
    {
        vyktest::BusyLock busy (h.getLock());
        vykrt::Counts c;
        {
            vykrt::ScopedCount scope (c);
            EXPECT_FALSE (h.tryTake (takeInto));
            EXPECT_FALSE (h.tryPost ([] (Table& t)
                                     { t[0] = -1; }));
            EXPECT_FALSE (h.tryAccess ([] (Table& t)
                                       { t[0] = -2; }));
        }
        EXPECT_EQ (c.allocations, 0);
        EXPECT_EQ (c.locks, 0);
        EXPECT_EQ (played[0], 9);
        EXPECT_TRUE (h.isNew());
    }
    EXPECT_EQ (first (h), 1);

    vykrt::Counts c;
    {
        vykrt::ScopedCount scope (c);
        EXPECT_TRUE (h.tryTake (takeInto));
        EXPECT_FALSE (h.tryTake (takeInto)); // nothing new any more
    }
    EXPECT_EQ (c.allocations, 0);
    EXPECT_EQ (c.locks, 0);
    EXPECT_EQ (played, (Table { 1, 2, 3, 4 }));
    EXPECT_FALSE (h.isNew());
}

// The other direction: the audio side publishes, the message thread takes what waits;
// reading or editing the table in place leaves the mark alone.
TEST (TableHandover, PublishedTableIsTakenOnceAndAccessKeepsTheMark)
{
    vykdata::TableHandover<Table> h { Table { 5, 0, 0, 0 }, true };
    EXPECT_TRUE (h.isNew());
    h.access ([] (Table& t)
              { t[1] = 6; });
    EXPECT_TRUE (h.isNew());
    h.clearMark();

    Table shown {};
    auto show = [&shown] (Table& t)
    { std::swap (shown, t); };
    EXPECT_FALSE (h.take (show));
    EXPECT_TRUE (h.tryPost ([] (Table& t)
                            { t[2] = 7; }));
    EXPECT_TRUE (h.take (show));
    EXPECT_EQ (shown, (Table { 5, 6, 7, 0 }));
    EXPECT_EQ (first (h), 0); // the display handed back its old table
    EXPECT_FALSE (h.take (show));
}
