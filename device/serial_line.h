#pragma once

#include <QString>
#include <cstdint>

// The serial line as the program uses it: every operation answers at once on
// a closed object, none of them ever reports an error, and bytes that came in
// stay queued until a receive takes them. The exchanges with the board talk
// to the line only through this; the program's line is BlockSerial.
class SerialLine {
  public:
    enum class Parity { None, Even, Odd };

    virtual ~SerialLine() = default;

    // Opens the device for reading and writing, with DTR and RTS on and the
    // device's pending input and output discarded. Refused while open; a
    // device that does not open (missing, not permitted, locked) leaves the
    // object closed.
    virtual void Connect(const QString& device) = 0;
    virtual void Config(int baud, int dataBits, Parity parity, int stopBits, bool softwareFlow,
                        bool hardwareFlow) = 0;
    virtual void SetDTR(bool on) = 0;
    virtual void SetRTS(bool on) = 0;
    // True as soon as the device accepts output; false after the time-out,
    // which passes in full on a closed object.
    virtual bool CanWrite(int timeoutMs) = 0;
    virtual void SendByte(std::uint8_t value) = 0;
    // The first queued byte, else the first to arrive within the time-out;
    // 0 when nothing comes.
    virtual std::uint8_t RecvByte(int timeoutMs) = 0;
    // Fills buffer[0..count) with queued bytes first; each wait for more is
    // limited to the time-out. Positions not reached keep their contents.
    // Returns how many bytes were stored.
    virtual int RecvBufferEx(std::uint8_t* buffer, int count, int timeoutMs) = 0;
    // Discards pending input and output, drops DTR and RTS, closes.
    virtual void CloseSocket() = 0;
    // True from a successful Connect until CloseSocket, also when the device
    // has gone away meanwhile.
    virtual bool InstanceActive() const = 0;
};
