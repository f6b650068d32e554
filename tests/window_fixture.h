#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>
#include <memory>
#include <vector>

#include "app/dialogs.h"
#include "app/form1.h"
#include "app/program_state.h"
#include "tests/board_stand_in.h"
#include "tests/event_wait.h"
#include "tests/stand_ins.h"

// Runs a fixture step that may stop the test (a failed assertion or a skip
// inside it) and ends the test there when it did.
#define OR_STOP(step)                                 \
    do {                                              \
        step;                                         \
        if (HasFatalFailure() || IsSkipped()) return; \
    } while (false)

// Starts the window with the converter's board answering (WindowFixture::
// StartWithBoard) and ends the test when that failed.
#define START_WITH_BOARD() OR_STOP(StartWithBoard())

struct RecordedBox {
    QString text;
    QString caption;
};

// The real window started against stand-in devices in the process: the four
// fixed devices and the converter under their own names, each with a board
// behind it, stand-ins for the outside programs and recorders in place of the
// modal boxes.
class WindowFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProgramState();
        InstallBoardStandIns();
        standIns.Add("stty");
        standIns.Add("espeak");
        ShowMessageBox = [this](const QString& text, const QString& caption) {
            boxes.push_back({text, caption});
        };
        ShowErrorReport = [this](const QString& text) {
            errors.push_back(text);
            return true;
        };
    }
    void TearDown() override {
        form.reset();
        ResetProgramState();
        RestoreStandardDialogs();
        DeviceNames = StandardDeviceNames();
    }
    void Start(const QString& converterDevice) {
        DeviceNames.fixed = {com1.DevicePath(), com2.DevicePath(), com3.DevicePath(),
                             com4.DevicePath()};
        DeviceNames.converter = converterDevice;
        form = CreateForm1();
    }
    // Starts with the converter's board answering and the converter open.
    // Call it through START_WITH_BOARD, which ends the test here when the
    // probe did not find the board.
    void StartWithBoard() {
        Start(converter.DevicePath());
        ASSERT_TRUE(SerialPort && SerialPort->InstanceActive() && !PortClosed)
            << "the start-up probe did not find the converter's board: the test cannot go on";
        converter.ClearReceived();
    }
    StandIns standIns;
    StandInBoard com1{"/dev/ttyS0"}, com2{"/dev/ttyS1"}, com3{"/dev/ttyS2"}, com4{"/dev/ttyS3"};
    StandInBoard converter{"/dev/ttyUSB0"};
    std::unique_ptr<TForm1> form;
    std::vector<RecordedBox> boxes;
    std::vector<QString> errors;
};
