/*
 * Both receives drain the queue before waiting, and stop with what they have once the device is
 * gone or a wait brings nothing.
 */
#include "device/queued_line.h"

std::uint8_t QueuedLine::RecvByte(int timeoutMs) {
    if (!Receiving()) return 0;
    TakeArrived();
    if (queue_.Empty() && !WaitForInput(timeoutMs)) return 0;
    return queue_.TakeFirst();
}

int QueuedLine::RecvBufferEx(std::uint8_t* buffer, int count, int timeoutMs) {
    int received = 0;
    while (received < count && Receiving()) {
        TakeArrived();
        if (queue_.Empty() && !WaitForInput(timeoutMs)) break;
        // Each round waits at most one time-out.
        received += static_cast<int>(
            queue_.Take(buffer + received, static_cast<std::size_t>(count - received)));
    }
    return received;
}
