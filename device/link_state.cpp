/*
 * Holds the serial link's shared globals and their starting values.
 */
#include "device/link_state.h"

#include "device/line_pause.h"
#include "device/serial_port.h"

namespace {

std::unique_ptr<SerialLine> MakeBlockSerial() { return std::make_unique<BlockSerial>(); }

}  // namespace

std::unique_ptr<SerialLine> SerialPort;
SerialLineFactory MakeSerialLine = MakeBlockSerial;
QString PortDevice;
bool PortClosed = true;
TSample RxBuffer{};

PortDeviceNames DeviceNames = StandardDeviceNames();

PortDeviceNames StandardDeviceNames() {
    return {{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"}, "/dev/ttyUSB0"};
}

// Puts every global, the serial factory and the pause function back to their starting values,
// destroying any serial object.
void ResetLinkState() {
    SerialPort.reset();
    MakeSerialLine = MakeBlockSerial;
    ResetLinePause();
    PortDevice.clear();
    PortClosed = true;
    RxBuffer = {};
}
