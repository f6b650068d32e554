#include "device/link_state.h"

std::unique_ptr<BlockSerial> SerialPort;
QString PortDevice;
bool PortClosed = true;
TSample RxBuffer{};

PortDeviceNames DeviceNames = StandardDeviceNames();

PortDeviceNames StandardDeviceNames() {
    return {{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"}, "/dev/ttyUSB0"};
}

void ResetLinkState() {
    SerialPort.reset();
    PortDevice.clear();
    PortClosed = true;
    RxBuffer = {};
}
