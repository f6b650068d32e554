#pragma once

#include <QString>

#include "device/link_state.h"

// The board's requests and its answer to the first.
inline constexpr std::uint8_t kIdentifyRequest = 0x6F;
inline constexpr std::uint8_t kIdentifyAnswer = 0xDE;
inline constexpr std::uint8_t kSampleRequest = 0x00;

// The interface status as the window shows it; every decision on whether the
// board is there compares the shown status with these.
inline const QString kBoardPresent = QStringLiteral(" OK ");
inline const QString kBoardAbsent = QStringLiteral(" ? ");

// Throws away up to three stale bytes, asks the board to identify itself and
// tells whether it answered in time with the identify answer.
bool IdentifyExchange();
// One live sample; a byte that does not arrive in time reads as 0.
TSample MonitorSampleExchange();
// One record into RxBuffer; bytes that do not arrive leave the old values.
void RecordingSampleExchange();

// Opening a device: closes the current one when one was opened, then opens
// PortDevice at the line settings. Whether it opened is not looked at.
void OpenPortDevice();
// Window close: closes the port when one was opened and lets the serial
// object go.
void ReleaseSerialPort();
// Window destruction without a close first: closes a port still open.
void CloseConnectedPort();

// What the start-up probe needs of the window.
class ProbeView {
  public:
    virtual ~ProbeView() = default;
    virtual void EnableComItem(int index) = 0;  // 0 for COM1 to 3 for COM4
    virtual void EnableConverterItem() = 0;
    virtual void ShowMessageBox(const QString& text, const QString& caption) = 0;
    virtual void OpenPortAndStart() = 0;
    virtual void SetStatus(const QString& status) = 0;
};

// Creates the serial object, tests the fixed devices and the converter, and
// opens the converter and asks for the board when the converter is there.
void ProbeSerialPorts(ProbeView& view);
