#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

#include "app/dialogs.h"
#include "app/interval_timer.h"
#include "tests/event_wait.h"
#include "tests/qt_print.h"

namespace {

std::vector<QMessageBox*> OpenBoxes() {
    std::vector<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes.push_back(box);
    return boxes;
}

// Acts on the report from within its own event loop once it shows. A report
// still open a few seconds after that is closed, so that the test fails
// instead of hanging.
class ReportDriver {
  public:
    explicit ReportDriver(std::function<void(QMessageBox&)> action) : action_(std::move(action)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
        poll_.start(10);
    }
    bool Acted() const { return acted_; }
    bool LeftOpen() const { return leftOpen_; }
    QString Text() const { return text_; }

  private:
    void Poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (!acted_) {
            acted_ = true;
            text_ = box->text();
            sinceAction_.start();
            action_(*box);
        } else if (sinceAction_.elapsed() > 3000) {
            leftOpen_ = true;
            box->done(QDialog::Accepted);
        }
    }

    std::function<void(QMessageBox&)> action_;
    QTimer poll_;
    QElapsedTimer sinceAction_;
    bool acted_ = false;
    bool leftOpen_ = false;
    QString text_;
};

// Binds a handler to one of the program's timers as the window does.
void BindTimer(IntervalTimer& timer, const std::function<void()>& handler) {
    QObject::connect(&timer, &IntervalTimer::OnTimer,
                     [&timer, handler] { RunHandler(handler, [&timer] { timer.HandlerDone(); }); });
}

// Notes when a handler is entered while its own code still runs.
class ReentryWatch {
  public:
    // Marks the handler's code as running until the returned guard ends.
    auto Enter() {
        if (running_ > 0) reentered_ = true;
        ++running_;
        return qScopeGuard([this] { --running_; });
    }
    bool Reentered() const { return reentered_; }
    // Whether the code now running was entered while an earlier call ran.
    bool Nested() const { return running_ > 1; }

  private:
    int running_ = 0;
    bool reentered_ = false;
};

void PressKey(QMessageBox& box, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&box, &press);
}

class ErrorReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EndProgramNow = [this] { ++programEnded; };
    }
    void TearDown() override { RestoreStandardDialogs(); }

    int programEnded = 0;
};

struct ReportAnswer {
    const char* name;
    void (*answer)(QMessageBox&);
    bool endsProgram;
};

void PrintTo(const ReportAnswer& answer, std::ostream* out) { *out << answer.name; }

class ReportAnswerTest : public ErrorReportTest,
                         public ::testing::WithParamInterface<ReportAnswer> {};

TEST_P(ReportAnswerTest, OnlyAClickOnCancelEndsTheProgram) {
    ReportDriver driver(GetParam().answer);
    bool after = false;
    RunHandler([] { throw std::runtime_error("Access denied"); });
    RunHandler([&] { after = true; });
    ASSERT_TRUE(driver.Acted()) << "no report shown";
    EXPECT_FALSE(driver.LeftOpen()) << "the report did not close";
    EXPECT_EQ(driver.Text(), "Access denied");
    EXPECT_EQ(programEnded, GetParam().endsProgram ? 1 : 0);
    EXPECT_TRUE(after);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ReportAnswerTest,
    ::testing::Values(
        ReportAnswer{"cancelClicked",
                     [](QMessageBox& box) { box.button(QMessageBox::Cancel)->click(); }, true},
        ReportAnswer{"okClicked", [](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); },
                     false},
        ReportAnswer{"escape", [](QMessageBox& box) { PressKey(box, Qt::Key_Escape); }, false},
        ReportAnswer{"enter", [](QMessageBox& box) { PressKey(box, Qt::Key_Return); }, false},
        ReportAnswer{"closeBox", [](QMessageBox& box) { box.close(); }, false}),
    [](const ::testing::TestParamInfo<ReportAnswer>& info) {
        return std::string(info.param.name);
    });

// A fault that comes back at every tick of a timer, such as a missing
// outside program, while the report of another fault (a file that could not
// be written, say) is open. A timer whose own handler's fault is reported
// ticks on too: see the test after this one.
TEST_F(ErrorReportTest, RepeatedFaultShowsOneReportAtATime) {
    int failures = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        RunHandler([&] {
            ++failures;
            throw std::runtime_error("Executable not found: \"espeak\"");
        });
    });
    // Watches from within the reports' event loops; after five more ticks it
    // stops the fault and answers OK to whatever reports are open.
    QElapsedTimer clock;
    clock.start();
    int failuresAtFirstReport = -1;
    std::size_t mostOpen = 0;
    QString shown;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const std::size_t open = OpenBoxes().size();
        mostOpen = std::max(mostOpen, open);
        if (open == 0) return;
        if (failuresAtFirstReport < 0) {
            failuresAtFirstReport = failures;
            shown = OpenBoxes().front()->text();
        }
        if (failures - failuresAtFirstReport < 5 && clock.elapsed() < 5000) return;
        tick.stop();
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Ok)->click();
    });
    tick.start(5);
    watch.start(10);
    RunHandler([] { throw std::runtime_error("Access denied"); });
    ASSERT_GE(failuresAtFirstReport, 0) << "no report shown";
    EXPECT_TRUE(OpenBoxes().empty());
    EXPECT_GE(failures - failuresAtFirstReport, 5)
        << "the timer did not tick while the report was open";
    EXPECT_EQ(mostOpen, 1u);
    EXPECT_EQ(shown, "Access denied");
    EXPECT_EQ(programEnded, 0);
}

