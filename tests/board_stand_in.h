#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "device/queued_line.h"

// The A/D board and the serial object in one process, for the tests whose
// subject is not the line itself. The line has a clock of its own, which
// moves only when the exchanges pause or a receive waits, and then at once:
// an answer that the board gives after 5 ms is there after a 9 ms pause and
// missing after a 2 ms one, whatever else the machine is doing.

// The line's time, from the moment the stand-ins were installed.
using LineTime = std::chrono::microseconds;

class LineClock {
  public:
    LineTime Now() const { return now_; }
    void Advance(LineTime duration) { now_ += duration; }
    void AdvanceTo(LineTime time) {
        if (time > now_) now_ = time;
    }
    void Reset() { now_ = LineTime{0}; }

  private:
    LineTime now_{0};
};

// Puts the stand-in serial object and the line's clock in place of the
// program's: the next serial object made is a StandInLine, and the
// exchanges' pauses move the line's clock. ResetProgramState takes them out.
void InstallBoardStandIns();
LineClock& TheLineClock();

class StandInLine;

// The board at the far end of one device. It answers every request at once,
// or after a delay it is given, in the order the requests came, and it can be
// told to misbehave in the ways a real board or line does.
class StandInBoard {
  public:
    explicit StandInBoard(QString device);
    ~StandInBoard();
    StandInBoard(const StandInBoard&) = delete;
    StandInBoard& operator=(const StandInBoard&) = delete;

    QString DevicePath() const { return device_; }

    // What the board answers to a sample request: four bytes normally, fewer
    // for a short answer, more for a surplus byte.
    void SetSampleAnswer(std::vector<std::uint8_t> bytes) { sampleAnswer_ = std::move(bytes); }
    void SetSample(std::uint8_t ch1, std::uint8_t ch2, std::uint8_t ch3, std::uint8_t ch4) {
        SetSampleAnswer({ch1, ch2, ch3, ch4});
    }
    void SetIdentifyAnswer(std::uint8_t answer) { identifyAnswer_ = answer; }
    // A silent board takes requests and answers nothing (unplugged, unpowered).
    void SetSilent(bool silent) { silent_ = silent; }
    void SetIdentifyDelay(std::chrono::milliseconds delay) { identifyDelay_ = delay; }
    void SetSampleDelay(std::chrono::milliseconds delay) { sampleDelay_ = delay; }

    // Bytes the board sends unasked, now, as if left over from earlier.
    void SendUnasked(const std::vector<std::uint8_t>& bytes);
    // The device goes away, as when a converter is pulled out: the open line
    // finds nothing more and the device no longer opens.
    void HangUp();

    // Every byte the host has sent so far.
    std::vector<std::uint8_t> Received() const { return received_; }
    // When each of them came, on the system's clock and on the line's.
    std::vector<std::chrono::steady_clock::time_point> ReceivedTimes() const {
        return receivedTimes_;
    }
    std::vector<LineTime> ReceivedLineTimes() const { return receivedLineTimes_; }
    // Runs the event loop until the host has sent count bytes, or the time
    // is up.
    bool WaitForReceived(std::size_t count, std::chrono::milliseconds timeout) const;
    void ClearReceived();

    // What the line looks like from the board's end.
    bool Open() const { return line_ != nullptr; }
    bool Dtr() const { return dtr_; }
    bool Rts() const { return rts_; }

  private:
    friend class StandInLine;

    bool Attach(StandInLine* line);
    void Detach();
    void Take(std::uint8_t request, LineTime now);
    void Answer(const std::vector<std::uint8_t>& bytes, std::chrono::milliseconds delay,
                LineTime now);

    QString device_;
    StandInLine* line_ = nullptr;
    bool hungUp_ = false;
    bool dtr_ = false;
    bool rts_ = false;
    // A board answers one request after the other.
    LineTime busyUntil_{0};

    std::vector<std::uint8_t> sampleAnswer_{0, 0, 0, 0};
    std::uint8_t identifyAnswer_ = 0xDE;
    bool silent_ = false;
    std::chrono::milliseconds identifyDelay_{0};
    std::chrono::milliseconds sampleDelay_{0};

    std::vector<std::uint8_t> received_;
    std::vector<std::chrono::steady_clock::time_point> receivedTimes_;
    std::vector<LineTime> receivedLineTimes_;
};

// The program's serial object, talking to the stand-in board of the device
// it opens. It receives as the program's own line does, through the bounded
// input queue.
class StandInLine final : public QueuedLine {
  public:
    StandInLine() = default;
    ~StandInLine() override;
    StandInLine(const StandInLine&) = delete;
    StandInLine& operator=(const StandInLine&) = delete;

    void Connect(const QString& device) override;
    void Config(int baud, int dataBits, Parity parity, int stopBits, bool softwareFlow,
                bool hardwareFlow) override;
    void SetDTR(bool on) override;
    void SetRTS(bool on) override;
    bool CanWrite(int timeoutMs) override;
    void SendByte(std::uint8_t value) override;
    void CloseSocket() override;
    bool InstanceActive() const override { return connected_; }

  private:
    friend class StandInBoard;

    bool Receiving() override { return board_ != nullptr; }
    void TakeArrived() override;
    bool WaitForInput(int timeoutMs) override;
    // Bytes on their way from the board, each with the time it arrives.
    void Arrive(LineTime at, const std::vector<std::uint8_t>& bytes);
    void DeviceGone();

    StandInBoard* board_ = nullptr;
    bool connected_ = false;
    std::deque<std::pair<LineTime, std::uint8_t>> onTheWay_;
};
