/*
 * Builds and runs the main window. The constructor sets up its components, pictures, chart canvas
 * and two interval timers. ConnectHandlers routes each signal it binds through RunHandler into
 * thin TForm1 methods, which call the measuring, file and display code. Opening a device runs
 * OpenPortAndStart, which starts Timer1 and shows the controls. Saving reports progress through a
 * SaveProgressView that limits how often the bar changes. The four run buttons latch as a group
 * and remember their earlier state, so a refused click can be undone.
 */
#include "app/form1.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLayout>
#include <QPainter>
#include <chrono>
#include <thread>

#include "app/alarm_limits.h"
#include "app/build_texts.h"
#include "app/command_runner.h"
#include "app/dialogs.h"
#include "app/form_description.h"
#include "app/info_boxes.h"
#include "app/save_access_key.h"
#include "display/canvas.h"
#include "display/run_settings.h"
#include "files/calibration_file.h"
#include "files/measurement_file.h"
#include "measure/measure_state.h"
#include "measure/monitor_tick.h"
#include "measure/run_lifecycle.h"
#include "measure/spoken_output.h"
#include "resources/artwork.h"

TForm1* Form1 = nullptr;
QString ApplicationTitle;

namespace {

const QString kWindowHint = QStringLiteral("bitte zuerst einen COM-Port auswählen");

const QString kCalibrateCaption = QStringLiteral("Calibrate Velmora");
const QString kCalibratePrompt =
    QStringLiteral("[5.0 V / 255 dig] Ändere nur etwas, wenn du weißt, was du tust!");

// What saving shows on the window. Moving a progress bar costs Qt far more
// than writing a line, so a position goes to the bar only once it moves the
// bar by a pixel, and the bar is painted by the event loop as for every other
// change, not for each step while the file is written, however the save ends.
class SaveProgressView : public SaveView {
  public:
    // Bar updates stay off for the whole save. The destructor turns them back on, and it runs
    // however SaveMeasurementFile ends, an exception included, because the view is a local in
    // MenuItem13Click.
    explicit SaveProgressView(TForm1& form) : form_(form) {
        form_.ProgressBar1->setUpdatesEnabled(false);
    }
    ~SaveProgressView() override { form_.ProgressBar1->setUpdatesEnabled(true); }
    SaveProgressView(const SaveProgressView&) = delete;
    SaveProgressView& operator=(const SaveProgressView&) = delete;

    void ShowProgress(int maximum) override {
        form_.ProgressBar1->show();
        form_.ProgressBar1->setMaximum(maximum);
    }
    void SetProgressPosition(int position) override {
        const int maximum = form_.ProgressBar1->maximum();
        // The value is widened so that position times width cannot overflow an int. Example:
        // maximum 1000 and width 200 put positions 5 to 9 on pixel 1, so only 5 reaches the bar.
        const qint64 pixel =
            maximum > 0 ? qint64{position} * form_.ProgressBar1->width() / maximum : 0;
        // The final position always passes, so the bar ends full even when it shares a pixel with
        // the step before. A maximum of 0 or less maps every position to pixel 0.
        if (pixel == shownPixel_ && position != maximum) return;
        shownPixel_ = pixel;
        form_.ProgressBar1->setValue(position);
    }
    void HideProgress() override { form_.ProgressBar1->hide(); }
    // SpeedButton5 is the SAVE button of the run-button group.
    void ReleaseSaveButton() override { form_.SpeedButton5->setChecked(false); }

  private:
    TForm1& form_;
    // A value of -1 matches no pixel, so the first position always reaches the bar.
    qint64 shownPixel_ = -1;
};

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    // Form1 is set first, so the global already names this window for the rest of construction and
    // for FormCreate. The destructor clears it only while it still names this window.
    Form1 = this;
    setupUi(this);
    ApplyDescriptionLook(this);
    MenuItem2->menuAction()->setVisible(false);

    // The description has the minimise box alone; start-up adds the close box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinimizeButtonHint);
    setWindowTitle(" Velmora   " + ContactEmail + "   2011  LE");
    // The fixed client size and the layout constraint together keep the window from being resized.
    ClientArea->setFixedSize(938, 724);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(411, 24);

