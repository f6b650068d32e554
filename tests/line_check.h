#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device/serial_port.h"
#include "tests/sim_board.h"

// The tests of the line itself run the program's own serial object against
// the simulated board on a pseudo-terminal. On a busy machine the kernel may
// hold a byte back on its way across, longer than the exchanges' windows of
// a few milliseconds; such a test then says nothing of the program. The
// program's serial object is wrapped so that its requests and receives are
// written down, and together with the board's own record this tells a miss
// the machine caused from one the program caused.

// What the program did on the line, in order.
struct LineEvent {
    enum class Kind { Open, Send, Receive };
    Kind kind;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point end;
    QString device;  // for Open
    int wanted = 0;  // bytes a receive asked for
    int got = 0;     // bytes it took
};

class LineLog {
  public:
    void Add(const LineEvent& event);
    std::vector<LineEvent> Events() const;

  private:
    mutable std::mutex mutex_;
    std::vector<LineEvent> events_;
};

// BlockSerial, with every open, request and receive written to the log. The
// boards of these tests send no zero byte, so a single-byte receive that
// gives 0 is one that found nothing.
class LoggedLine final : public SerialLine {
  public:
    explicit LoggedLine(std::shared_ptr<LineLog> log) : log_(std::move(log)) {}

    void Connect(const QString& device) override;
    void Config(int baud, int dataBits, Parity parity, int stopBits, bool softwareFlow,
                bool hardwareFlow) override {
        line_.Config(baud, dataBits, parity, stopBits, softwareFlow, hardwareFlow);
    }
    void SetDTR(bool on) override { line_.SetDTR(on); }
    void SetRTS(bool on) override { line_.SetRTS(on); }
    bool CanWrite(int timeoutMs) override { return line_.CanWrite(timeoutMs); }
    void SendByte(std::uint8_t value) override;
    std::uint8_t RecvByte(int timeoutMs) override;
    int RecvBufferEx(std::uint8_t* buffer, int count, int timeoutMs) override;
    void CloseSocket() override { line_.CloseSocket(); }
    bool InstanceActive() const override { return line_.InstanceActive(); }

    const BlockSerial& Line() const { return line_; }

  private:
    std::shared_ptr<LineLog> log_;
    BlockSerial line_;
};

// Makes the program's next serial objects LoggedLines writing to log.
void LogTheLine(const std::shared_ptr<LineLog>& log);

// Why a receive of the program found nothing although, but for the machine,
// a byte of the board's would have been there: a request that reached the
// board late, a board thread that ran late, or a byte held back on its way
// to the program. Looks at the receives on the board's device since it was
// last opened, up to the given time (a board that hangs up takes no more
// requests). Nothing when every miss, if any, was the program's own.
std::optional<std::string> MachineDelay(
    const LineLog& log, const SimBoard& board,
    std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max());

// Ends the test as skipped, with the measured delay, when the machine made a
// receive miss a byte; call it after the program's exchanges and before the
// checks of what they found.
#define SKIP_IF_THE_MACHINE_DELAYED(...)                                           \
    if (const std::optional<std::string> delay = MachineDelay(__VA_ARGS__); delay) \
    GTEST_SKIP() << "the machine, not the program, missed a window: " << *delay
