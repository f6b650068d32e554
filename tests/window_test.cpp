/*
 * Checks the main window as its description builds it, before any start-up against devices: each
 * component's class, parent, place, size, caption and state, then fonts and colours, the window
 * frame, hints, pictures, the menu, the timers, how the speed buttons latch and how the up-down
 * control steps. Each test gets a fresh TForm1 in the fixture and reaches widgets by object name
 * through Find. Program state is reset before and after every test. The table-driven tests loop
 * over constant rows and put each row's name into SCOPED_TRACE, so a failure names the widget it
 * is about.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QToolButton>

#include "app/build_texts.h"
#include "app/form1.h"
#include "app/form_description.h"
#include "app/program_state.h"
#include "display/canvas.h"
#include "tests/qt_print.h"

namespace {

// The window as its description builds it, before start-up has run.
class WindowTest : public ::testing::Test {
  protected:
    // The form member is built together with the fixture, so it already exists when this reset
    // runs. Resetting on both sides keeps global values that one test changes from reaching the
    // next.
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }

    // findChild searches every descendant, not only direct children, and matches on objectName. It
    // returns nullptr both when no child has the name and when the match is not a T.
    template <typename T = QWidget>
    T* Find(const char* name) {
        return form.findChild<T*>(name);
    }

    // A new window is built for each test and destroyed with the fixture, so changes made by one
    // test never reach another.
    TForm1 form;
};

// One expected component. x and y are measured from the container's client origin, not from its
// top-left corner. hidden is compared with isHidden and enabled with isEnabled.
struct ComponentRow {
    const char* name;
    const char* kind;
    const char* container;
    int x, y, width, height;
    const char* caption;  // nullptr where the component has none
    bool hidden;
    bool enabled;
};

// Places count from the client area of the component's container.
const ComponentRow kComponents[] = {
    {"Image1", "PictureBox", "ClientArea", 32, 0, 113, 89, nullptr, false, true},
    {"RadioGroup1", "QGroupBox", "ClientArea", 24, 101, 93, 197, "INTERVALL", true, true},
    {"GroupBox1", "QGroupBox", "ClientArea", 120, 99, 272, 199, "MESSDAUER, DATENSÄTZE", true,
     true},
    {"StaticText1", "QLabel", "ClientArea", 276, 296, 108, 35, "00:00:00", true, true},
    {"ProgressBar1", "QProgressBar", "ClientArea", 19, 336, 381, 16, nullptr, true, true},
    {"Image3", "PictureBox", "ClientArea", 19, 352, 384, 256, nullptr, false, true},
    {"Panel1", "QFrame", "ClientArea", 19, 608, 384, 112, nullptr, true, true},
    {"RadioButton1", "QRadioButton", "RadioGroup1", 6, 6, 77, 28, "0,05 s", false, true},
    {"RadioButton2", "QRadioButton", "RadioGroup1", 6, 34, 77, 28, "0,1 s", false, true},
    {"RadioButton3", "QRadioButton", "RadioGroup1", 6, 62, 77, 28, "1 s", false, true},
    {"RadioButton4", "QRadioButton", "RadioGroup1", 6, 90, 77, 28, "5 s", false, true},
    {"RadioButton5", "QRadioButton", "RadioGroup1", 6, 118, 77, 28, "10 s", false, true},
    {"RadioButton6", "QRadioButton", "RadioGroup1", 6, 146, 77, 26, "1 min", false, true},
    {"StaticText8", "ClickLabel", "GroupBox1", 54, 63, 192, 32, "Datensätze: 4000", false, true},
    {"UpDown4", "UpDownControl", "GroupBox1", 30, 59, 32, 32, nullptr, false, true},
    {"StaticText7", "QLabel", "GroupBox1", 14, 107, 232, 32, "MESSDAUER: 00:00:00", false, true},
    {"SpeedButton3", "QToolButton", "Panel1", 22, 8, 72, 34, "&REC", false, false},
    {"SpeedButton4", "QToolButton", "Panel1", 109, 8, 72, 34, "&STOP", false, false},
    {"SpeedButton5", "QToolButton", "Panel1", 197, 8, 72, 34, "S&AVE", false, false},
    {"SpeedButton6", "QToolButton", "Panel1", 285, 8, 72, 34, "M&ONITOR", false, false},
    {"Image5", "PictureBox", "Panel1", 47, 46, 19, 17, nullptr, true, true},
    {"Image6", "PictureBox", "Panel1", 47, 46, 19, 17, nullptr, true, true},
    {"Image4", "PictureBox", "Panel1", 309, 46, 19, 17, nullptr, false, true},
    {"Label7", "QLabel", "Panel1", 149, 64, 85, 17, "INTERFACE", false, true},
    {"Label8", "QLabel", "Panel1", 187, 80, 21, 20, "----", false, true},
    {"CheckBox1", "QCheckBox", "Panel1", 26, 81, 135, 22, "Sprachausgabe CH1", false, true},
    {"Image7", "PictureBox", "Panel1", 261, 80, 19, 17, nullptr, true, true},
    {"Label11", "ClickLabel", "Panel1", 285, 81, 66, 19, "OVERRANGE", false, true},
    {"Label1", "QLabel", "ClientArea", 408, 0, 520, 160, "-,-- V", true, true},
    {"Label2", "QLabel", "ClientArea", 408, 160, 520, 160, "-,-- V", true, true},
    {"Label4", "QLabel", "ClientArea", 408, 320, 520, 160, "-,-- V", true, true},
    {"Label5", "QLabel", "ClientArea", 408, 480, 520, 170, "-,-- V", true, true},
    {"Image2", "PictureBox", "ClientArea", 496, 48, 327, 170, nullptr, true, true},
};

// Reads the visible text from whichever of the three widget kinds this is. Every other kind gives
// an empty string, and the test only calls this for rows that have a caption.
QString CaptionOf(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
    return QString();
}

// For each row, the widget must exist and its exact class name must match. Because the check uses
// metaObject()->className(), a subclass does not pass as its base class.
TEST_F(WindowTest, EveryComponentHasItsKindPlaceCaptionAndState) {
    for (const ComponentRow& row : kComponents) {
        SCOPED_TRACE(row.name);
        QWidget* widget = Find(row.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), row.kind);
        // The container is the widget's direct parent, so a component placed one level deeper
        // fails this check even if it sits at the right spot on screen.
        QWidget* container = widget->parentWidget();
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->objectName(), row.container);
        // Subtracting the container's client origin puts the position in the same coordinates as
        // the table. For example, Image1 must come out at (32, 0) inside ClientArea.
        const QPoint place = widget->pos() - ClientOrigin(container);
        EXPECT_EQ(place, QPoint(row.x, row.y));
        // Label11 alone may be wider than its row (66) but must keep its height of 19. Every other
        // component must match its size exactly.
        if (widget == form.Label11) {
            // It grows to its text where the font is wider than expected.
            EXPECT_GE(widget->width(), row.width);
            EXPECT_EQ(widget->height(), row.height);
        } else {
            EXPECT_EQ(widget->size(), QSize(row.width, row.height));
        }
        // Rows with a nullptr caption skip this check, because CaptionOf would only return an
        // empty string for them.
        if (row.caption) {
            EXPECT_EQ(CaptionOf(widget), QString::fromUtf8(row.caption));
        }
        // isHidden reflects only the widget's own hidden flag, so this check does not depend on
        // whether the window is on screen.
        EXPECT_EQ(widget->isHidden(), row.hidden);
        EXPECT_EQ(widget->isEnabled(), row.enabled);
    }
}

// Helpers that the window keeps but never shows must exist and stay hidden. Two of them also carry
// texts, and UpDown2 carries a range of 50 to 30000 in steps of 10.
TEST_F(WindowTest, HiddenHelpersExistAndStayHidden) {
    for (const char* name : {"Label3", "Label10", "StaticText2", "UpDown2", "StaticText6",
                             "StaticText5", "StaticText9", "Shape1", "Shape2", "Shape3"}) {
        SCOPED_TRACE(name);
        QWidget* widget = Find(name);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->isHidden());
    }
    EXPECT_EQ(Find<QLabel>("StaticText5")->text(), " MILLISEKUNDEN ");
    EXPECT_EQ(Find<QLabel>("StaticText9")->text(), "DATENSÄTZE");
    auto* upDown2 = Find<UpDownControl>("UpDown2");
    EXPECT_EQ(upDown2->Minimum(), 50);
    EXPECT_EQ(upDown2->Maximum(), 30000);
    EXPECT_EQ(upDown2->Increment(), 10);
}

// The expected look of one component. The text colour is read from the role the widget draws its
// text with.
struct LookRow {
    const char* name;
    const char* family;
    int pixelHeight;
    bool bold;
    QColor text;
    QColor back;  // invalid where the component has no background of its own
};

// Font sizes are checked with pixelSize, so each row holds a height in pixels, not points. For
// example, the four big value labels are 173 pixels high.
TEST_F(WindowTest, FontsAreGivenInPixelsWithTheirColours) {
    // A default-constructed QColor is invalid, so rows use it to mean the background is not
    // checked.
    const QColor none;
    const LookRow rows[] = {
        {"Label1", "Arial", 173, false, QColor(255, 255, 255), QColor(0, 0, 0)},
        {"Label2", "Arial", 173, false, QColor(255, 0, 0), QColor(0, 0, 0)},
        {"Label4", "Arial", 173, false, QColor(0, 0, 255), QColor(0, 0, 0)},
        {"Label5", "Arial", 173, false, QColor(0, 128, 0), QColor(0, 0, 0)},
        {"Label8", "Arial", 16, true, QColor(0, 255, 0), QColor(0, 128, 128)},
        {"StaticText1", "Arial", 27, false, QColor(0, 128, 0), none},
        {"StaticText8", "Arial", 20, false, QColor(0, 0, 255), QColor(225, 225, 225)},
        {"StaticText7", "Arial", 20, false, QColor(0, 0, 255), QColor(225, 225, 225)},
        {"GroupBox1", "Arial", 15, false, QColor(0, 0, 255), QColor(209, 209, 209)},
        {"SpeedButton3", "Arial", 13, false, QColor(255, 0, 0), none},
        {"CheckBox1", "Sans", 11, false, QColor(0, 0, 0), none},
        {"Label11", "Sans", 11, false, QColor(255, 0, 255), none},
    };
    for (const LookRow& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget* widget = Find(row.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->font().family(), row.family);
        EXPECT_EQ(widget->font().pixelSize(), row.pixelHeight);
        EXPECT_EQ(widget->font().bold(), row.bold);
        // Buttons draw their text with ButtonText and other widgets with WindowText, so the role
        // is chosen by whether the widget is a QAbstractButton.
        const QPalette::ColorRole textRole =
            qobject_cast<QAbstractButton*>(widget) ? QPalette::ButtonText : QPalette::WindowText;
        EXPECT_EQ(widget->palette().color(QPalette::Active, textRole), row.text);
        // A background colour only shows if the widget fills its own background, so
        // autoFillBackground is required wherever a colour is expected.
        if (row.back.isValid()) {
            EXPECT_TRUE(widget->autoFillBackground());
            EXPECT_EQ(widget->palette().color(QPalette::Window), row.back);
        }
    }
    // Of the radio buttons, only RadioButton4 is checked for blue text.
    EXPECT_EQ(Find<QRadioButton>("RadioButton4")->palette().color(QPalette::WindowText),
              QColor(0, 0, 255));
    EXPECT_EQ(Find("ClientArea")->palette().color(QPalette::Window), QColor(225, 225, 225));
    EXPECT_EQ(Find("Panel1")->palette().color(QPalette::Window), QColor(209, 209, 209));
}

// Checks the window's position, the client area size of 938 by 724, the title built around
// ContactEmail, a minimize button with no maximize or close button, and a 24 by 24 icon.
TEST_F(WindowTest, WindowSizePlaceCaptionAndFrame) {
    EXPECT_EQ(form.pos(), QPoint(411, 24));
    EXPECT_EQ(Find("ClientArea")->size(), QSize(938, 724));
    EXPECT_EQ(form.windowTitle(), " Velmora   " + ContactEmail + "   2011  LE");
    EXPECT_TRUE(ContactEmail.endsWith(".example"));
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    // value(0) gives an invalid QSize when the icon lists no sizes, so an empty icon fails this
    // check instead of indexing out of range.
    EXPECT_EQ(form.windowIcon().availableSizes().value(0), QSize(24, 24));
}

// With hints on, the client area, the logo and the overrange label each carry a tooltip. Turning
// hints off clears only the client area's tooltip; the other two keep theirs.
TEST_F(WindowTest, HintsOfWindowLogoAndOverrange) {
    EXPECT_TRUE(form.ShowHint());
    EXPECT_EQ(Find("ClientArea")->toolTip(), "bitte zuerst einen COM-Port auswählen");
    const QString logoHint = "Weitere Infos im Lorvenbuch 21 \r\n\r\n" + MakerWebHost;
    EXPECT_EQ(Find("Image1")->toolTip(), logoHint);
    EXPECT_EQ(Find("Label11")->toolTip(), "click to reset");

    form.SetShowHint(false);
    EXPECT_TRUE(Find("ClientArea")->toolTip().isEmpty());
    EXPECT_EQ(Find("Image1")->toolTip(), logoHint);
    EXPECT_EQ(Find("Label11")->toolTip(), "click to reset");
}

// Image2's picture (324 by 175) is a different size from its widget in the table (327 by 170), so
// each is checked on its own.
TEST_F(WindowTest, PicturesHaveTheirSizes) {
    EXPECT_EQ(form.Image1->Picture().size(), QSize(113, 89));
    EXPECT_EQ(form.Image2->Picture().size(), QSize(324, 175));
    for (PictureBox* lamp : {form.Image4, form.Image5, form.Image6, form.Image7})
        EXPECT_EQ(lamp->Picture().size(), QSize(19, 17));
    EXPECT_FALSE(form.Image3Canvas().Drawn()) << "the chart area starts empty";
}

// One expected menu header or item. enabled is only compared when visible is true.
struct MenuRow {
    const char* name;
    const char* caption;
    bool visible;
    bool enabled;
};

// The bar must hold these six menus in this order. The COM items are visible but disabled before
// start-up, and MenuItem2, MenuItem13 and MenuItem20 are hidden.
TEST_F(WindowTest, MainMenuInOrderWithItsStates) {
    const std::vector<std::pair<MenuRow, std::vector<MenuRow>>> menus = {
        {{"MenuItem1", "&Datei", true, true},
         {{"MenuItem13", "Schreibe Messdaten", false, true}, {"MenuItem5", "&Quit", true, true}}},
        {{"MenuItem6", "&COM-Port", true, true},
         {{"MenuItem7", "COM&1", true, false},
          {"MenuItem8", "COM&2", true, false},
          {"MenuItem9", "COM&3", true, false},
          {"MenuItem10", "COM&4", true, false},
          {"MenuItem11", "COM&5", true, false},
          {"MenuItem12", "COM&6", true, false},
          {"MenuItem17", "COM&7", true, false},
          {"MenuItem18", "COM&8", true, false},
          {"MenuItem25", "USB-SER-Convtr.", true, false}}},
        {{"MenuItem2", "&Messparameter", false, true},
         {{"MenuItem4", "&Abtastintervall", true, true},
          {"MenuItem3", "&Datensätze", true, true},
          {"MenuItem16", "&Kalibrierfaktor", true, true}}},
        {{"MenuItem14", "&Interface", true, true},
         {{"MenuItem22", "Minimal C&ircuit", true, true},
          {"MenuItem23", "Cal&ibrate", true, false}}},
        {{"MenuItem26", "&Alarm", true, true},
         {{"MenuItem27", "Set &HI", true, true},
          {"MenuItem28", "Set &LO", true, true},
          {"MenuItem29", "Alarm &OFF", true, true}}},
        {{"MenuItem15", "I&nfo", true, true},
         {{"MenuItem19", "Abou&t", true, true},
          {"MenuItem20", "Korve&l ", false, true},
          {"MenuItem21", "Bausatz", true, true},
          {"MenuItem24", "Update", true, true}}},
    };
    const QList<QAction*> bar = form.MainMenu1->actions();
    // The count is asserted first, so bar[m] below stays in range for every row.
    ASSERT_EQ(bar.size(), static_cast<qsizetype>(menus.size()));
    for (std::size_t m = 0; m < menus.size(); ++m) {
        const MenuRow& header = menus[m].first;
        SCOPED_TRACE(header.name);
        QMenu* menu = bar[m]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), header.name);
        EXPECT_EQ(menu->title(), QString::fromUtf8(header.caption));
        EXPECT_EQ(bar[m]->isVisible(), header.visible);
        const QList<QAction*> items = menu->actions();
        // Likewise, the item count must match before items are indexed by position.
        ASSERT_EQ(items.size(), static_cast<qsizetype>(menus[m].second.size()));
        for (qsizetype i = 0; i < items.size(); ++i) {
            const MenuRow& item = menus[m].second[static_cast<std::size_t>(i)];
            SCOPED_TRACE(item.name);
            EXPECT_EQ(items[i]->objectName(), item.name);
            EXPECT_EQ(items[i]->text(), QString::fromUtf8(item.caption));
            EXPECT_EQ(items[i]->isVisible(), item.visible);
            // Whether a hidden item is enabled is not part of the expected state.
            if (item.visible) {
                EXPECT_EQ(items[i]->isEnabled(), item.enabled);
            }
        }
    }
}

// Both timers start disabled, their clocks are not running, and they use Qt::PreciseTimer at 333
// ms and 100 ms. The save dialog starts with no title, filter or suffix.
TEST_F(WindowTest, TimersAreStoppedAndPrecise) {
    EXPECT_EQ(form.Timer1->Interval(), 333);
    EXPECT_EQ(form.Timer2->Interval(), 100);
    for (const IntervalTimer* timer : {form.Timer1, form.Timer2}) {
        EXPECT_FALSE(timer->Enabled());
        EXPECT_FALSE(timer->Clock().isActive());
        EXPECT_EQ(timer->Clock().timerType(), Qt::PreciseTimer);
    }
    EXPECT_TRUE(form.SaveDialog1.title.isEmpty());
    EXPECT_TRUE(form.SaveDialog1.filter.isEmpty());
    EXPECT_TRUE(form.SaveDialog1.defaultSuffix.isEmpty());
}

// The clock runs only while the timer is enabled and its interval is above zero. Setting an
// interval of 0 stops the clock, and setting 50 while enabled restarts it, so at most 50 ms
// remain.
TEST_F(WindowTest, TimerRunsOnlyWhileEnabledWithAnInterval) {
    IntervalTimer& timer = *form.Timer2;
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Clock().isActive());
    timer.SetInterval(0);
    EXPECT_FALSE(timer.Clock().isActive()) << "an interval of 0 does not fire";
    timer.SetInterval(50);
    EXPECT_TRUE(timer.Clock().isActive());
    EXPECT_LE(timer.Clock().remainingTime(), 50) << "restarted at the new interval";
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Clock().isActive());
}

// The four speed buttons act as one group where at most one is down. Toggling a button that is
// already down releases it, so all four can be up at once.
TEST_F(WindowTest, SpeedButtonsLatchAsOneGroupWithAllUpAllowed) {
    QToolButton* const buttons[] = {form.SpeedButton3, form.SpeedButton4, form.SpeedButton5,
                                    form.SpeedButton6};
    for (QToolButton* button : buttons) button->setEnabled(true);
    auto downs = [&] {
        std::vector<bool> state;
        for (QToolButton* button : buttons) state.push_back(button->isChecked());
        return state;
    };
    // Toggled as a click toggles them, without the run handlers behind them.
    form.SpeedButton3->toggle();
    EXPECT_EQ(downs(), (std::vector<bool>{true, false, false, false}));
    form.SpeedButton6->toggle();
    EXPECT_EQ(downs(), (std::vector<bool>{false, false, false, true}));
    form.SpeedButton6->toggle();
    EXPECT_EQ(downs(), (std::vector<bool>{false, false, false, false}));
    // Checking SpeedButton4 and then SpeedButton5 leaves only SpeedButton5 down, because the later
    // one releases the earlier.
    form.SpeedButton4->setChecked(true);
    form.SpeedButton5->setChecked(true);
    EXPECT_EQ(downs(), (std::vector<bool>{false, false, true, false}));
}

// One arrow press: the starting position, the arrow pressed, and the position expected after it.
struct StepCase {
    int from;
    UpDownControl::Button button;
    int to;
};

// UpDown4 runs from 10 to 9999 in steps of 10, starts at 10 and does not wrap.
TEST_F(WindowTest, UpDownStepsByItsIncrementAndLandsOnItsBounds) {
    UpDownControl& control = *form.UpDown4;
    EXPECT_EQ(control.Minimum(), 10);
    EXPECT_EQ(control.Maximum(), 9999);
    EXPECT_EQ(control.Increment(), 10);
    EXPECT_EQ(control.Position(), 10);
    EXPECT_FALSE(control.Wrap());
    int clicks = 0;
    // Counts Click signals, so the test can show that each press emits exactly one.
    QObject::connect(&control, &UpDownControl::Click, [&] { ++clicks; });
    using B = UpDownControl::Button;
    // Steps are clamped, not snapped to multiples of 10. 9990 plus 10 gives 9999, 9999 minus 10
    // gives 9989, 19 minus 10 gives 10, and pressing at either bound leaves the position where it
    // is.
    const StepCase cases[] = {{100, B::Up, 110},     {9990, B::Up, 9999}, {9999, B::Up, 9999},
                              {9999, B::Down, 9989}, {19, B::Down, 10},   {10, B::Down, 10}};
    for (const StepCase& step : cases) {
        SCOPED_TRACE(step.from);
        control.SetPosition(step.from);
        const int before = clicks;
        if (step.button == B::Up) {
            control.UpArrow()->click();
        } else {
            control.DownArrow()->click();
        }
        EXPECT_EQ(control.Position(), step.to);
        // A press at a bound does not change the position but still emits Click.
        EXPECT_EQ(clicks, before + 1) << "a click also at a bound";
    }
}

// The Up and Down keys step like the arrows: 100 goes to 110, then two Down presses give 90.
// sendEvent delivers each key at once, so the position can be checked right after.
TEST_F(WindowTest, UpDownStepsByTheArrowKeysToo) {
    UpDownControl& control = *form.UpDown4;
    control.SetPosition(100);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(&control, &up);
    EXPECT_EQ(control.Position(), 110);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(&control, &down);
    QCoreApplication::sendEvent(&control, &down);
    EXPECT_EQ(control.Position(), 90);
}

}  // namespace
