/*
 * Tests starting the real window against a missing device, a converter with an answering or silent
 * board, and a PATH without stty. They check the welcome box, which screen shows, menu states,
 * status text, the timer and the port. Further tests cover choosing a device from the menu,
 * drawing the chart when a port opens, and shutting down through Quit, the close box or the
 * window's destruction, each of which must stop the timers and let the port go. HandlerErrorTest
 * checks that an exception from a handler becomes an error report whose answer decides whether the
 * program goes on or ends.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <chrono>
#include <stdexcept>

#include "app/build_texts.h"
#include "app/dialogs.h"
#include "app/form1.h"
#include "app/program_state.h"
#include "display/chart.h"
#include "tests/qt_print.h"
#include "tests/text_pixels.h"
#include "tests/window_fixture.h"

namespace {

// Start-up and shutdown of the real window.
class StartupTest : public WindowFixture {
  protected:
    // Whether every part that opening a device shows is shown.
    bool MeasuringPartsShown(bool shown) const {
        // Returns false as soon as one part's hidden state disagrees with shown, so
        // MeasuringPartsShown(false) means every part is hidden.
        for (QWidget* part :
             std::initializer_list<QWidget*>{form->Label1, form->Label2, form->Label4, form->Label5,
                                             form->Panel1, form->RadioGroup1, form->GroupBox1})
            if (part->isHidden() == shown) return false;
        return true;
    }
    bool MeasuringScreen() const { return MeasuringPartsShown(true) && !form->ShowHint(); }
    bool StartScreen() const {
        return MeasuringPartsShown(false) && form->ShowHint() && !form->Image1->isHidden() &&
               !form->Image3->isHidden();
    }
    bool ComItemsEnabled() const {
        return form->MenuItem7->isEnabled() && form->MenuItem8->isEnabled() &&
               form->MenuItem9->isEnabled() && form->MenuItem10->isEnabled();
    }
};

TEST_F(StartupTest, SttyRunsOnceForTheConverterBeforeTheProbe) {
    Start("/dev/no-such-converter");
    // stty runs once, with clocal, -F and the device, even for a device that doesn't exist.
    EXPECT_EQ(standIns.Runs("stty"),
              (QList<QStringList>{{"clocal", "-F", "/dev/no-such-converter"}}));
}

TEST_F(StartupTest, NoConverter) {
    Start("/dev/no-such-converter");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "WELCOME to Velmora\r\rno USB-SER-Converter found");
    EXPECT_EQ(boxes[0].caption, "Ver. 11.06");
    EXPECT_TRUE(StartScreen());
    EXPECT_TRUE(ComItemsEnabled());
    EXPECT_FALSE(form->MenuItem25->isEnabled());
    EXPECT_EQ(form->Status(), " --- ");
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_EQ(ApplicationTitle, "Velmora Ver. 11.06");
    EXPECT_FALSE(form->Label11->isEnabled());
    EXPECT_FALSE(form->MenuItem23->isEnabled());
    EXPECT_TRUE(form->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(errors.empty());
}

TEST_F(StartupTest, ConverterAndBoardAnswering) {
    Start(converter.DevicePath());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "WELCOME to Velmora\r\rSUCCESS: USB-SER-CONVTR FOUND");
    EXPECT_EQ(boxes[0].caption, "Ver. 11.06");
    EXPECT_TRUE(MeasuringScreen());
    EXPECT_TRUE(form->MenuItem25->isEnabled());
    EXPECT_TRUE(ComItemsEnabled());
    EXPECT_FALSE(form->MenuItem23->isEnabled()) << "start-up disables it again";
    EXPECT_EQ(form->Status(), " --- ");
    EXPECT_TRUE(form->Timer1->Enabled());
    EXPECT_EQ(form->Timer1->Interval(), 333);
    EXPECT_TRUE(SerialPort->InstanceActive());
    EXPECT_FALSE(PortClosed);
    EXPECT_EQ(ApplicationTitle, "Velmora Ver. 11.06");
    // The board receives one request byte after start-up; waiting covers the board's own reading
    // thread.
    ASSERT_TRUE(converter.WaitForReceived(1, std::chrono::seconds(1)));
    EXPECT_EQ(converter.Received(), std::vector<std::uint8_t>{0x6F});
}

TEST_F(StartupTest, ConverterWithSilentBoard) {
    converter.SetSilent(true);
    Start(converter.DevicePath());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "WELCOME to Velmora\r\rSUCCESS: USB-SER-CONVTR FOUND");
    EXPECT_TRUE(MeasuringScreen());
    EXPECT_TRUE(form->MenuItem25->isEnabled());
    EXPECT_FALSE(form->MenuItem23->isEnabled());
    EXPECT_EQ(form->Status(), " --- ");
    EXPECT_TRUE(form->Timer1->Enabled()) << "the tick runs on against the closed port";
    EXPECT_FALSE(SerialPort->InstanceActive());
    EXPECT_TRUE(PortClosed);
}

TEST_F(StartupTest, SttyNotOnThePath) {
    standIns.Remove("stty");
    {
        StandIns bare(/*keepSystemPath=*/false);
        Start(converter.DevicePath());
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Executable not found: \"stty\"");
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(StartScreen());
    for (QAction* item :
         {form->MenuItem7, form->MenuItem8, form->MenuItem9, form->MenuItem10, form->MenuItem25})
        EXPECT_FALSE(item->isEnabled());
    // A failed start leaves its own status, no port, no close button and a changed title.
    EXPECT_EQ(form->Status(), "----");
    EXPECT_TRUE(form->Label11->isEnabled());
    EXPECT_NE(ApplicationTitle, "Velmora Ver. 11.06");
    EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(SerialPort);
    EXPECT_TRUE(converter.Received().empty());

    // Quit still hides the window even though no port was ever made.
    form->show();
    form->MenuItem5->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(errors.size(), 1u) << "quitting raises nothing";
}

