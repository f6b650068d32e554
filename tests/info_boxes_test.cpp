#include "app/info_boxes.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QMessageBox>
#include <QTimer>
#include <QToolTip>

#include "app/build_texts.h"
#include "app/dialogs.h"
#include "tests/qt_print.h"
#include "tests/window_fixture.h"

namespace {

// The "Info" menu and the circuit picture in the real window.
class InfoBoxesTest : public WindowFixture {
  protected:
    // The replacement is installed before START_WITH_BOARD, so a box shown during the start would
    // be recorded too; the clears after it leave only what the test itself causes.
    void SetUp() override {
        WindowFixture::SetUp();
        // Each box notes how many speech runs came before it was shown.
        ShowMessageBox = [this](const QString& text, const QString& caption) {
            boxes.push_back({text, caption});
            // Taken at the moment the box is recorded, so 0 here means every speech run came after
            // the box call.
            runsBeforeBox.push_back(standIns.Runs("espeak").size());
        };
        START_WITH_BOARD();
        boxes.clear();
        runsBeforeBox.clear();
    }

    std::vector<qsizetype> runsBeforeBox;
};

// One menu item, as a pointer to the TForm1 member holding its action, with the lines its box must
// show and the expected caption, trailing spaces included.
struct BoxCase {
    const char* name;
    QAction* TForm1::*item;
    QStringList lines;
    const char* caption;
};

class InfoBoxTest : public InfoBoxesTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(InfoBoxTest, ShowsItsTextAndCaption) {
    const BoxCase& c = GetParam();
    (form.get()->*c.item)->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    // The box text joins its lines with lone carriage returns; lines a, b, c must give a\rb\rc.
    EXPECT_EQ(boxes[0].text, c.lines.join('\r'));
    EXPECT_EQ(boxes[0].caption, c.caption);
    EXPECT_TRUE(errors.empty());
}

// Each case's name becomes its test name, e.g. Boxes/InfoBoxTest.ShowsItsTextAndCaption/About.
INSTANTIATE_TEST_SUITE_P(
    Boxes, InfoBoxTest,
    ::testing::Values(
        BoxCase{"About",
                &TForm1::MenuItem19,
                {"Velmora", CreditLine, "Please send bug reports to " + ContactEmail + "."},
                "Ver. 11.06"},
        BoxCase{"Kit",
                &TForm1::MenuItem21,
                {"Bausatz \"QB318\" erhältlich", "bei " + MakerWebHost},
                "Velmora  "},
        BoxCase{"Update", &TForm1::MenuItem24, {"Velmora", "", HomePageAddress}, "Last Edition  "}),
    [](const auto& info) { return std::string(info.param.name); });

// These settings are put into box texts and a tooltip, so a line break inside one would split a
// line there and the expected texts would no longer match.
TEST_F(InfoBoxesTest, TextSettingsAreSingleLines) {
    for (const QString& setting : {CreditLine, ContactEmail, MakerWebHost, HomePageAddress}) {
        EXPECT_FALSE(setting.isEmpty());
        EXPECT_FALSE(setting.contains('\r') || setting.contains('\n')) << setting.toStdString();
    }
    EXPECT_FALSE(MakerWebHost.contains("://")) << "the host alone";
    EXPECT_TRUE(HomePageAddress.startsWith("https://"));
}

// The thanks are spoken only once the box call has returned: the count recorded at the box is 0,
// and one run follows. A second trigger records a second box and a second run.
TEST_F(InfoBoxesTest, AboutThanksAfterTheBoxIsClosed) {
    form->MenuItem19->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(runsBeforeBox, (std::vector<qsizetype>{0}));
    EXPECT_EQ(standIns.Runs("espeak"), (QList<QStringList>{{"-vde+f3", "Vielen Dank"}}));

    form->MenuItem19->trigger();
    EXPECT_EQ(boxes.size(), 2u) << "a fresh box each time";
    EXPECT_EQ(standIns.Runs("espeak").size(), 2);
}

TEST_F(InfoBoxesTest, KitAndUpdateBoxesRunNothing) {
    form->MenuItem21->trigger();
    form->MenuItem24->trigger();
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(standIns.Runs("espeak").empty());
}

TEST_F(InfoBoxesTest, ThanksFailAfterTheBoxWithoutTheSpeechProgram) {
    {
        StandIns bare(/*keepSystemPath=*/false);
        form->MenuItem19->trigger();
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Ver. 11.06");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Executable not found: \"espeak\"");
    form->MenuItem21->trigger();
    EXPECT_EQ(boxes.size(), 2u) << "the program goes on";
}

// The menu item only shows the picture, and a second trigger keeps it shown; only the pointer
// entering it hides it. Two cycles check that hiding does not stop it showing again.
TEST_F(InfoBoxesTest, CircuitPictureShowsAndHidesAgainAndAgain) {
    form->show();
    ASSERT_TRUE(WaitFor([&] { return form->isVisible(); }));
    EXPECT_FALSE(form->Image2->isVisible()) << "hidden at start";

    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        form->MenuItem22->trigger();
        EXPECT_TRUE(form->Image2->isVisible());
        form->MenuItem22->trigger();
        EXPECT_TRUE(form->Image2->isVisible()) << "stays shown";

        // The pointer entering the picture.
        QEnterEvent enter(QPointF(10, 10), QPointF(506, 58), QPointF(506, 58));
        // Sent straight to the picture, so no real pointer movement is needed.
        QCoreApplication::sendEvent(form->Image2, &enter);
        EXPECT_FALSE(form->Image2->isVisible());
    }
    EXPECT_TRUE(errors.empty());
}

// The geometry is checked while the picture is still hidden; once shown, childAt at its centre
// must find the picture itself, so it lies on top of anything else there.
TEST_F(InfoBoxesTest, CircuitPictureLiesOverTheReadouts) {
    EXPECT_EQ(form->Image2->geometry(), QRect(496, 48, 327, 170));
    form->MenuItem22->trigger();
    const QPoint inside = form->Image2->geometry().center();
    EXPECT_EQ(form->ClientArea->childAt(inside), form->Image2);
}

// ShowHint is false here, yet the logo's tooltip must still show when its help event is sent
// directly.
TEST_F(InfoBoxesTest, LogoShowsItsHintWithThePortOpen) {
    ASSERT_FALSE(form->ShowHint());
    form->show();
    ASSERT_TRUE(WaitFor([&] { return form->isVisible(); }));
    const QPoint local(20, 20);
    QHelpEvent help(QEvent::ToolTip, local, form->Image1->mapToGlobal(local));
    QCoreApplication::sendEvent(form->Image1, &help);
    EXPECT_TRUE(WaitFor([] { return QToolTip::isVisible(); }));
    EXPECT_EQ(QToolTip::text(), "Weitere Infos im Lorvenbuch 21 \r\n\r\n" + MakerWebHost);
    QToolTip::hideText();
}

// The standard box shows each carriage return as a line break.
TEST(StandardMessageBox, CarriageReturnsBreakLines) {
    QString shown;
    QString title;
    QTimer answer;
    // ShowStandardMessageBox blocks in the box's own event loop, so this timer fires inside that
    // loop, reads the box, and clicks OK so that the call returns.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        shown = box->text();
        title = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    answer.start(10);
    ShowStandardMessageBox("Velmora\r\rhttps://example.org/", "Last Edition  ");
    // Each carriage return has become a newline, while the title is kept as given.
    EXPECT_EQ(shown, "Velmora\n\nhttps://example.org/");
    EXPECT_EQ(title, "Last Edition  ");
}

}  // namespace
