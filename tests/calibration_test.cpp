/*
 * Drives the window's calibrate entry and checks its effect on the factor in memory, on MORLU.cal
 * in the working directory and on the next read-out. The fixture swaps the input box for a stub
 * that records each box and answers with a preset text or the box's default, so no dialog opens. A
 * parameterised table crosses ten file contents with three ways of answering. Further tests cover
 * an unwritable folder, a failing rewrite and the real toolkit box, driven from a zero-delay
 * timer.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>
#include <tuple>

#include "app/dialogs.h"
#include "display/run_settings.h"
#include "files/calibration_file.h"
#include "measure/measure_state.h"
#include "tests/file_access.h"
#include "tests/qt_print.h"
#include "tests/window_fixture.h"

namespace {

// One call of the stubbed input box, kept in the order the boxes were shown.
struct ShownBox {
    QString caption;
    QString prompt;
    QString text;
};

// "Cal&ibrate" in the running window, with a board on COM1 sampling 125 on
// every channel and a working directory of the test's own.
class CalibrationTest : public WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        OpenToEveryone(folder);
        workingDirectory.emplace(folder.path());
        // With answer unset the stub hands back the default unchanged, so the OkUnchanged and
        // Cancel cases run the same way and expect the same results.
        ShowInputBox = [this](const QString& caption, const QString& prompt, const QString& text) {
            shownBoxes.push_back({caption, prompt, text});
            return answer ? *answer : text;
        };
        // COM1 opened from the menu: opening makes "Cal&ibrate" usable at once.
        com1.SetSample(125, 125, 125, 125);
        Start("/dev/no-such-converter");
        form->MenuItem7->trigger();
        // Boxes shown so far, while starting and opening COM1, are counted so that later checks
        // can see that calibrating adds none.
        boxesAtStart = boxes.size();
    }
    void TearDown() override {
        // The window is torn down while the test folder is still the working directory; only then
        // is the old one restored by resetting workingDirectory.
        WindowFixture::TearDown();
        workingDirectory.reset();
    }
    // A monitor tick that finds the board; on a busy machine one may miss it.
    bool TickWithBoard() {
        // Up to 20 ticks, stopping at the first whose status reads " OK "; false if none reaches
        // the board.
        for (int tick = 0; tick < 20; ++tick) {
            form->Timer1Timer();
            if (form->Status() == " OK ") return true;
        }
        return false;
    }
    void Calibrate() {
        ASSERT_TRUE(form->MenuItem23->isEnabled());
        form->MenuItem23->trigger();
    }
    // The read-out of channel 1 as the next tick with the board shows it.
    QString NextReadout() {
        // Cleared first so that text left from an earlier tick cannot pass for the new read-out.
        form->Label1->clear();
        if (!TickWithBoard()) return "(no board)";
        return form->Label1->text();
    }
    QString CalFile() const { return folder.filePath("MORLU.cal"); }

    QTemporaryDir folder;
    std::optional<WorkingDirectory> workingDirectory;
    std::optional<QString> answer;  // the text the box gives back; none: its default
    std::vector<ShownBox> shownBoxes;
    std::size_t boxesAtStart = 0;
};

// One row of the table: the file as it is before calibrating, and what OK on the box's default
// leads to.
struct FileCase {
    const char* name;
    std::optional<QByteArray> content;  // none: no file
    const char* shown;                  // the box's default
    const char* line1;                  // line 1 after OK on the default
    double factor;                      // CalFactor after OK on the default
    const char* readout;                // raw 125 then
};

const FileCase kFileCases[] = {
    {"None", std::nullopt, "0.01968", "0.01968", 0.01968, "2.46 V"},
    {"Empty", QByteArray(""), "", "0.01968", 0.01968, "2.46 V"},
    {"Point", QByteArray("0.0195\n1000\n100\n"), "0.0195", "0.0195", 0.0195, "2.44 V"},
    {"Comma", QByteArray("0,0195\n1000\n100\n"), "0,0195", "0.01968", 0.01968, "2.46 V"},
    {"Letters", QByteArray("abc\n1000\n100\n"), "abc", "0.01968", 0.01968, "2.46 V"},
    {"BlanksAndExponent", QByteArray(" 2e-2 \n1000\n100\n"), " 2e-2 ", " 2e-2 ", 0.02, "2.50 V"},
    {"CarriageReturnLineFeed", QByteArray("0.0195\r\n1000\r\n100\r\n"), "0.0195", "0.0195", 0.0195,
     "2.44 V"},
    {"CarriageReturn", QByteArray("0.0195\r1000\r100\r"), "0.0195", "0.0195", 0.0195, "2.44 V"},
    {"EditedLinesTwoAndThree", QByteArray("0.0195\n5000\n9999\n"), "0.0195", "0.0195", 0.0195,
     "2.44 V"},
    {"OneLineWithoutEnd", QByteArray("0.0195"), "0.0195", "0.0195", 0.0195, "2.44 V"},
};

enum class Entry { OkUnchanged, Typed, Cancel };

class CalibrationTableTest : public CalibrationTest,
                             public ::testing::WithParamInterface<std::tuple<FileCase, Entry>> {};

TEST_P(CalibrationTableTest, SetsTheFactorAndRewritesTheFile) {
    const auto& [file, entry] = GetParam();
    if (file.content) WriteWhole(CalFile(), *file.content);
    // Cancel gives the default back, as OK on an unchanged field does.
    if (entry == Entry::Typed) answer = "0.02104";

    Calibrate();

    ASSERT_EQ(shownBoxes.size(), 1u);
    EXPECT_EQ(shownBoxes[0].caption, "Calibrate Velmora");
    EXPECT_EQ(shownBoxes[0].prompt,
              "[5.0 V / 255 dig] Ändere nur etwas, wenn du weißt, was du tust!");
    EXPECT_EQ(shownBoxes[0].text, file.shown);
    const bool typed = entry == Entry::Typed;
    EXPECT_DOUBLE_EQ(CalFactor, typed ? 0.02104 : file.factor);
    EXPECT_EQ(ReadWhole(CalFile()), QByteArray(typed ? "0.02104" : file.line1) + "\n1000\n100\n");
    EXPECT_EQ(NextReadout(), typed ? "2.63 V" : file.readout);
    EXPECT_EQ(SampleIntervalMs, 1000);
    EXPECT_EQ(RecordCount, 100);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(boxes.size(), boxesAtStart) << "no message";
    // The folder holds only MORLU.cal afterwards, so the rewrite leaves no other file beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"MORLU.cal"});
}

// Names each case as, for example, "Comma_Typed"; entries is indexed by the enum's value, so it
// must follow Entry's order.
std::string CaseName(const ::testing::TestParamInfo<std::tuple<FileCase, Entry>>& info) {
    const char* const entries[] = {"OkUnchanged", "Typed", "Cancel"};
    return std::string(std::get<0>(info.param).name) + "_" +
           entries[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(FileAndEntry, CalibrationTableTest,
                         ::testing::Combine(::testing::ValuesIn(kFileCases),
                                            ::testing::Values(Entry::OkUnchanged, Entry::Typed,
                                                              Entry::Cancel)),
                         CaseName);

TEST_F(CalibrationTest, LineTwoTakesTheCurrentInterval) {
    WriteWhole(CalFile(), "0.0195\n1000\n100\n");
    form->RadioButton4->click();
    Calibrate();
    EXPECT_EQ(ReadWhole(CalFile()), "0.0195\n5000\n100\n");
}

TEST_F(CalibrationTest, ZeroAndNegativeFactorsAreTaken) {
    // Both rounds run in one fixture, so the second box is filled from the file the first round
    // wrote.
    for (const char* typed : {"0", "-0.01968"}) {
        SCOPED_TRACE(typed);
        answer = typed;
        Calibrate();
        EXPECT_DOUBLE_EQ(CalFactor, QByteArray(typed).toDouble());
        EXPECT_EQ(ReadWhole(CalFile()), QByteArray(typed) + "\n1000\n100\n");
    }
    EXPECT_EQ(shownBoxes.back().text, "0") << "the file's factor is offered next time";
}

TEST_F(CalibrationTest, WorkingDirectoryThatMayNotBeWritten) {
    // With no file yet the box offers 0.01968 and the write fails, yet the typed 0.0195 is still
    // taken in memory: 125 × 0.0195 → 2.44 V.
    MakeReadOnlyFolder(folder.path());
    answer = "0.0195";
    {
        const ActAsNobody nobody;
        Calibrate();
    }
    ASSERT_EQ(shownBoxes.size(), 1u);
    EXPECT_EQ(shownBoxes[0].text, "0.01968");
    EXPECT_DOUBLE_EQ(CalFactor, 0.0195);
    EXPECT_EQ(errors, std::vector<QString>{"Permission denied"});
    EXPECT_TRUE(QDir(folder.path()).isEmpty()) << "no file appears";
    EXPECT_EQ(NextReadout(), "2.44 V");
}

TEST_F(CalibrationTest, WritableFileInAWorkingDirectoryThatMayNotBeWritten) {
    WriteWhole(CalFile(), "0.0195\n1000\n100\n");
    // The file stays writable by others while the folder does not, so the rewrite can only go into
    // the existing file; the listing, with hidden entries, shows that nothing else was created.
    QFile::setPermissions(
        CalFile(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
    MakeReadOnlyFolder(folder.path());
    // Gives the owner full rights on the folder again when the test leaves, so its contents can be
    // removed.
    const auto reopen = qScopeGuard([this] {
        QFile::setPermissions(folder.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    answer = "0.02104";
    {
        const ActAsNobody nobody;
        Calibrate();
    }
    ASSERT_EQ(shownBoxes.size(), 1u);
    EXPECT_EQ(shownBoxes[0].text, "0.0195");
    EXPECT_DOUBLE_EQ(CalFactor, 0.02104);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(ReadWhole(CalFile()), "0.02104\n1000\n100\n");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"MORLU.cal"});
}

TEST_F(CalibrationTest, FailedRewriteLeavesTheOldFileWhole) {
    WriteWhole(CalFile(), "0.0195\n1000\n100\n");
    answer = "0.02104";
    {
        // A limit of 4 is smaller than the new content "0.02104\n1000\n100\n", so writing fails
        // with "File too large"; the old file must come out unchanged while the typed factor is
        // still taken in memory.
        const FileSizeLimit limit(4);
        Calibrate();
    }
    EXPECT_EQ(errors, std::vector<QString>{"File too large"});
    EXPECT_EQ(ReadWhole(CalFile()), "0.0195\n1000\n100\n");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"MORLU.cal"});
    EXPECT_DOUBLE_EQ(CalFactor, 0.02104);
}

// The toolkit's input box, as the dialog shows it.
struct InputBoxCase {
    bool confirm;
    const char* given;
};

class StandardInputBoxTest : public ::testing::TestWithParam<InputBoxCase> {};

TEST_P(StandardInputBoxTest, GivesTheEditedTextAfterOkAndTheDefaultOtherwise) {
    bool seen = false;
    // Runs once the box's own modal loop is going. It checks the box's title, label and default,
    // edits the field to 0.5 and closes the box; if no box is found, seen stays false and the test
    // fails below.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        seen = true;
        EXPECT_EQ(box->windowTitle(), "Calibrate Velmora");
        EXPECT_EQ(box->labelText(), "prompt");
        auto* field = box->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), "0.0195");
        field->setText("0.5");
        if (GetParam().confirm) {
            box->accept();
        } else {
            box->reject();
        }
    });
    EXPECT_EQ(ShowStandardInputBox("Calibrate Velmora", "prompt", "0.0195"), GetParam().given);
    EXPECT_TRUE(seen);
}

// Accepting returns the edited 0.5; rejecting returns the default 0.0195 and drops the edit.
INSTANTIATE_TEST_SUITE_P(Answers, StandardInputBoxTest,
                         ::testing::Values(InputBoxCase{true, "0.5"},
                                           InputBoxCase{false, "0.0195"}));

}  // namespace
