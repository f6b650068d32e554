#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "device/input_queue.h"
#include "device/serial_line.h"

class QSerialPort;

// The program's serial line, on a real device.
class BlockSerial final : public SerialLine {
  public:
    BlockSerial();
    ~BlockSerial() override;
    BlockSerial(const BlockSerial&) = delete;
    BlockSerial& operator=(const BlockSerial&) = delete;

    void Connect(const QString& device) override;
    void Config(int baud, int dataBits, Parity parity, int stopBits, bool softwareFlow,
                bool hardwareFlow) override;
    void SetDTR(bool on) override;
    void SetRTS(bool on) override;
    bool CanWrite(int timeoutMs) override;
    void SendByte(std::uint8_t value) override;
    std::uint8_t RecvByte(int timeoutMs) override;
    int RecvBufferEx(std::uint8_t* buffer, int count, int timeoutMs) override;
    void CloseSocket() override;
    bool InstanceActive() const override { return connected_; }

    // How many received bytes wait for a receive, in the program's own queue.
    std::size_t QueuedBytes() const { return queue_.Size(); }

  private:
    QSerialPort* LivePort();
    void TakeArrived();
    bool WaitForInput(int timeoutMs);
    void DropVanishedDevice();

    std::unique_ptr<QSerialPort> port_;
    InputQueue queue_;
    bool connected_ = false;
    bool vanished_ = false;
};
