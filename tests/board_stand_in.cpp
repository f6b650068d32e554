/*
 * Simulates the serial line and the board at its far end on a virtual clock, so exchanges can be
 * timed exactly without hardware. Each StandInBoard registers itself by device path in a
 * process-wide list. A StandInLine connects by looking the path up and hands each sent byte to the
 * board's Take. The board schedules its answers back through Arrive, and the bytes wait in
 * onTheWay_ until WaitForInput advances the clock and queues those that are due.
 * InstallBoardStandIns must run before the serial object is made.
 */
#include "tests/board_stand_in.h"

#include <algorithm>
#include <memory>

#include "device/line_pause.h"
#include "device/link_state.h"
#include "tests/event_wait.h"

namespace {

std::vector<StandInBoard*>& Boards() {
    static std::vector<StandInBoard*> boards;
    return boards;
}

// Searches from the newest board, so a later board registered at the same path shadows an earlier
// one.
StandInBoard* BoardAt(const QString& device) {
    for (auto board = Boards().rbegin(); board != Boards().rend(); ++board)
        if ((*board)->DevicePath() == device) return *board;
    return nullptr;
}

}  // namespace

LineClock& TheLineClock() {
    static LineClock clock;
    return clock;
}

void InstallBoardStandIns() {
    // The clock is reset and both the line factory and the pause are replaced, so pauses advance
    // virtual time instead of sleeping.
    TheLineClock().Reset();
    MakeSerialLine = [] { return std::make_unique<StandInLine>(); };
    LinePause = [](std::chrono::milliseconds duration) { TheLineClock().Advance(duration); };
}

StandInBoard::StandInBoard(QString device) : device_(std::move(device)) {
    Boards().push_back(this);
}

StandInBoard::~StandInBoard() {
    // The attached line is told the device is gone, so it does not keep a pointer to a destroyed
    // board.
    if (line_) line_->DeviceGone();
    Boards().erase(std::remove(Boards().begin(), Boards().end(), this), Boards().end());
}

void StandInBoard::SendUnasked(const std::vector<std::uint8_t>& bytes) {
    // Unasked bytes are stamped with the current time and do not wait behind busyUntil_.
    if (line_) line_->Arrive(TheLineClock().Now(), bytes);
}

void StandInBoard::HangUp() {
    // The hang-up is permanent: Attach refuses every later connect.
    hungUp_ = true;
    if (line_) line_->DeviceGone();
}

bool StandInBoard::WaitForReceived(std::size_t count, std::chrono::milliseconds timeout) const {
    // This wait runs on real time through the event loop, not on the line clock.
    return WaitFor([&] { return received_.size() >= count; }, static_cast<int>(timeout.count()));
}

void StandInBoard::ClearReceived() {
    received_.clear();
    receivedTimes_.clear();
    receivedLineTimes_.clear();
}

bool StandInBoard::Attach(StandInLine* line) {
    // A board takes one line at a time and none after a hang-up.
    if (hungUp_ || line_) return false;
    line_ = line;
    return true;
}

void StandInBoard::Detach() {
    line_ = nullptr;
    dtr_ = false;
    rts_ = false;
}

void StandInBoard::Take(std::uint8_t request, LineTime now) {
    received_.push_back(request);
    // Both the real and the line time are kept: the window tests compare real gaps, and the
    // exchange tests compare line times.
    receivedTimes_.push_back(std::chrono::steady_clock::now());
    receivedLineTimes_.push_back(now);
    // A silent board still records requests; request bytes other than 0x6F and 0x00 get no answer.
    if (silent_) return;
    if (request == 0x6F) {
        Answer({identifyAnswer_}, identifyDelay_, now);
    } else if (request == 0x00) {
        Answer(sampleAnswer_, sampleDelay_, now);
    }
}

void StandInBoard::Answer(const std::vector<std::uint8_t>& bytes, std::chrono::milliseconds delay,
                          LineTime now) {
    if (bytes.empty() || !line_) return;
    // Answers queue behind one another. A request at 10 ms with a 12 ms delay lands at 22. A
    // request at 12 ms with no delay then lands at max(12, 22) = 22, right after the first.
    const LineTime at = std::max(now, busyUntil_) + delay;
    busyUntil_ = at;
    line_->Arrive(at, bytes);
}

StandInLine::~StandInLine() { CloseSocket(); }

void StandInLine::Connect(const QString& device) {
    if (connected_) return;
    StandInBoard* const board = BoardAt(device);
    if (!board || !board->Attach(this)) return;
    board_ = board;
    connected_ = true;
    onTheWay_.clear();
    Queue().Clear();
    board_->dtr_ = true;
    board_->rts_ = true;
}

void StandInLine::Config(int, int, Parity, int, bool, bool) {}

void StandInLine::SetDTR(bool on) {
    if (board_) board_->dtr_ = on;
}

void StandInLine::SetRTS(bool on) {
    if (board_) board_->rts_ = on;
}

bool StandInLine::CanWrite(int timeoutMs) {
    if (board_) return true;
    // Without a board the write check costs its full time-out on the line clock, as a real wait
    // would.
    TheLineClock().Advance(std::chrono::milliseconds(timeoutMs));
    return false;
}

void StandInLine::SendByte(std::uint8_t value) {
    if (board_) board_->Take(value, TheLineClock().Now());
}

void StandInLine::CloseSocket() {
    if (board_) board_->Detach();
    board_ = nullptr;
    connected_ = false;
    onTheWay_.clear();
    Queue().Clear();
}

// Bytes arrive in the order of their times; those of one time in the order
// they were sent.
void StandInLine::Arrive(LineTime at, const std::vector<std::uint8_t>& bytes) {
    // upper_bound places the new bytes after every byte due at the same time or earlier. Stepping
    // past each inserted byte keeps the bytes of one call in their order.
    auto place =
        std::upper_bound(onTheWay_.begin(), onTheWay_.end(), at,
                         [](LineTime time, const auto& byte) { return time < byte.first; });
    for (const std::uint8_t byte : bytes) place = std::next(onTheWay_.emplace(place, at, byte));
}

// As on a real line that went away, the object stays connected until the
// program closes it, and finds nothing.
void StandInLine::DeviceGone() {
    if (board_) board_->Detach();
    board_ = nullptr;
    onTheWay_.clear();
    Queue().Clear();
}

void StandInLine::TakeArrived() {
    const LineTime now = TheLineClock().Now();
    // Only bytes whose time has come move into the queue; later ones stay on their way.
    while (!onTheWay_.empty() && onTheWay_.front().first <= now) {
        const std::uint8_t byte = onTheWay_.front().second;
        Queue().Append(&byte, 1);
        onTheWay_.pop_front();
    }
}

// Waits until the first byte on its way arrives, or the time-out passes.
bool StandInLine::WaitForInput(int timeoutMs) {
    LineClock& clock = TheLineClock();
    const LineTime deadline = clock.Now() + std::chrono::milliseconds(timeoutMs);
    // When nothing is due by the deadline, the clock jumps there and the time-out costs exactly
    // its length. With now at 9, a 2 ms time-out and a byte at 12, the clock ends at 11 and the
    // call returns false.
    if (onTheWay_.empty() || onTheWay_.front().first > deadline) {
        clock.AdvanceTo(deadline);
        return false;
    }
    // Otherwise the clock stops at the first byte's time, and every byte due by then is taken
    // together.
    clock.AdvanceTo(onTheWay_.front().first);
    TakeArrived();
    return true;
}