TEST_F(StartupTest, ComItemOpensItsDeviceAndShowsTheMeasuringScreen) {
    Start("/dev/no-such-converter");
    // The sample is set before MenuItem10 opens com4, so the exchange below returns it.
    com4.SetSample(1, 2, 3, 4);
    form->MenuItem10->trigger();
    EXPECT_EQ(PortDevice, com4.DevicePath());
    EXPECT_TRUE(SerialPort->InstanceActive());
    EXPECT_FALSE(PortClosed);
    EXPECT_TRUE(MeasuringScreen());
    EXPECT_EQ(form->Status(), " -- ");
    EXPECT_TRUE(form->MenuItem23->isEnabled());
    EXPECT_TRUE(form->SpeedButton6->isEnabled());
    EXPECT_TRUE(form->SpeedButton6->isChecked());
    EXPECT_TRUE(form->SpeedButton3->isEnabled());
    EXPECT_FALSE(form->SpeedButton4->isEnabled());
    EXPECT_FALSE(form->SpeedButton5->isEnabled());
    EXPECT_TRUE(form->Timer1->Enabled());
    // MonitorSampleExchange reads one sample over the port just opened.
    EXPECT_EQ(MonitorSampleExchange(), (TSample{1, 2, 3, 4}));
}

TEST_F(StartupTest, OpeningAPortDrawsTheChartWithTheWelcomeText) {
    Start("/dev/no-such-converter");
    // Nothing is drawn on the chart canvas before a port opens.
    EXPECT_FALSE(form->Image3Canvas().Drawn());
    form->MenuItem7->trigger();
    const QImage& chart = form->Image3Canvas().Image();
    EXPECT_TRUE(form->Image3Canvas().Drawn());
    EXPECT_EQ(FromQColor(chart.pixelColor(300, 60)), 0xEFFFFFu) << "light yellow";
    EXPECT_EQ(FromQColor(chart.pixelColor(300, 255)), 0x00FF00u)
        << "the empty store replotted along the bottom row, lime on top";
    EXPECT_DOUBLE_EQ(XScale, 3.84);
    EXPECT_EQ(form->StaticText8->text(), "Datensätze: 100");
    EXPECT_EQ(form->StaticText7->text(), "MESSDAUER: 00:01:40");
    EXPECT_EQ(form->UpDown4->Position(), 100);
    // The welcome text is rendered alone at (128, 128) and compared pixel by pixel inside a box
    // around it; the ink count keeps an empty box from passing.
    const QImage welcome = TextsAlone({{{128, 128}, "WILLKOMMEN bei Velmora Ver. 11.06"}});
    const QRect around(100, 110, 284, 40);
    ASSERT_GT(InkCount(welcome, around), 40);
    EXPECT_EQ(InkDifferences(chart, welcome, around), 0) << "the welcome text at (128, 128)";
}

