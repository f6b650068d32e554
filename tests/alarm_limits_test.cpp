/*
 * Tests how the high and low alarm limits are entered. The input box and message box hooks are
 * replaced by lambdas, so each test sets the answer and then reads what was asked and shown. A
 * parameterised suite crosses eleven entry texts with both limits: accepted texts must set the
 * limit and the flag, refused ones must leave both alone and show one message. Further tests check
 * that a refused entry keeps an earlier limit, that the two limits are not compared, and, through
 * the real window, what the three alarm menu items do.
 */
#include "app/alarm_limits.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/dialogs.h"
#include "app/program_state.h"
#include "tests/qt_print.h"
#include "tests/window_fixture.h"

namespace {

struct AskedBox {
    QString caption;
    QString prompt;
    QString text;
};

// The entries with their boxes answered by the test: the input box gives
// back the next answer, the message boxes are recorded.
class AlarmLimitsTest : public ::testing::Test {
  protected:
    // ResetProgramState runs before the hooks are installed and again in TearDown, so each test
    // starts with both limits at the value later checked as 0.0; RestoreStandardDialogs puts the
    // real boxes back.
    void SetUp() override {
        ResetProgramState();
        // The lambdas capture this, so a test can change the answer between calls and each call is
        // recorded in order.
        ShowInputBox = [this](const QString& caption, const QString& prompt, const QString& text) {
            asked.push_back({caption, prompt, text});
            return answer;
        };
        ShowMessageBox = [this](const QString& text, const QString& caption) {
            boxes.push_back({text, caption});
        };
    }
    void TearDown() override {
        ResetProgramState();
        RestoreStandardDialogs();
    }

    QString answer;
    std::vector<AskedBox> asked;
    std::vector<RecordedBox> boxes;
};

struct EntryCase {
    const char* name;
    const char* text;
    std::optional<double> limit;  // none: the text is refused
};

struct Limit {
    const char* name;
    std::function<void()> enter;
    // References, so one table entry writes and reads the program's own globals for either limit.
    double& target;
    double& other;
    const char* caption;
};

const Limit kLimits[] = {
    {"HI", EnterHighLimit, AlarmHi, AlarmLo, "Set HI-Alarm"},
    {"LO", EnterLowLimit, AlarmLo, AlarmHi, "Set LO-Alarm"},
};

class AlarmEntryTest : public AlarmLimitsTest,
                       public ::testing::WithParamInterface<std::tuple<EntryCase, int>> {};

TEST_P(AlarmEntryTest, EntryIsStoredOrRefusedWithNoSuccess) {
    const EntryCase& entry = std::get<0>(GetParam());
    const Limit& limit = kLimits[std::get<1>(GetParam())];
    // The target is preset to 7.5 so a refused entry can be told apart from one that wrote a value
    // or left the reset one.
    limit.target = 7.5;
    answer = QString::fromUtf8(entry.text);

    limit.enter();

    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, limit.caption);
    EXPECT_EQ(asked[0].prompt, "[use format \"x.x\"]");
    EXPECT_EQ(asked[0].text, "") << "the field starts empty";
    if (entry.limit) {
        EXPECT_DOUBLE_EQ(limit.target, *entry.limit);
        EXPECT_TRUE(AlarmSet);
        EXPECT_TRUE(boxes.empty());
    } else {
        EXPECT_EQ(limit.target, 7.5);
        EXPECT_FALSE(AlarmSet);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "no success");
        EXPECT_EQ(boxes[0].caption, "Velmora  ");
    }
    // Entering one limit never touches the other, which keeps its reset value.
    EXPECT_EQ(limit.other, 0.0);
}

