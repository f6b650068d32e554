#pragma once

#include <cstddef>
#include <cstdint>

#include "device/input_queue.h"
#include "device/serial_line.h"

// A serial line whose received bytes wait in the program's bounded queue:
// every receive takes queued bytes first and waits for more only when the
// queue is empty.
class QueuedLine : public SerialLine {
  public:
    std::uint8_t RecvByte(int timeoutMs) final;
    int RecvBufferEx(std::uint8_t* buffer, int count, int timeoutMs) final;

    // How many received bytes wait for a receive.
    std::size_t QueuedBytes() const { return queue_.Size(); }

  protected:
    // Whether a device is there to receive from.
    virtual bool Receiving() = 0;
    // Moves the bytes that have arrived into the queue.
    virtual void TakeArrived() = 0;
    // Waits up to the time-out for the first byte to arrive, then moves what
    // has arrived into the queue; whether anything came.
    virtual bool WaitForInput(int timeoutMs) = 0;

    InputQueue& Queue() { return queue_; }

  private:
    InputQueue queue_;
};