// The monitor tick's fault when the speech program is missing: the report
// shows once the tick's handler has ended, and the timer ticks on while it
// is open. The faults of those ticks go unreported; the first one after the
// report has closed is reported again.
TEST_F(ErrorReportTest, TimerTicksOnWhileTheReportOfItsOwnHandlersFaultIsOpen) {
    const QString fault = "Executable not found: \"espeak\"";
    IntervalTimer timer(5);
    int ticks = 0;
    ReentryWatch reentry;
    BindTimer(timer, [&] {
        const auto done = reentry.Enter();
        ++ticks;
        throw std::runtime_error(fault.toStdString());
    });
    std::vector<QString> reports;
    int ticksAtFirstReport = -1;
    ShowErrorReport = [&](const QString& text) {
        reports.push_back(text);
        if (reports.size() > 1) {
            timer.SetEnabled(false);
            return true;
        }
        ticksAtFirstReport = ticks;
        return ShowStandardErrorReport(text);
    };
    // Counts the ticks from within the report's event loop and answers OK
    // after five, or after a few seconds when the timer stands still.
    QElapsedTimer shown;
    int ticksWhileOpen = 0;
    std::size_t mostOpen = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        mostOpen = std::max(mostOpen, OpenBoxes().size());
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (!shown.isValid()) shown.start();
        ticksWhileOpen = ticks - ticksAtFirstReport;
        if (ticksWhileOpen >= 5 || shown.elapsed() > 5000) box->button(QMessageBox::Ok)->click();
    });
    watch.start(1);
    timer.SetEnabled(true);
    ASSERT_TRUE(WaitFor([&] { return reports.size() >= 2; }, 10000))
        << "no fault reported after the report had closed";
    EXPECT_GE(ticksWhileOpen, 5) << "the timer stood still while its handler's report was open";
    EXPECT_EQ(reports, (std::vector<QString>{fault, fault}));
    EXPECT_EQ(mostOpen, 1u);
    EXPECT_FALSE(reentry.Reentered());
    EXPECT_EQ(programEnded, 0);
}

struct TimerAfterFault {
    const char* name;
    bool handlerStopsItsTimer;
    bool armed;
};

void PrintTo(const TimerAfterFault& c, std::ostream* out) { *out << c.name; }

class TimerAfterFaultTest : public ErrorReportTest,
                            public ::testing::WithParamInterface<TimerAfterFault> {};

// What the report of a fault leaves of the timer whose handler failed: its
// grid's next slot armed, not a later one, or nothing when the handler has
// stopped its timer.
TEST_P(TimerAfterFaultTest, ReportLeavesTheTimerAsItsHandlerDid) {
    IntervalTimer timer(200);
    int ticks = 0;
    BindTimer(timer, [&] {
        ++ticks;
        if (GetParam().handlerStopsItsTimer) timer.SetEnabled(false);
        throw std::runtime_error("Disk Full");
    });
    int reports = 0;
    bool armedDuringReport = !GetParam().armed;
    ShowErrorReport = [&](const QString&) {
        ++reports;
        armedDuringReport = timer.Clock().isActive();
        return true;
    };
    timer.SetEnabled(true);
    ASSERT_TRUE(WaitFor([&] { return ticks > 0; }));
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(armedDuringReport, GetParam().armed);
    EXPECT_EQ(timer.Clock().isActive(), GetParam().armed);
    if (GetParam().armed) {
        EXPECT_LE(timer.Clock().remainingTime(), 200) << "a slot skipped";
    }
}

INSTANTIATE_TEST_SUITE_P(Handlers, TimerAfterFaultTest,
                         ::testing::Values(TimerAfterFault{"ticking", false, true},
                                           TimerAfterFault{"stoppedByItsHandler", true, false}),
                         [](const ::testing::TestParamInfo<TimerAfterFault>& info) {
                             return std::string(info.param.name);
                         });

// A handler that runs an event loop of its own, as a modal box does, longer
// than its timer's interval: no tick comes before it has ended.
TEST_F(ErrorReportTest, HandlerWithAnEventLoopOfItsOwnIsNotEnteredAgain) {
    IntervalTimer timer(5);
    int ticks = 0;
    ReentryWatch reentry;
    BindTimer(timer, [&] {
        const auto done = reentry.Enter();
        if (reentry.Nested()) return;
        ++ticks;
        QElapsedTimer held;
        held.start();
        WaitFor([&] { return held.elapsed() >= 30; });
    });
    timer.SetEnabled(true);
    ASSERT_TRUE(WaitFor([&] { return ticks >= 3; }));
    timer.SetEnabled(false);
    EXPECT_FALSE(reentry.Reentered());
}

TEST_F(ErrorReportTest, FaultWhileAReportIsOpenGoesUnreportedAndLaterOnesAreReported) {
    std::vector<QString> reports;
    bool otherHandlerRan = false;
    ShowErrorReport = [&](const QString& text) {
        reports.push_back(text);
        if (reports.size() == 1) {
            RunHandler([] { throw std::runtime_error("second"); });
            RunHandler([&] { otherHandlerRan = true; });
        }
        return true;
    };
    RunHandler([] { throw std::runtime_error("first"); });
    EXPECT_EQ(reports, std::vector<QString>{"first"});
    EXPECT_TRUE(otherHandlerRan);

    RunHandler([] { throw std::runtime_error("third"); });
    EXPECT_EQ(reports, (std::vector<QString>{"first", "third"}));
    EXPECT_EQ(programEnded, 0);
}

TEST_F(ErrorReportTest, CancelAfterAnUnreportedFaultStillEndsTheProgram) {
    ShowErrorReport = [](const QString&) {
        RunHandler([] { throw std::runtime_error("while open"); });
        return false;
    };
    RunHandler([] { throw std::runtime_error("Disk Full"); });
    EXPECT_EQ(programEnded, 1);
}

}  // namespace
