#pragma once

#include <QString>
#include <cstdint>
#include <memory>

class QSerialPort;

// The serial line as the program uses it: every operation answers at once on
// a closed object, none of them ever reports an error, and bytes that came in
// stay queued until a receive takes them.
class BlockSerial {
  public:
    enum class Parity { None, Even, Odd };

    BlockSerial();
    ~BlockSerial();
    BlockSerial(const BlockSerial&) = delete;
    BlockSerial& operator=(const BlockSerial&) = delete;

    // Opens the device for reading and writing, with DTR and RTS on and the
    // device's pending input and output discarded. Refused while open; a
    // device that does not open (missing, not permitted, locked) leaves the
    // object closed.
    void Connect(const QString& device);
    void Config(int baud, int dataBits, Parity parity, int stopBits, bool softwareFlow,
                bool hardwareFlow);
    void SetDTR(bool on);
    void SetRTS(bool on);
    // True as soon as the device accepts output; false after the time-out,
    // which passes in full on a closed object.
    bool CanWrite(int timeoutMs);
    void SendByte(std::uint8_t value);
    // The first queued byte, else the first to arrive within the time-out;
    // 0 when nothing comes.
    std::uint8_t RecvByte(int timeoutMs);
    // Fills buffer[0..count) with queued bytes first; each wait for more is
    // limited to the time-out. Positions not reached keep their contents.
    // Returns how many bytes were stored.
    int RecvBufferEx(std::uint8_t* buffer, int count, int timeoutMs);
    // Discards pending input and output, drops DTR and RTS, closes.
    void CloseSocket();
    // True from a successful Connect until CloseSocket, also when the device
    // has gone away meanwhile.
    bool InstanceActive() const { return connected_; }

  private:
    QSerialPort* LivePort();
    bool WaitForInput(int timeoutMs);
    void DropVanishedDevice();

    std::unique_ptr<QSerialPort> port_;
    bool connected_ = false;
    bool vanished_ = false;
};
