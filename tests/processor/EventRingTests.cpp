#include "processor/EventRing.h"

#include <gtest/gtest.h>

#include <vector>

TEST (EventRing, KeepsOrderDropsWhenFullAndDrainsOnlyWhatWasQueuedBefore)
{
    corvane::EventRing<int, 8> ring;
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE (ring.push (i)) << i;
    EXPECT_FALSE (ring.push (7)) << "one slot stays free";

    std::vector<int> seen;
    ring.drain ([&] (int event)
    {
        seen.push_back (event);
        if (event == 1)
        {
            EXPECT_TRUE (ring.push (100)); // queued during the drain, into the slot just read: waits for the next one
        }
    });
    EXPECT_EQ (seen, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6 }));

    seen.clear();
    ring.drain ([&] (int event) { seen.push_back (event); });
    EXPECT_EQ (seen, std::vector<int> { 100 });
}
