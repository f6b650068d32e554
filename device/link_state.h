#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "device/serial_line.h"

// One sample of the board: the raw readings of channels 1 to 4, in the order
// the board sends them.
using TSample = std::array<std::uint8_t, 4>;

// The serial link's state. The program has one serial object, created by the
// start-up probe and kept until the window closes.
extern std::unique_ptr<SerialLine> SerialPort;
// Makes the serial object: the program's BlockSerial. Tests that reach the
// board through a stand-in put theirs here.
using SerialLineFactory = std::function<std::unique_ptr<SerialLine>()>;
extern SerialLineFactory MakeSerialLine;
// The device that the next open uses.
extern QString PortDevice;
// True until a device is opened and after the probe has let the converter
// go; an open that failed still counts as open here.
extern bool PortClosed;
// The recording exchange's receive buffer; never cleared, so a byte that
// does not arrive keeps the previous record's value.
extern TSample RxBuffer;

void ResetLinkState();

// The device names the program opens. Tests point them at pseudo-terminals;
// the program itself never changes them.
struct PortDeviceNames {
    std::array<QString, 4> fixed;  // COM1 to COM4
    QString converter;             // the USB-to-serial converter
};
extern PortDeviceNames DeviceNames;
PortDeviceNames StandardDeviceNames();
