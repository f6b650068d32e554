/*
 * Drives the board protocol over the one shared serial object. The start-up probe creates the
 * object, tests four fixed devices and the converter, and leaves the converter open only when the
 * board answers the identify request. Each exchange sends one request byte, pauses a fixed time,
 * then reads with short time-outs, so the exchanges need a device already opened in SerialPort.
 */
#include "device/board_link.h"

#include "app/build_texts.h"
#include "device/line_pause.h"

namespace {

// 19200 baud, 8 data bits, no parity, one stop bit, and neither software nor hardware flow
// control.
void ApplyLineSettings() {
    SerialPort->Config(19200, 8, SerialLine::Parity::None, 1, false, false);
}

}  // namespace

bool IdentifyExchange() {
    for (int drained = 0; drained < 3; ++drained) SerialPort->RecvByte(2);
    SerialPort->SendByte(kIdentifyRequest);
    PauseMs(2);
    return SerialPort->RecvByte(2) == kIdentifyAnswer;
}

TSample MonitorSampleExchange() {
    SerialPort->SendByte(kSampleRequest);
    PauseMs(9);
    TSample sample{};
    for (std::uint8_t& channel : sample) channel = SerialPort->RecvByte(2);
    return sample;
}

void RecordingSampleExchange() {
    SerialPort->SendByte(kSampleRequest);
    PauseMs(10);
    SerialPort->RecvBufferEx(RxBuffer.data(), static_cast<int>(RxBuffer.size()), 18);
}

void OpenPortDevice() {
    // Connect is refused while the object is open, so the current device has to be closed first.
    if (!PortClosed) SerialPort->CloseSocket();
    SerialPort->Connect(PortDevice);
    ApplyLineSettings();
    SerialPort->SetDTR(true);
    SerialPort->SetRTS(true);
}

void ReleaseSerialPort() {
    if (!PortClosed && SerialPort) SerialPort->CloseSocket();
    SerialPort.reset();
}

void CloseConnectedPort() {
    if (SerialPort && SerialPort->InstanceActive()) SerialPort->CloseSocket();
}

void ProbeSerialPorts(ProbeView& view) {
    SerialPort = MakeSerialLine();
    for (int index = 0; index < 4; ++index) {
        try {
            PortDevice = DeviceNames.fixed[index];
            SerialPort->Connect(PortDevice);
            ApplyLineSettings();
            SerialPort->SetDTR(true);
            SerialPort->SetRTS(true);
            if (SerialPort->CanWrite(1000)) view.EnableComItem(index);
        } catch (...) {
            // A device that misbehaves must not keep the others untested.
        }
        // Closed after every attempt, since the next Connect would otherwise be refused.
        SerialPort->CloseSocket();
    }

    PortDevice = DeviceNames.converter;
    SerialPort->Connect(PortDevice);
    PauseMs(100);
    ApplyLineSettings();
    PauseMs(100);
    // A zero time-out makes this an immediate test, and a device that did not open answers false
    // at once.
    if (SerialPort->CanWrite(0)) {
        SerialPort->SetDTR(true);
        SerialPort->SetRTS(true);
        view.EnableConverterItem();
        view.ShowMessageBox(QString("WELCOME to Velmora\r\rSUCCESS: USB-SER-CONVTR FOUND"),
                            VersionText);
        view.OpenPortAndStart();
        if (IdentifyExchange()) {
            view.SetStatus(kBoardPresent);
            return;
        }
        view.SetStatus(kBoardAbsent);
    } else {
        view.ShowMessageBox(QString("WELCOME to Velmora\r\rno USB-SER-Converter found"),
                            VersionText);
    }
    SerialPort->CloseSocket();
    PortClosed = true;
}