// Combine runs each text against index 0 (HI) and 1 (LO), and the name lambda joins them, as in
// decimal_HI. The cases accept blanks around the number, a missing integer part, an exponent and a
// sign, and refuse a comma, a trailing unit or an exponent marker without digits.
INSTANTIATE_TEST_SUITE_P(
    Entries, AlarmEntryTest,
    ::testing::Combine(::testing::Values(EntryCase{"decimal", "2.5", 2.5},
                                         EntryCase{"blanksAround", "  2.5  ", 2.5},
                                         EntryCase{"integer", "5", 5.0},
                                         EntryCase{"noIntegerPart", ".5", 0.5},
                                         EntryCase{"exponent", "1e1", 10.0},
                                         EntryCase{"negative", "-0.3", -0.3},
                                         EntryCase{"decimalComma", "2,5", std::nullopt},
                                         EntryCase{"emptyOrCancel", "", std::nullopt},
                                         EntryCase{"word", "abc", std::nullopt},
                                         EntryCase{"unitAfter", "2.5V", std::nullopt},
                                         EntryCase{"exponentWithoutDigits", "1e", std::nullopt}),
                       ::testing::Values(0, 1)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" +
               kLimits[std::get<1>(info.param)].name;
    });

TEST_F(AlarmLimitsTest, RefusedEntryKeepsTheFlagAndTheLimitOfAnEarlierOne) {
    answer = "2.5";
    EnterHighLimit();
    // The empty answer is also what a cancelled box gives back.
    answer = "";
    EnterHighLimit();
    EXPECT_EQ(AlarmHi, 2.5);
    EXPECT_TRUE(AlarmSet);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].text, "") << "not the limit held";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "no success");
}

TEST_F(AlarmLimitsTest, LimitsAreNotComparedWithEachOther) {
    answer = "1.0";
    EnterHighLimit();
    answer = "3.0";
    EnterLowLimit();
    EXPECT_EQ(AlarmHi, 1.0);
    EXPECT_EQ(AlarmLo, 3.0);
    EXPECT_TRUE(boxes.empty());
}

// The menu through the real window, usable before any port is open.
class AlarmMenuTest : public WindowFixture {
  protected:
    // Start is given a port name that does not exist, so the window runs with no board; boxes
    // recorded during start-up are cleared, so the checks count only the menu's.
    void SetUp() override {
        WindowFixture::SetUp();
        ShowInputBox = [this](const QString& caption, const QString&, const QString&) {
            captions.push_back(caption);
            return answer;
        };
        Start("/dev/no-such-converter");
        boxes.clear();
    }

    QString answer;
    std::vector<QString> captions;
};

TEST_F(AlarmMenuTest, MenuItemsEnterTheirLimits) {
    answer = "4.5";
    // MenuItem27 enters the high limit and MenuItem28 the low one, as the recorded captions show.
    form->MenuItem27->trigger();
    answer = "0.5";
    form->MenuItem28->trigger();
    EXPECT_EQ(captions, (std::vector<QString>{"Set HI-Alarm", "Set LO-Alarm"}));
    EXPECT_EQ(AlarmHi, 4.5);
    EXPECT_EQ(AlarmLo, 0.5);
    EXPECT_TRUE(AlarmSet);

    answer = "x";
    form->MenuItem27->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "no success");
    EXPECT_TRUE(errors.empty()) << "a refused entry is no error";
}

TEST_F(AlarmMenuTest, AlarmOffChangesNothing) {
    answer = "4.5";
    form->MenuItem27->trigger();
    // MenuItem29 asks for nothing and leaves both limits and the flag as they were.
    form->MenuItem29->trigger();
    EXPECT_EQ(captions.size(), 1u);
    EXPECT_EQ(AlarmHi, 4.5);
    EXPECT_EQ(AlarmLo, 0.0);
    EXPECT_TRUE(AlarmSet);
    EXPECT_TRUE(boxes.empty());
    for (QAction* item : {form->MenuItem27, form->MenuItem28, form->MenuItem29}) {
        EXPECT_TRUE(item->isEnabled());
        EXPECT_TRUE(item->isVisible());
    }
}

}  // namespace
