#pragma once

#include <memory>

#include "app/dialogs.h"
#include "app/form1.h"
#include "app/program_state.h"
#include "tests/sim_board.h"
#include "tests/stand_ins.h"

// The real window against the simulated board on every device, with
// stand-ins for stty and espeak and the modal boxes answered at once. The
// board may be set up before Start opens the window.
class BoardWindow {
  public:
    BoardWindow() {
        ResetProgramState();
        standIns_.Add("stty");
        standIns_.Add("espeak");
        ShowMessageBox = [](const QString&, const QString&) {};
        ShowErrorReport = [](const QString&) { return true; };
        DeviceNames.fixed = {board_.DevicePath(), board_.DevicePath(), board_.DevicePath(),
                             board_.DevicePath()};
        DeviceNames.converter = board_.DevicePath();
    }
    ~BoardWindow() {
        form_.reset();
        RestoreStandardDialogs();
        DeviceNames = StandardDeviceNames();
        ResetProgramState();
    }
    BoardWindow(const BoardWindow&) = delete;
    BoardWindow& operator=(const BoardWindow&) = delete;

    SimBoard& Board() { return board_; }
    // Opens the window as the program starts it.
    TForm1& Start() {
        form_ = CreateForm1();
        return *form_;
    }
    TForm1& Form() { return *form_; }

  private:
    StandIns standIns_;
    SimBoard board_;
    std::unique_ptr<TForm1> form_;
};