TEST_F(StartupTest, ChoosingAnotherItemClosesTheFirstDevice) {
    Start("/dev/no-such-converter");
    form->MenuItem7->trigger();
    form->MenuItem8->trigger();
    // Both boards get distinct samples, so the result shows which device answered.
    com1.SetSample(9, 9, 9, 9);
    com2.SetSample(2, 2, 2, 2);
    EXPECT_EQ(MonitorSampleExchange(), (TSample{2, 2, 2, 2}));
    // com1 received nothing, so the exchange went only to com2.
    EXPECT_TRUE(com1.Received().empty());
}

TEST_F(StartupTest, ChosenDeviceThatNoLongerOpens) {
    Start("/dev/no-such-converter");
    // The first fixed device is renamed to one that doesn't exist, so MenuItem7 can't open it.
    // PortClosed stays false and no error is reported, unlike the silent-board case.
    DeviceNames.fixed[0] = "/dev/no-such-serial-device";
    form->MenuItem7->trigger();
    EXPECT_FALSE(SerialPort->InstanceActive());
    EXPECT_FALSE(PortClosed);
    EXPECT_TRUE(MeasuringScreen());
    EXPECT_EQ(form->Status(), " -- ");
    EXPECT_TRUE(errors.empty());
}

TEST_F(StartupTest, QuitStopsTimersWaitsAndLetsThePortGo) {
    START_WITH_BOARD();
    form->show();
    ASSERT_TRUE(converter.Open());
    QElapsedTimer clock;
    clock.start();
    form->MenuItem5->trigger();
    // Quit takes at least 300 ms before it returns.
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_FALSE(form->Timer2->Enabled());
    EXPECT_FALSE(SerialPort);
    EXPECT_FALSE(converter.Open());
    EXPECT_FALSE(converter.Dtr()) << "closing drops DTR, which powers the board";
    EXPECT_TRUE(errors.empty());
}

TEST_F(StartupTest, CloseBoxStopsTimersBeforeThePortGoes) {
    START_WITH_BOARD();
    form->show();
    form->Timer2->SetEnabled(true);
    QElapsedTimer clock;
    clock.start();
    form->close();
    EXPECT_LT(clock.elapsed(), 300) << "no wait without Quit";
    EXPECT_FALSE(form->Timer1->Clock().isActive());
    EXPECT_FALSE(form->Timer2->Clock().isActive());
    EXPECT_FALSE(SerialPort);
}

TEST_F(StartupTest, DestroyingTheWindowWithoutCloseClosesTheOpenPort) {
    START_WITH_BOARD();
    ASSERT_TRUE(converter.Open());
    // Destroying the window without closing it must still release the converter.
    form.reset();
    EXPECT_FALSE(converter.Open());
}

class HandlerErrorTest : public ::testing::Test {
  protected:
    // Tests replace ShowErrorReport and EndProgramNow, so TearDown restores the standard ones for
    // later tests.
    void TearDown() override { RestoreStandardDialogs(); }
};

TEST_F(HandlerErrorTest, UncaughtErrorIsReportedAndOkGoesOn) {
    std::vector<QString> reports;
    bool ended = false;
    ShowErrorReport = [&](const QString& text) {
        reports.push_back(text);
        return true;
    };
    EndProgramNow = [&] { ended = true; };
    bool after = false;
    // A throwing handler is reported with the exception's message, and answering true lets the
    // next handler run.
    RunHandler([] { throw std::runtime_error("Access denied"); });
    RunHandler([&] { after = true; });
    EXPECT_EQ(reports, std::vector<QString>{"Access denied"});
    EXPECT_TRUE(after);
    EXPECT_FALSE(ended);
}

TEST_F(HandlerErrorTest, CancelEndsTheProgram) {
    bool ended = false;
    // Answering false calls EndProgramNow.
    ShowErrorReport = [](const QString&) { return false; };
    EndProgramNow = [&] { ended = true; };
    RunHandler([] { throw std::runtime_error("Disk Full"); });
    EXPECT_TRUE(ended);
}

TEST_F(HandlerErrorTest, EndingTheProgramExitsAtOnce) {
    // EXPECT_EXIT runs the real exit in a child process and expects EXIT_FAILURE.
    EXPECT_EXIT(EndProgramStandard(), ::testing::ExitedWithCode(EXIT_FAILURE), "");
}

}  // namespace
