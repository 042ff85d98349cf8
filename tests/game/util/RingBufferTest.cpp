/*
 * Checks RingBuffer as a queue of fixed capacity that drops its oldest item when full and gives
 * items back from either end. Items() walks a buffer from oldest to newest without consuming it,
 * so contents can be compared between operations. The other tests cover the errors, the release of
 * held items and a walk over a buffer that shrinks on the way.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/util/RingBuffer.h"

namespace {

using game::RingBuffer;

std::vector<std::string> Items(const RingBuffer<std::string>& b) {
    std::vector<std::string> out;
    for (const auto& s : b) out.push_back(s);
    return out;
}

using V = std::vector<std::string>;

TEST(RingBufferTest, FullBufferOverwritesTheOldest) {
    RingBuffer<std::string> b(3);
    for (const char* s : {"A", "B", "C", "D"}) b.Enqueue(s);
    EXPECT_EQ(b.Count(), 3);
    EXPECT_EQ(Items(b), (V{"B", "C", "D"}));
    EXPECT_EQ(b.Dequeue(), "B");
    EXPECT_EQ(b[0], "C");
    EXPECT_EQ(b[1], "D");
    // The Dequeue left one slot free: E takes it, and F then pushes out C.
    b.Enqueue("E");
    b.Enqueue("F");
    EXPECT_EQ(Items(b), (V{"D", "E", "F"}));

    RingBuffer<std::string> one(1);
    one.Enqueue("A");
    one.Enqueue("B");
    EXPECT_EQ(Items(one), (V{"B"}));
    EXPECT_EQ(one.Capacity(), 1);
}

TEST(RingBufferTest, TakingTheNewest) {
    RingBuffer<std::string> b(3);
    b.Enqueue("A");
    b.Enqueue("B");
    EXPECT_EQ(b.DequeueTail(), "B");
    b.Enqueue("E");
    EXPECT_EQ(Items(b), (V{"A", "E"}));

    // Wrapping backwards from slot 0.
    RingBuffer<std::string> w(3);
    for (const char* s : {"A", "B", "C"}) w.Enqueue(s);
    EXPECT_EQ(w.DequeueTail(), "C");
    EXPECT_EQ(w.DequeueTail(), "B");
    EXPECT_EQ(Items(w), (V{"A"}));

    RingBuffer<std::string> c(3);
    for (const char* s : {"A", "B", "C"}) c.Enqueue(s);
    EXPECT_EQ(c.DequeueTailAndClear(), "C");
    EXPECT_EQ(c.Count(), 0);
    // Four items into a cleared buffer of three: X is lost, as it would be in a new buffer.
    c.Enqueue("X");
    c.Enqueue("Y");
    c.Enqueue("Z");
    c.Enqueue("W");
    EXPECT_EQ(Items(c), (V{"Y", "Z", "W"}));
}

TEST(RingBufferTest, ErrorsOnBadCapacityEmptyBufferAndBadIndex) {
    for (int capacity : {0, -3}) {
        // Caught by hand, since the message and the parameter name are checked too.
        try {
            RingBuffer<int> b(capacity);
            ADD_FAILURE() << capacity;
        } catch (const game::ArgumentError& e) {
            EXPECT_STREQ(e.what(), "Invalid capacity!");
            EXPECT_EQ(e.paramName(), "_capacity");
        }
    }
    RingBuffer<int> b(2);
    EXPECT_THROW(b.Dequeue(), game::ArgumentError);
    EXPECT_THROW(b.DequeueTail(), game::ArgumentError);
    EXPECT_THROW(b.DequeueTailAndClear(), game::ArgumentError);
    try {
        b.Dequeue();
    } catch (const game::ArgumentError& e) {
        EXPECT_STREQ(e.what(), "Buffer is empty!");
    }
    b.Enqueue(1);
    // The index is held against the count, not the capacity: with one item in two slots, 1 is
    // already out of range.
    EXPECT_THROW(b[1], std::out_of_range);
    EXPECT_THROW(b[-1], std::out_of_range);
    EXPECT_EQ(b[0], 1);
}

TEST(RingBufferTest, RemovedAndClearedItemsAreReleased) {
    auto item = std::make_shared<int>(1);
    RingBuffer<std::shared_ptr<int>> b(3);
    b.Enqueue(item);
    b.Enqueue(item);
    b.Enqueue(item);
    // The local pointer and three copies make 4. Taking one from each end leaves 2, and Clear
    // leaves 1. A slot that kept its old pointer would hold the count higher.
    EXPECT_EQ(item.use_count(), 4);
    b.Dequeue();
    b.DequeueTail();
    EXPECT_EQ(item.use_count(), 2);
    b.Clear();
    EXPECT_EQ(item.use_count(), 1);
    EXPECT_EQ(b.Count(), 0);
    b.Enqueue(item);
    b.Enqueue(item);
    (void)b.DequeueTailAndClear();
    // The returned copy was a temporary and is already gone.
    EXPECT_EQ(item.use_count(), 1);
}

TEST(RingBufferTest, EnumerationRereadsTheCount) {
    RingBuffer<int> b(4);
    // Six items into four slots leave 3, 4, 5, 6. Dropping the 6 while the walk is at 4 makes it
    // stop after 5; an end fixed at the start would go on to a fourth item.
    for (int i = 1; i <= 6; ++i) b.Enqueue(i);
    std::vector<int> seen;
    for (int v : b) {
        seen.push_back(v);
        if (v == 4) b.DequeueTail();  // the walk ends one item early
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 5}));
}

}  // namespace