    setWindowIcon(QIcon(QPixmap::fromImage(MakeWindowIcon())));
    Image1->SetPicture(MakeLogoPicture());
    Image1->setToolTip("Weitere Infos im Lorvenbuch 21 \r\n\r\n" + MakerWebHost);
    Image2->SetPicture(MakeCircuitPicture());
    Image4->SetPicture(MakeLampPicture(LampColour::Yellow));
    Image5->SetPicture(MakeLampPicture(LampColour::Red));
    Image6->SetPicture(MakeLampPicture(LampColour::Green));
    Image7->SetPicture(MakeLampPicture(LampColour::Magenta));
    // The form owns the canvas, which takes Image3's size at this moment. Image3 and the chart
    // hold only a pointer, which the destructor detaches before the canvas is freed.
    image3Canvas_ = std::make_unique<Canvas>(Image3->width(), Image3->height());
    Image3->AttachCanvas(image3Canvas_.get());
    BindChart(image3Canvas_.get(), this);
    // The filter lets eventFilter draw the kept window line on each paint of the client area.
    ClientArea->installEventFilter(this);

    Timer1 = new IntervalTimer(333, this);
    Timer2 = new IntervalTimer(100, this);

    // Qt emits toggled before clicked. By the time a run button's click handler runs,
    // downBeforeToggle_ already holds the state from before that click.
    LatchSpeedButtonsAsGroup();
    ConnectHandlers();
    new SaveAccessKey(SpeedButton5, menuBar(), MenuItem26);
}

