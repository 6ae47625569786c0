// The bounded event queue: order, and what gives way when it is full.
#include <gtest/gtest.h>
#include <vector>
#include "eventqueue.h"

using hidport::EventQueue;

namespace {

ZiHvtEvent Make(uint32_t type, int32_t tag) {
    ZiHvtEvent e{};
    e.type = type;
    e.u.motion.tx = tag;
    e.u.payload[5000] = (uint8_t)tag;  // the whole record travels, not only the motion part
    return e;
}

std::vector<std::pair<uint32_t, int32_t>> Drain(EventQueue& q) {
    std::vector<std::pair<uint32_t, int32_t>> out;
    ZiHvtEvent e;
    while (q.Pop(&e)) {
        EXPECT_EQ(e.u.payload[5000], (uint8_t)e.u.motion.tx);
        out.emplace_back(e.type, e.u.motion.tx);
    }
    return out;
}

TEST(EventQueue, FirstInFirstOut) {
    EventQueue q(8);
    ZiHvtEvent e;
    EXPECT_FALSE(q.Pop(&e));
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(q.Push(Make(i % 2 ? ZI_EVENT_MOTION : ZI_EVENT_BUTTON, i)));
    EXPECT_EQ(q.Size(), 5u);
    auto got = Drain(q);
    ASSERT_EQ(got.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(got[i].second, i + 1);
    EXPECT_EQ(q.Size(), 0u);
}

TEST(EventQueue, FullQueueReplacesTheOldestMotion) {
    EventQueue q(4);
    q.Push(Make(ZI_EVENT_BUTTON, 1));
    q.Push(Make(ZI_EVENT_MOTION, 2));
    q.Push(Make(ZI_EVENT_ZERO, 3));
    q.Push(Make(ZI_EVENT_MOTION, 4));
    EXPECT_TRUE(q.Push(Make(ZI_EVENT_MOTION, 5)));  // motion 2 gives way
    EXPECT_TRUE(q.Push(Make(ZI_EVENT_COMBO, 6)));   // motion 4 gives way
    EXPECT_EQ(q.Dropped(), 2u);
    auto got = Drain(q);
    std::vector<std::pair<uint32_t, int32_t>> expected = {
        {ZI_EVENT_BUTTON, 1}, {ZI_EVENT_ZERO, 3}, {ZI_EVENT_MOTION, 5}, {ZI_EVENT_COMBO, 6}};
    EXPECT_EQ(got, expected);
}

TEST(EventQueue, ButtonZeroAndOrientationAreNeverDropped) {
    EventQueue q(3);
    for (int i = 0; i < 3; ++i) q.Push(Make(ZI_EVENT_MOTION, i));
    // Past the bound, events that must not be lost are still appended.
    EXPECT_TRUE(q.Push(Make(ZI_EVENT_BUTTON, 10)));
    EXPECT_TRUE(q.Push(Make(ZI_EVENT_ZERO, 11)));
    EXPECT_TRUE(q.Push(Make(ZI_EVENT_ORIENTATION, 12)));
    EXPECT_EQ(q.Size(), 6u);
    // A motion then replaces the oldest motion; with no motion left it is the one dropped.
    EventQueue full(2);
    full.Push(Make(ZI_EVENT_BUTTON, 1));
    full.Push(Make(ZI_EVENT_ZERO, 2));
    EXPECT_FALSE(full.Push(Make(ZI_EVENT_MOTION, 3)));
    auto got = Drain(full);
    std::vector<std::pair<uint32_t, int32_t>> expected = {{ZI_EVENT_BUTTON, 1}, {ZI_EVENT_ZERO, 2}};
    EXPECT_EQ(got, expected);
}

TEST(EventQueue, LongMotionBurstKeepsTheLatest) {
    EventQueue q(EventQueue::kDefaultCapacity);
    q.Push(Make(ZI_EVENT_BUTTON, 0));
    for (int i = 1; i <= 5000; ++i) q.Push(Make(ZI_EVENT_MOTION, i));
    q.Push(Make(ZI_EVENT_ZERO, 9999));
    EXPECT_EQ(q.Size(), EventQueue::kDefaultCapacity + 1);
    auto got = Drain(q);
    EXPECT_EQ(got.front(), std::make_pair((uint32_t)ZI_EVENT_BUTTON, 0));
    EXPECT_EQ(got.back(), std::make_pair((uint32_t)ZI_EVENT_ZERO, 9999));
    EXPECT_EQ(got[got.size() - 2].second, 5000);
    for (size_t i = 2; i + 1 < got.size(); ++i) EXPECT_EQ(got[i].second, got[i - 1].second + 1);
}

// A queue that has run for a while (its blocks reused, its start moved round) keeps the
// same order and gives way the same as a fresh one, also while it grows.
TEST(EventQueue, RunningQueueKeepsOrderAcrossReuseAndGrowth) {
    EventQueue q(100);
    ZiHvtEvent e;
    for (int i = 0; i < 1000; ++i) {
        q.Push(Make(ZI_EVENT_MOTION, i));
        ASSERT_TRUE(q.Pop(&e));
        ASSERT_EQ(e.u.motion.tx, i);
    }
    // Full with motion after a button: the oldest motion gives way wherever it lies.
    q.Push(Make(ZI_EVENT_BUTTON, -1));
    for (int i = 0; i < 99; ++i) q.Push(Make(ZI_EVENT_MOTION, i));
    EXPECT_TRUE(q.Push(Make(ZI_EVENT_MOTION, 99)));
    for (int i = 0; i < 150; ++i) q.Push(Make(ZI_EVENT_ZERO, 1000 + i));   // never dropped: the queue grows
    auto got = Drain(q);
    ASSERT_EQ(got.size(), 250u);
    EXPECT_EQ(got[0], std::make_pair((uint32_t)ZI_EVENT_BUTTON, -1));
    for (int i = 1; i < 100; ++i) EXPECT_EQ(got[i], std::make_pair((uint32_t)ZI_EVENT_MOTION, i)) << i;
    for (int i = 0; i < 150; ++i) EXPECT_EQ(got[100 + i], std::make_pair((uint32_t)ZI_EVENT_ZERO, 1000 + i));
    EXPECT_EQ(q.Size(), 0u);
}

}  // namespace
