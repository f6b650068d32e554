/*
 * A fixed ring buffer: head_ marks the oldest byte and size_ the count, so an append that
 * overflows drops the oldest bytes by moving head_.
 */
#include "device/input_queue.h"

#include <algorithm>

InputQueue::InputQueue(std::size_t limit) : ring_(limit) {}

void InputQueue::Append(const std::uint8_t* bytes, std::size_t count) {
    const std::size_t limit = ring_.size();
    if (count >= limit) {
        // Only the newest bytes fit.
        bytes += count - limit;
        count = limit;
    }
    // With limit 4096, size 4000 and 200 new bytes, 104 old bytes are dropped and the queue ends
    // full.
    const std::size_t overflow = size_ + count > limit ? size_ + count - limit : 0;
    head_ = (head_ + overflow) % limit;
    size_ -= overflow;
    for (std::size_t i = 0; i < count; ++i) ring_[(head_ + size_ + i) % limit] = bytes[i];
    size_ += count;
}

std::uint8_t InputQueue::TakeFirst() {
    const std::uint8_t first = ring_[head_];
    head_ = (head_ + 1) % ring_.size();
    --size_;
    return first;
}

std::size_t InputQueue::Take(std::uint8_t* buffer, std::size_t count) {
    const std::size_t taken = std::min(count, size_);
    for (std::size_t i = 0; i < taken; ++i) buffer[i] = TakeFirst();
    return taken;
}

// The contents stay in the ring; only the indices reset.
void InputQueue::Clear() {
    head_ = 0;
    size_ = 0;
}
