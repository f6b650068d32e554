#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <vector>

#include "app/dialogs.h"
#include "app/form1.h"
#include "app/program_state.h"
#include "tests/sim_board.h"
#include "tests/stand_ins.h"

struct RecordedBox {
    QString text;
    QString caption;
};

// The real window started against simulated devices: four fixed devices and
// a converter, each with a board behind it, stand-ins for the outside
// programs and recorders in place of the modal boxes.
class WindowFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProgramState();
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
    void StartWithBoard() {
        Start(converter.DevicePath());
        converter.ClearReceived();
    }
    // Runs the event loop until the condition holds or the time is up.
    static bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 3000) {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > timeoutMs) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    StandIns standIns;
    SimBoard com1, com2, com3, com4, converter;
    std::unique_ptr<TForm1> form;
    std::vector<RecordedBox> boxes;
    std::vector<QString> errors;
};
