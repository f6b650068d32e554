#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

#include "app/dialogs.h"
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
// be written, say) is open. (Qt does not fire a timer again while its own
// handler runs, so a timer's fault does not stack reports of its own.)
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
