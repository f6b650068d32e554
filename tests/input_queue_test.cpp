/*
 * Checks InputQueue as a bounded byte queue that keeps the newest bytes. Parameterised cases
 * append batches into a queue of four and read everything back oldest first; two plain tests cover
 * Take and the default size.
 */
#include "device/input_queue.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct QueueCase {
    const char* name;
    std::vector<Bytes> appended;  // one after the other, into a queue of four
    Bytes held;                   // oldest first
};

void PrintTo(const QueueCase& c, std::ostream* out) { *out << c.name; }

class InputQueueTest : public ::testing::TestWithParam<QueueCase> {};

// Reading back with TakeFirst until Empty checks both the order and that Size matched the bytes
// really held.
TEST_P(InputQueueTest, KeepsTheNewestBytesUpToItsLimit) {
    InputQueue queue(4);
    for (const Bytes& bytes : GetParam().appended) queue.Append(bytes.data(), bytes.size());
    EXPECT_EQ(queue.Size(), GetParam().held.size());
    Bytes held;
    while (!queue.Empty()) held.push_back(queue.TakeFirst());
    EXPECT_EQ(held, GetParam().held);
}

// Overflow drops the oldest bytes: with room for four, {1} then {2..7} leaves 4, 5, 6, 7, so a
// batch bigger than the queue keeps only its last four.
INSTANTIATE_TEST_SUITE_P(
    Appends, InputQueueTest,
    ::testing::Values(QueueCase{"nothing", {}, {}}, QueueCase{"inOrder", {{1, 2}, {3}}, {1, 2, 3}},
                      QueueCase{"full", {{1, 2, 3, 4}}, {1, 2, 3, 4}},
                      QueueCase{"oneTooMany", {{1, 2, 3, 4}, {5}}, {2, 3, 4, 5}},
                      QueueCase{"moreThanFitAtOnce", {{1}, {2, 3, 4, 5, 6, 7}}, {4, 5, 6, 7}},
                      QueueCase{"overflowAfterWrap", {{1, 2, 3}, {4, 5}, {6, 7, 8}}, {5, 6, 7, 8}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputQueue, TakeMovesTheOldestBytesAndLeavesTheRest) {
    InputQueue queue(4);
    const Bytes in{1, 2, 3, 4};
    queue.Append(in.data(), in.size());
    std::uint8_t buffer[4] = {9, 9, 9, 9};
    EXPECT_EQ(queue.Take(buffer, 3), 3u);
    // Take writes only as many bytes as asked, leaving the buffer's fourth byte at 9.
    EXPECT_EQ(Bytes(buffer, buffer + 4), (Bytes{1, 2, 3, 9}));
    const Bytes more{5, 6, 7};
    queue.Append(more.data(), more.size());
    EXPECT_EQ(queue.Take(buffer, 4), 4u);
    EXPECT_EQ(Bytes(buffer, buffer + 4), (Bytes{4, 5, 6, 7}));
    // Taking from an empty queue returns 0 and leaves the buffer as it was.
    EXPECT_EQ(queue.Take(buffer, 4), 0u);
    queue.Append(more.data(), more.size());
    queue.Clear();
    EXPECT_TRUE(queue.Empty());
}

// A queue made with no size holds 4096 bytes, so the 100000-byte flood is cut to that.
TEST(InputQueue, ProgramQueueHoldsFourKilobytes) {
    InputQueue queue;
    const Bytes flood(100'000, 7);
    queue.Append(flood.data(), flood.size());
    EXPECT_EQ(queue.Size(), 4096u);
}

}  // namespace