TForm1::~TForm1() {
    // FormDestroy runs under RunHandler, so an error while the port closes is reported instead of
    // being thrown out of the destructor.
    RunHandler([this] { FormDestroy(); });
    BindChart(nullptr, nullptr);
    Image3->AttachCanvas(nullptr);
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::SetShowHint(bool on) {
    showHint_ = on;
    // While the hint is on, it shows as the tooltip of the free background.
    ClientArea->setToolTip(on ? kWindowHint : QString());
}

void TForm1::SetStatus(const QString& status) {
    Label8->setText(status);
    // Label8 grows or shrinks to fit each new text.
    Label8->adjustSize();
}

void TForm1::FormCreate() {
    // This runs before the ports are probed. If stty cannot be found, the throw skips the rest of
    // FormCreate, and RunHandler in CreateForm1 reports it.
    RunCommandLine(("stty clocal -F " + DeviceNames.converter).toStdString());
    ProbeSerialPorts(*this);
    ApplicationTitle = "Velmora " + VersionText;
    Label11->setEnabled(false);
    // Qt widgets always paint through an off-screen buffer; nothing to switch.
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The calibration entry stays off until OpenPortAndStart enables it once a port is open.
    MenuItem23->setEnabled(false);
    SetStatus(" --- ");
}

void TForm1::FormClose() {
    // The timers stop before the port is released, so no later tick reaches a released port.
    Timer1->SetEnabled(false);
    Timer2->SetEnabled(false);
    ReleaseSerialPort();
}

void TForm1::FormDestroy() { CloseConnectedPort(); }

void TForm1::MenuItem5Click() {
    Timer1->SetEnabled(false);
    Timer2->SetEnabled(false);
    // The event loop stays blocked for 300 ms with both timers stopped. close() then raises
    // closeEvent, which runs FormClose.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    close();
}

void TForm1::MenuItem6Click() {
    MenuItem6->menuAction()->setChecked(false);
    MenuItem6->setDefaultAction(nullptr);
}

// These four entries open the fixed device names in order, and EnableComItem enables them in the
// same order.
void TForm1::MenuItem7Click() { OpenDevice(DeviceNames.fixed[0]); }
void TForm1::MenuItem8Click() { OpenDevice(DeviceNames.fixed[1]); }
void TForm1::MenuItem9Click() { OpenDevice(DeviceNames.fixed[2]); }
void TForm1::MenuItem10Click() { OpenDevice(DeviceNames.fixed[3]); }
void TForm1::MenuItem25Click() { OpenDevice(DeviceNames.converter); }

void TForm1::OpenPortAndStart() {
    // The device opens first. If it throws, RunHandler reports the error, the timer stays off and
    // the controls stay hidden.
    OpenPortDevice();
    Timer1->SetInterval(333);
    Timer1->SetEnabled(true);
    PortClosed = false;
    MenuItem23->setEnabled(true);
    for (QLabel* readout : {Label1, Label2, Label4, Label5}) readout->show();
    SetStatus(" -- ");
    SpeedButton6->show();
    SpeedButton6->setEnabled(true);
    // MONITOR starts pressed, because monitoring begins as soon as Timer1 runs.
    SpeedButton6->setChecked(true);
    SpeedButton3->show();
    SpeedButton3->setEnabled(true);
    SpeedButton4->show();
    SpeedButton5->show();
    RadioGroup1->show();
    DrawChart(kLiveBackground, true);
    SetShowHint(false);
    Panel1->show();
    // The welcome text goes onto the chart that DrawChart has just drawn.
    Image3Canvas().TextOut(128, 128, "WILLKOMMEN bei Velmora " + VersionText);
    GroupBox1->show();
    ShowRecordCount(*this);
    ShowRunDuration(*this);
}

void TForm1::Timer1Timer() { MonitorTick(*this); }

void TForm1::Label11Click() { ResetOverrange(*this); }

void TForm1::Image3MouseEnter() { NoInterface = false; }

// toggled fires both for the button that turns off and for the one that turns on, so each change
// of choice calls two of these handlers. Each one passes its own button and its interval.
void TForm1::RadioButton1Change() { ChooseSampleInterval(*this, RadioButton1, 50); }
void TForm1::RadioButton2Change() { ChooseSampleInterval(*this, RadioButton2, 100); }
void TForm1::RadioButton3Change() { ChooseSampleInterval(*this, RadioButton3, 1000); }
void TForm1::RadioButton4Change() { ChooseSampleInterval(*this, RadioButton4, 5000); }
void TForm1::RadioButton5Change() { ChooseSampleInterval(*this, RadioButton5, 10000); }
void TForm1::RadioButton6Change() { ChooseSampleInterval(*this, RadioButton6, 60000); }

void TForm1::UpDown4Click() { TakeRecordCount(*this); }

void TForm1::SpeedButton3Click() { StartRecording(*this); }
void TForm1::SpeedButton4Click() { StopRecording(*this); }
void TForm1::SpeedButton6Click() { ReturnToMonitoring(*this); }
void TForm1::Timer2Timer() { TakeRecord(*this); }

void TForm1::MenuItem13Click() {
    // ChooseSaveFile clears the name field and, after a choice, remembers the chosen file's folder
    // for the next showing.
    const std::optional<QString> path = ChooseSaveFile(SaveDialog1);
    if (!path) return;
    // The view lives only for this save.
    SaveProgressView view(*this);
    SaveMeasurementFile(*path, view);
}

void TForm1::MenuItem16Click() {
    // CalibrateFactor asks through the replaceable input box, with the current factor as the
    // default text. Cancel or closing the box gives that text back unchanged.
    CalibrateFactor([](const QString& factorText) {
        return ::ShowInputBox(kCalibrateCaption, kCalibratePrompt, factorText);
    });
}

void TForm1::MenuItem19Click() {
    ShowAboutBox();
    SpeakThanks();
}
void TForm1::MenuItem21Click() { ShowKitBox(); }
void TForm1::MenuItem24Click() { ShowUpdateBox(); }
void TForm1::MenuItem22Click() { ShowCircuitPicture(*this); }
void TForm1::Image2Click() { HideCircuitPicture(*this); }

void TForm1::MenuItem27Click() { EnterHighLimit(); }
void TForm1::MenuItem28Click() { EnterLowLimit(); }

void TForm1::closeEvent(QCloseEvent* event) {
    // closing_ lets FormClose run only once, even when both close() from MenuItem5Click and the
    // window system raise close events. The event is accepted in every case.
    if (!closing_) {
        closing_ = true;
        RunHandler([this] { FormClose(); });
    }
    event->accept();
}

namespace {

template <typename Sender, typename Signal>
void Bind(TForm1* form, Sender* sender, Signal signal, void (TForm1::*handler)()) {
    // Each handler runs under RunHandler, so an error is reported instead of leaving the event
    // loop. The lambda takes no arguments, so values a signal carries, such as toggled's bool, are
    // dropped.
    QObject::connect(sender, signal, form,
                     [form, handler] { RunHandler([form, handler] { (form->*handler)(); }); });
}

// A timer arms its next tick only once its handler is done, and the report
// of the handler's error shows before the tick's emission returns: the timer
// is told first, so that it ticks on while the report is open.
void BindTimer(TForm1* form, IntervalTimer* timer, void (TForm1::*handler)()) {
    QObject::connect(timer, &IntervalTimer::OnTimer, form, [form, timer, handler] {
        RunHandler([form, handler] { (form->*handler)(); }, [timer] { timer->HandlerDone(); });
    });
}

}  // namespace

void TForm1::ConnectHandlers() {
    Bind(this, MenuItem1, &QMenu::aboutToShow, &TForm1::MenuItem1Click);
    Bind(this, MenuItem5, &QAction::triggered, &TForm1::MenuItem5Click);
    Bind(this, MenuItem6, &QMenu::aboutToShow, &TForm1::MenuItem6Click);
    Bind(this, MenuItem7, &QAction::triggered, &TForm1::MenuItem7Click);
    Bind(this, MenuItem8, &QAction::triggered, &TForm1::MenuItem8Click);
    Bind(this, MenuItem9, &QAction::triggered, &TForm1::MenuItem9Click);
    Bind(this, MenuItem10, &QAction::triggered, &TForm1::MenuItem10Click);
    Bind(this, MenuItem25, &QAction::triggered, &TForm1::MenuItem25Click);
    BindTimer(this, Timer1, &TForm1::Timer1Timer);
    Bind(this, Label11, &ClickLabel::Click, &TForm1::Label11Click);
    Bind(this, Image3, &PictureBox::MouseEnter, &TForm1::Image3MouseEnter);
    Bind(this, RadioButton1, &QRadioButton::toggled, &TForm1::RadioButton1Change);
    Bind(this, RadioButton2, &QRadioButton::toggled, &TForm1::RadioButton2Change);
    Bind(this, RadioButton3, &QRadioButton::toggled, &TForm1::RadioButton3Change);
    Bind(this, RadioButton4, &QRadioButton::toggled, &TForm1::RadioButton4Change);
    Bind(this, RadioButton5, &QRadioButton::toggled, &TForm1::RadioButton5Change);
    Bind(this, RadioButton6, &QRadioButton::toggled, &TForm1::RadioButton6Change);
    Bind(this, UpDown4, &UpDownControl::Click, &TForm1::UpDown4Click);
    Bind(this, SpeedButton3, &QToolButton::clicked, &TForm1::SpeedButton3Click);
    Bind(this, SpeedButton4, &QToolButton::clicked, &TForm1::SpeedButton4Click);
    // The SAVE button and the MenuItem13 entry share one save handler.
    Bind(this, SpeedButton5, &QToolButton::clicked, &TForm1::MenuItem13Click);
    Bind(this, SpeedButton6, &QToolButton::clicked, &TForm1::SpeedButton6Click);
    BindTimer(this, Timer2, &TForm1::Timer2Timer);
    Bind(this, MenuItem13, &QAction::triggered, &TForm1::MenuItem13Click);
    Bind(this, MenuItem14, &QMenu::aboutToShow, &TForm1::MenuItem14Click);
    Bind(this, MenuItem16, &QAction::triggered, &TForm1::MenuItem16Click);
    // MenuItem23 runs the same calibration as MenuItem16, but only once a port is open.
    Bind(this, MenuItem23, &QAction::triggered, &TForm1::MenuItem16Click);
    Bind(this, MenuItem19, &QAction::triggered, &TForm1::MenuItem19Click);
    Bind(this, MenuItem21, &QAction::triggered, &TForm1::MenuItem21Click);
    Bind(this, MenuItem22, &QAction::triggered, &TForm1::MenuItem22Click);
    Bind(this, MenuItem24, &QAction::triggered, &TForm1::MenuItem24Click);
    Bind(this, MenuItem26, &QMenu::aboutToShow, &TForm1::MenuItem26Click);
    Bind(this, MenuItem27, &QAction::triggered, &TForm1::MenuItem27Click);
    Bind(this, MenuItem28, &QAction::triggered, &TForm1::MenuItem28Click);
    Bind(this, Image1, &PictureBox::MouseEnter, &TForm1::Image1MouseEnter);
    Bind(this, Image1, &PictureBox::MouseLeave, &TForm1::Image1MouseLeave);
    // The circuit picture hides as soon as the mouse enters it; no click is needed.
    Bind(this, Image2, &PictureBox::MouseEnter, &TForm1::Image2Click);
    Bind(this, StaticText8, &ClickLabel::Click, &TForm1::StaticText8Click);
}

// A pressed button releases the others of the group; a click on the pressed
// one releases it, so all may be up.
void TForm1::LatchSpeedButtonsAsGroup() {
    const std::array<QToolButton*, 4> group = RunButtons();
    for (std::size_t index = 0; index < group.size(); ++index) {
        connect(group[index], &QToolButton::toggled, this, [this, group, index](bool down) {
            // Toggles made by this lambda's own loop below are ignored, so they neither overwrite
            // the recorded states nor release the other buttons again.
            if (releasingOthers_) return;
            for (std::size_t other = 0; other < group.size(); ++other)
                downBeforeToggle_[other] = group[other]->isChecked();
            downBeforeToggle_[index] = !down;
            // A release leaves the other buttons alone, so all may be up.
            if (!down) return;
            releasingOthers_ = true;
            for (QToolButton* other : group)
                if (other != group[index]) other->setChecked(false);
            releasingOthers_ = false;
        });
    }
}

void TForm1::RestoreRunButtonsBeforeClick() {
    const std::array<QToolButton*, 4> group = RunButtons();
    // The states are copied because each setChecked below fires toggled, which rewrites
    // downBeforeToggle_. Example: with before {down, up, up, up} and STOP now down, the first pass
    // releases STOP and the second presses REC.
    const std::array<bool, 4> before = downBeforeToggle_;
    // Releases first, so that the button to press releases nothing it should
    // keep.
    for (const bool down : {false, true})
        for (std::size_t index = 0; index < group.size(); ++index)
            if (before[index] == down) group[index]->setChecked(down);
}

void TForm1::OpenDevice(const QString& device) {
    PortDevice = device;
    OpenPortAndStart();
}

void TForm1::EnableComItem(int index) {
    QAction* const items[] = {MenuItem7, MenuItem8, MenuItem9, MenuItem10};
    // index selects MenuItem7 to MenuItem10, so it must be 0 to 3.
    items[index]->setEnabled(true);
}

void TForm1::EnableConverterItem() { MenuItem25->setEnabled(true); }

// The call goes through the replaceable global box, so a replaced ShowMessageBox answers this box
// as well.
void TForm1::ShowMessageBox(const QString& text, const QString& caption) {
    ::ShowMessageBox(text, caption);
}

TColor TForm1::WindowColor() const {
    return FromQColor(ClientArea->palette().color(QPalette::Window));
}

// Qt draws on a widget only inside its paint event, so the line is kept and
// painted there from the first time the chart draws it.
void TForm1::DrawWindowLine(int x1, int y1, int x2, int y2, int width, TColor colour) {
    windowLine_ = WindowLine{x1, y1, x2, y2, width, colour};
    // Only the latest line is kept, and a new call replaces it. update() schedules the repaint in
    // which eventFilter draws it.
    ClientArea->update();
}

void TForm1::PaintWindowLine() {
    if (!windowLine_) return;
    QPainter painter(ClientArea);
    QPen pen(ToQColor(windowLine_->colour));
    pen.setWidth(windowLine_->width);
    // A flat cap ends the line exactly at its end points, without extending it by half the pen
    // width.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(windowLine_->x1, windowLine_->y1, windowLine_->x2, windowLine_->y2);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // The window's background is filled before this, its components after.
    if (watched == ClientArea && event->type() == QEvent::Paint) PaintWindowLine();
    // The event is passed on, so the client area still paints its components as usual.
    return QMainWindow::eventFilter(watched, event);
}

std::unique_ptr<TForm1> CreateForm1() {
    auto form = std::make_unique<TForm1>();
    // FormCreate runs under RunHandler. After an error and OK in the report, the window is still
    // returned, only partly set up.
    RunHandler([&form] { form->FormCreate(); });
    return form;
}
