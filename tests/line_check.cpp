/*
 * Records what the program does on the serial line, with a start and end time for each step.
 * LogTheLine makes each new line a LoggedLine that wraps the real one and adds an event to a
 * shared, mutex-guarded LineLog after each open, send or receive that leaves the line active.
 * MachineDelay later compares those events with a SimBoard's records. It tells whether a receive
 * that came back short gave up after a byte it should have seen was due, and if so explains why in
 * words.
 */
#include "tests/line_check.h"

#include <QCoreApplication>
#include <sstream>
#include <thread>

#include "device/link_state.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

// A byte due this much before a receive gave up should have been there.
constexpr auto kMargin = std::chrono::microseconds(500);

}  // namespace

void LineLog::Add(const LineEvent& event) {
    const std::lock_guard lock(mutex_);
    events_.push_back(event);
}

// Returns a copy taken under the lock, so the caller can read it while more events are added.
std::vector<LineEvent> LineLog::Events() const {
    const std::lock_guard lock(mutex_);
    return events_;
}

// Logs an Open only when this call made the line active, so a Connect on a line already open, or
// one that fails, adds no event.
void LoggedLine::Connect(const QString& device) {
    const bool wasOpen = line_.InstanceActive();
    const auto start = Clock::now();
    line_.Connect(device);
    if (!wasOpen && line_.InstanceActive())
        log_->Add({LineEvent::Kind::Open, start, Clock::now(), device, 0, 0});
}

void LoggedLine::SendByte(std::uint8_t value) {
    const auto start = Clock::now();
    line_.SendByte(value);
    if (line_.InstanceActive()) log_->Add({LineEvent::Kind::Send, start, Clock::now(), {}, 0, 0});
}

// A single-byte receive is logged as wanting 1 and getting 1 unless the value is 0, which is
// counted as nothing received.
std::uint8_t LoggedLine::RecvByte(int timeoutMs) {
    const auto start = Clock::now();
    const std::uint8_t value = line_.RecvByte(timeoutMs);
    if (line_.InstanceActive())
        log_->Add({LineEvent::Kind::Receive, start, Clock::now(), {}, 1, value != 0 ? 1 : 0});
    return value;
}

int LoggedLine::RecvBufferEx(std::uint8_t* buffer, int count, int timeoutMs) {
    const auto start = Clock::now();
    const int got = line_.RecvBufferEx(buffer, count, timeoutMs);
    if (line_.InstanceActive())
        log_->Add({LineEvent::Kind::Receive, start, Clock::now(), {}, count, got});
    return got;
}

// Every serial line made after this call logs into the same shared log, which the lambda keeps
// alive.
void LogTheLine(const std::shared_ptr<LineLog>& log) {
    MakeSerialLine = [log] { return std::make_unique<LoggedLine>(log); };
}

std::optional<std::string> MachineDelay(const LineLog& log, const SimBoard& board,
                                        Clock::time_point until) {
    const std::vector<LineEvent> events = log.Events();
    // The program's requests to this board, and its receives since the
    // board's device was last opened.
    std::vector<Clock::time_point> requests;
    std::vector<LineEvent> receives;
    Clock::time_point opened{};
    bool onBoard = false;
    // Events from until onwards are left out. Each Open of the board's device restarts the
    // receives, while requests keep accumulating across opens.
    for (const LineEvent& event : events) {
        if (event.start >= until) break;
        if (event.kind == LineEvent::Kind::Open) {
            onBoard = event.device == board.DevicePath();
            if (onBoard) {
                opened = event.end;
                receives.clear();
            }
        } else if (onBoard && event.kind == LineEvent::Kind::Send) {
            requests.push_back(event.start);
        } else if (onBoard) {
            receives.push_back(event);
        }
    }
    // Returns nothing when the last open was of another device and no receives of this board were
    // kept.
    if (!onBoard && receives.empty()) return std::nullopt;

    // Every request should reach the board within microseconds; one still
    // on its way is the machine's doing.
    if (!board.WaitForReceived(requests.size(), std::chrono::seconds(2)))
        return "a request sent " + std::to_string(Ms(Clock::now() - requests.back())) +
               " ms ago has not reached the board";
    const std::vector<Clock::time_point> reached = board.ReceivedTimes();
    // The board may have received earlier requests than the logged ones, so those are taken as the
    // last requests.size() it received; 7 received and 3 logged gives an offset of 4.
    const std::size_t firstOfThese = reached.size() - requests.size();

    // The bytes the program could see since the open, in the order it sees
    // them.
    std::vector<SimBoard::Sent> stream;
    for (const SimBoard::Sent& sent : board.SentBytes())
        if (sent.time >= opened) stream.push_back(sent);

    // Counts the bytes the receives have consumed, so stream[taken] is the byte a short receive
    // was waiting for.
    std::size_t taken = 0;
    for (const LineEvent& receive : receives) {
        taken += static_cast<std::size_t>(receive.got);
        // Full receives, and short ones with no byte left in the stream, are not judged.
        if (receive.got == receive.wanted || taken >= stream.size()) continue;
        const SimBoard::Sent& next = stream[taken];
        Clock::time_point due = next.time;
        std::ostringstream why;
        if (next.request >= 0) {
            const std::size_t index = static_cast<std::size_t>(next.request);
            // An answer to a request from before the logged ones cannot be timed against its send,
            // so it is skipped.
            if (index < firstOfThese) continue;
            const Clock::time_point sent = requests[index - firstOfThese];
            due = sent + next.delay;
            why << "the answer to a request was due " << next.delay.count()
                << " ms after it was sent; the request reached the board after "
                << Ms(reached[index] - sent) << " ms and the answer left " << Ms(next.time - due)
                << " ms late";
        } else {
            why << "a byte was sent unasked";
        }
        // The receive is blamed only when the byte was due more than the margin before it ended:
        // due at 10 ms and ended at 12 ms gives 10 < 11.5, reported as 2 ms.
        if (due >= receive.end - kMargin) continue;
        why << "; the receive gave up " << Ms(receive.end - due) << " ms after it was due";
        // Adds the board's side only when the byte was actually on the line before the receive
        // ended.
        if (next.time < receive.end - kMargin)
            why << ", " << Ms(receive.end - next.time)
                << " ms after the board had put it on the line";
        return why.str();
    }
    return std::nullopt;
}
