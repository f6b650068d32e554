#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Bytes that came in from the line and that no receive has taken yet. A
// device that sends unasked (a board with faulty firmware, a wrong device on
// the converter) must not make it grow without end: like a serial line's own
// input buffer it holds a few kilobytes, and when more come the oldest go.
class InputQueue {
  public:
    static constexpr std::size_t kLimit = 4096;

    explicit InputQueue(std::size_t limit = kLimit);

    void Append(const std::uint8_t* bytes, std::size_t count);
    bool Empty() const { return size_ == 0; }
    std::size_t Size() const { return size_; }
    // The oldest byte; the queue must not be empty.
    std::uint8_t TakeFirst();
    // Moves up to count of the oldest bytes into buffer; returns how many.
    std::size_t Take(std::uint8_t* buffer, std::size_t count);
    void Clear();

  private:
    std::vector<std::uint8_t> ring_;
    std::size_t head_ = 0;
    std::size_t size_ = 0;
};
