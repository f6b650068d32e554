#include "device/serial_port.h"

#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <QSerialPort>
#include <chrono>
#include <thread>

#include "device/device_lock.h"

namespace {

// USB converters otherwise hold received bytes for up to 16 ms, longer than
// the answer windows of the board's exchanges. Devices without the setting
// (pseudo-terminals among them) simply refuse it.
void AskForLowLatency(int fd) {
    serial_struct settings{};
    if (::ioctl(fd, TIOCGSERIAL, &settings) != 0) return;
    settings.flags |= ASYNC_LOW_LATENCY;
    ::ioctl(fd, TIOCSSERIAL, &settings);
}

QSerialPort::DataBits ToDataBits(int bits) {
    switch (bits) {
        case 5:
            return QSerialPort::Data5;
        case 6:
            return QSerialPort::Data6;
        case 7:
            return QSerialPort::Data7;
        default:
            return QSerialPort::Data8;
    }
}

QSerialPort::Parity ToParity(SerialLine::Parity parity) {
    switch (parity) {
        case SerialLine::Parity::Even:
            return QSerialPort::EvenParity;
        case SerialLine::Parity::Odd:
            return QSerialPort::OddParity;
        default:
            return QSerialPort::NoParity;
    }
}

}  // namespace

BlockSerial::BlockSerial() = default;

BlockSerial::~BlockSerial() { CloseSocket(); }

void BlockSerial::Connect(const QString& device) {
    if (connected_) return;
    // Qt's own lock check takes the usual lock of other serial programs for a
    // stale one, deletes it and opens the device under them.
    if (DeviceHeldByOther(device)) return;
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(device);
    if (!port->open(QIODevice::ReadWrite)) return;
    // A device that went away (converter pulled out, terminal hung up) keeps
    // reporting read errors; left open it would keep the event loop busy.
    QObject::connect(port.get(), &QSerialPort::errorOccurred, port.get(),
                     [this](QSerialPort::SerialPortError error) {
                         if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
                             return;
                         vanished_ = true;
                         QMetaObject::invokeMethod(
                             port_.get(), [this] { DropVanishedDevice(); }, Qt::QueuedConnection);
                     });
    // Qt would keep whatever comes in for as long as nobody reads it; the
    // bytes move on into the bounded queue as soon as they are there.
    QObject::connect(port.get(), &QIODevice::readyRead, port.get(), [this] { TakeArrived(); });
    port_ = std::move(port);
    Queue().Clear();
    connected_ = true;
    vanished_ = false;
    AskForLowLatency(port_->handle());
    port_->setDataTerminalReady(true);
    port_->setRequestToSend(true);
    port_->clear(QSerialPort::AllDirections);
}

void BlockSerial::Config(int baud, int dataBits, Parity parity, int stopBits, bool softwareFlow,
                         bool hardwareFlow) {
    QSerialPort* port = LivePort();
    if (!port) return;
    port->setBaudRate(baud);
    port->setDataBits(ToDataBits(dataBits));
    port->setParity(ToParity(parity));
    port->setStopBits(stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    port->setFlowControl(hardwareFlow   ? QSerialPort::HardwareControl
                         : softwareFlow ? QSerialPort::SoftwareControl
                                        : QSerialPort::NoFlowControl);
}

void BlockSerial::SetDTR(bool on) {
    if (QSerialPort* port = LivePort()) port->setDataTerminalReady(on);
}

void BlockSerial::SetRTS(bool on) {
    if (QSerialPort* port = LivePort()) port->setRequestToSend(on);
}

bool BlockSerial::CanWrite(int timeoutMs) {
    QSerialPort* port = LivePort();
    if (!port) {
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return false;
    }
    pollfd watch{port->handle(), POLLOUT, 0};
    if (::poll(&watch, 1, timeoutMs) != 1) return false;
    return (watch.revents & POLLOUT) && !(watch.revents & (POLLERR | POLLHUP | POLLNVAL));
}

void BlockSerial::SendByte(std::uint8_t value) {
    QSerialPort* port = LivePort();
    if (!port) return;
    const char byte = static_cast<char>(value);
    port->write(&byte, 1);
    // Qt holds written bytes until the event loop runs; the board must get
    // the request now, while the exchange waits for its answer.
    port->flush();
}

void BlockSerial::CloseSocket() {
    if (port_ && port_->isOpen()) {
        port_->clear(QSerialPort::AllDirections);
        port_->setDataTerminalReady(false);
        port_->setRequestToSend(false);
        port_->close();
    }
    port_.reset();
    Queue().Clear();
    connected_ = false;
    vanished_ = false;
}

QSerialPort* BlockSerial::LivePort() {
    if (vanished_) DropVanishedDevice();
    return port_ && port_->isOpen() ? port_.get() : nullptr;
}

void BlockSerial::TakeArrived() {
    QSerialPort* port = LivePort();
    if (!port) return;
    while (port->bytesAvailable() > 0) {
        std::uint8_t chunk[512];
        const qint64 got = port->read(reinterpret_cast<char*>(chunk), sizeof chunk);
        if (got <= 0) break;
        Queue().Append(chunk, static_cast<std::size_t>(got));
    }
}

// Only called with the queue empty: Qt's own wait sleeps out its whole
// time-out when bytes are already in its buffer.
bool BlockSerial::WaitForInput(int timeoutMs) {
    QSerialPort* port = LivePort();
    if (!port) return false;
    port->waitForReadyRead(timeoutMs);
    TakeArrived();
    return !Queue().Empty();
}

// The object stays connected, so that the program closes it as usual; the
// device itself is let go, and receives simply find nothing.
void BlockSerial::DropVanishedDevice() {
    if (port_ && port_->isOpen()) port_->close();
    vanished_ = false;
}
