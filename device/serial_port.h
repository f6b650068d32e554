/*
 * BlockSerial runs the serial line on a QSerialPort. Connect checks other programs' lock files
 * before opening, and arriving bytes move into the bounded queue. A device that reports read
 * errors is let go, while the object stays connected until CloseSocket.
 */
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "device/queued_line.h"

class QSerialPort;

// The program's serial line, on a real device.
class BlockSerial final : public QueuedLine {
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
    void CloseSocket() override;
    bool InstanceActive() const override { return connected_; }

  private:
    bool Receiving() override { return LivePort() != nullptr; }
    void TakeArrived() override;
    bool WaitForInput(int timeoutMs) override;
    QSerialPort* LivePort();
    void DropVanishedDevice();

    std::unique_ptr<QSerialPort> port_;
    bool connected_ = false;
    // Set from the port's error signal; the next LivePort call closes the device.
    bool vanished_ = false;
};
