/*
 * Tests how measurement files are written, first through the two line-formatting functions with
 * table-driven cases, then through SAVE on the real window. SaveTest swaps the dialog, error and
 * message hooks for lambdas that record what was shown and answer from a queue. It sets the global
 * run state (RecordCount, Samples, CalFactor) as a finished run leaves it, clicks SpeedButton5,
 * and compares the file with one built separately by the Header and Line helpers. FailedSaveTest
 * drives saves that the system refuses and checks the reported words, the untouched old file and
 * folder, and a retry. The last tests cover the toolkit's save dialog and the Alt+A key.
 */
#include "files/measurement_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <clocale>
#include <functional>
#include <thread>
#include <vector>

#include "app/dialogs.h"
#include "app/form1.h"
#include "app/program_state.h"
#include "display/run_settings.h"
#include "measure/measure_state.h"
#include "tests/file_access.h"
#include "tests/qt_print.h"

namespace {

// Arguments for MeasurementHeaderLine, with the exact line expected back.
struct HeaderCase {
    std::int32_t records;
    std::int32_t intervalMs;
    double factor;
    const char* line;
};

class HeaderLineTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderLineTest, HoldsCountIntervalAndFactorWithFiveDecimals) {
    const HeaderCase& c = GetParam();
    EXPECT_EQ(MeasurementHeaderLine(c.records, c.intervalMs, c.factor), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, HeaderLineTest,
    ::testing::Values(
        HeaderCase{100, 1000, 0.01968,
                   "Anzahl: 100 Intervall [ms]: 1000 Kalibrierfaktor: 0.01968\n"},
        HeaderCase{200, 50, 0.02, "Anzahl: 200 Intervall [ms]: 50 Kalibrierfaktor: 0.02000\n"},
        HeaderCase{10, 60000, 1, "Anzahl: 10 Intervall [ms]: 60000 Kalibrierfaktor: 1.00000\n"},
        HeaderCase{9999, 100, -0.01968,
                   "Anzahl: 9999 Intervall [ms]: 100 Kalibrierfaktor: -0.01968\n"},
        HeaderCase{100, 5000, 0.0196851,
                   "Anzahl: 100 Intervall [ms]: 5000 Kalibrierfaktor: 0.01969\n"},
        HeaderCase{100, 10000, 0, "Anzahl: 100 Intervall [ms]: 10000 Kalibrierfaktor: 0.00000\n"},
        HeaderCase{100, 1000, 12.5,
                   "Anzahl: 100 Intervall [ms]: 1000 Kalibrierfaktor: 12.50000\n"}));

// An index and a TSample of four channel values, with the exact line expected back.
struct DataCase {
    std::int32_t index;
    TSample sample;
    const char* line;
};

class DataLineTest : public ::testing::TestWithParam<DataCase> {};

TEST_P(DataLineTest, HoldsIndexAndFourRawValues) {
    const DataCase& c = GetParam();
    EXPECT_EQ(MeasurementDataLine(c.index, c.sample), c.line);
}

// 9/10 and 99/100 cross a digit count, and 0 and 255 are the ends of a channel's range. Together
// they show that values are written without a fixed width or padding.
INSTANTIATE_TEST_SUITE_P(
    Samples, DataLineTest,
    ::testing::Values(DataCase{1, {127, 0, 255, 12}, "1;127;0;255;12\n"},
                      DataCase{0, {0, 0, 0, 0}, "0;0;0;0;0\n"},
                      DataCase{9999, {255, 255, 255, 255}, "9999;255;255;255;255\n"},
                      DataCase{10, {9, 10, 99, 100}, "10;9;10;99;100\n"}));

// A recorded value of the test's series, different on every index and
// channel within 0 to 255.
std::uint8_t Recorded(int index, int channel) {
    // Worked numbers: index 1 gives channels 3, 54, 105 and 156. Index 100, channel 3 gives (300 +
    // 150) % 256 = 194.
    return static_cast<std::uint8_t>((index * (channel + 3) + channel * 50) % 256);
}

// The lines a measurement file should hold, made from the file format.
QByteArray Header(int records, int intervalMs, const char* factor) {
    // The factor comes in as text, so the expected header is spelled out rather than formatted by
    // the code under test.
    return "Anzahl: " + QByteArray::number(records) +
           " Intervall [ms]: " + QByteArray::number(intervalMs) + " Kalibrierfaktor: " + factor +
           "\n";
}
// QByteArray::number uses no locale, so the expected line has no grouping and no decimal comma.
// Fields are separated by ";" and the line ends in a bare LF.
QByteArray Line(int index, int ch1, int ch2, int ch3, int ch4) {
    return QByteArray::number(index) + ";" + QByteArray::number(ch1) + ";" +
           QByteArray::number(ch2) + ";" + QByteArray::number(ch3) + ";" + QByteArray::number(ch4) +
           "\n";
}
// For index 1 this is "1;3;54;105;156\n".
QByteArray RecordedLine(int index) {
    return Line(index, Recorded(index, 0), Recorded(index, 1), Recorded(index, 2),
                Recorded(index, 3));
}
// The live sample the monitor tick left at index 0.
const QByteArray kLiveLine = Line(0, 125, 60, 200, 30);

// SAVE through the real window, after a run whose end the test sets up as
// REC, the sampler and the end of the run leave it.
class SaveTest : public ::testing::Test {
  protected:
    // ResetProgramState runs before the form is built, so globals left by an earlier test cannot
    // reach this one. The program's dialog hooks are then pointed at this fixture.
    void SetUp() override {
        ResetProgramState();
        form = std::make_unique<TForm1>();
        // Answers are taken front first, so several Saves in one test get their paths in the order
        // they were queued. An empty queue gives no path, which the program meets as Cancel.
        ShowSaveDialog = [this](const SaveDialogSettings& settings) {
            shown.push_back(settings);
            std::optional<QString> path;
            if (!answers.empty()) {
                path = answers.front();
                answers.erase(answers.begin());
            }
            return path;
        };
        // Keeps the exact text of each report, so the failing tests can compare it with the
        // system's words.
        ShowErrorReport = [this](const QString& text) {
            errors.push_back(text);
            return true;
        };
        // Records every message box; an empty list after a save means the program asked nothing.
        ShowMessageBox = [this](const QString& text, const QString&) { boxes.push_back(text); };
    }
    // The hook lambdas capture this fixture, so RestoreStandardDialogs must run before the fixture
    // goes away.
    void TearDown() override {
        form.reset();
        ResetProgramState();
        RestoreStandardDialogs();
    }

    // A run of records records that went as far as reached: REC cleared
    // indices 1 to 2000, the sampler stored up to reached, and the run's end
    // enabled SAVE.
    void EndRun(int records, int reached) {
        // REC's clearing reaches index 2000. A run stopped early, or a RecordCount raised later,
        // therefore shows zeros above reached, up to 2000.
        RecordCount = records;
        for (int index = 1; index <= 2000; ++index) Samples[index] = {0, 0, 0, 0};
        for (int index = 1; index <= reached; ++index)
            for (int channel = 0; channel < 4; ++channel)
                Samples[index][channel] = Recorded(index, channel);
        // Index 0 holds the live sample and is written as the file's first data line (kLiveLine).
        Samples[0] = {125, 60, 200, 30};
        // SAVE is clickable only once this is set, as the end of a run sets it.
        form->SpeedButton5->setEnabled(true);
    }
    // A complete run of records records, also above the indices REC clears.
    void EndCompleteRun(int records) {
        // With reached equal to records, every index from 1 to records holds Recorded values.
        EndRun(records, records);
        for (int index = 2001; index <= records; ++index)
            for (int channel = 0; channel < 4; ++channel)
                Samples[index][channel] = Recorded(index, channel);
    }
    // Presses SAVE and answers the dialog with path, or with Cancel when
    // there is none.
    void Save(std::optional<QString> path) {
        // The answer is queued before the click. The tests read the file as soon as click returns,
        // so the whole save is expected to run inside the click.
        if (path) answers.push_back(*path);
        form->SpeedButton5->click();
    }
    QString InFolder(const QString& name) const { return folder.filePath(name); }

    // Every file a test writes lives here and is removed with the fixture.
    QTemporaryDir folder;
    std::unique_ptr<TForm1> form;
    std::vector<QString> answers;
    // Holds the settings of every dialog shown, cancelled ones included.
    std::vector<SaveDialogSettings> shown;
    std::vector<QString> errors;
    std::vector<QString> boxes;
};

// The file of a complete run of records records with the default interval
// and factor.
QByteArray CompleteRun(int records) {
    // Holds records + 2 lines: the header, the live line at index 0, then indices 1 to records.
    // For 100 records that is 102 lines.
    QByteArray file = Header(records, 1000, "0.01968") + kLiveLine;
    for (int index = 1; index <= records; ++index) file += RecordedLine(index);
    return file;
}
QByteArray CompleteDefaultRun() { return CompleteRun(100); }

TEST_F(SaveTest, CompleteRunWithTheDefaults) {
    EndRun(100, 100);
    Save(InFolder("run.txt"));
    const QByteArray file = ReadWhole(InFolder("run.txt"));
    EXPECT_EQ(file, CompleteDefaultRun());
    // 102 = the header + the index-0 line + 100 records.
    EXPECT_EQ(file.count('\n'), 102);
    // Line ends must be LF only.
    EXPECT_FALSE(file.contains('\r'));
    EXPECT_TRUE(file.startsWith("Anzahl: 100 Intervall [ms]: 1000 Kalibrierfaktor: 0.01968\n0;"));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(boxes.empty());
}

// The record count is read when SAVE is pressed, not when the run ended. Indices 101 to 200 come
// out as the zeros REC left.
TEST_F(SaveTest, RecordCountRaisedAfterTheRunWritesTheClearedIndices) {
    EndRun(100, 100);
    RecordCount = 200;
    Save(InFolder("raised.txt"));
    QByteArray expected = Header(200, 1000, "0.01968") + kLiveLine;
    for (int index = 1; index <= 100; ++index) expected += RecordedLine(index);
    for (int index = 101; index <= 200; ++index) expected += Line(index, 0, 0, 0, 0);
    EXPECT_EQ(ReadWhole(InFolder("raised.txt")), expected);
}

// Indices 11 to 100 were never reached, so they come out as zeros rather than being left out.
TEST_F(SaveTest, RunStoppedAfterTenOfAHundredRecords) {
    EndRun(100, 10);
    Save(InFolder("stopped.txt"));
    QByteArray expected = Header(100, 1000, "0.01968") + kLiveLine;
    for (int index = 1; index <= 10; ++index) expected += RecordedLine(index);
    for (int index = 11; index <= 100; ++index) expected += Line(index, 0, 0, 0, 0);
    EXPECT_EQ(ReadWhole(InFolder("stopped.txt")), expected);
}

// Both settings change after the run. The test expects the header to carry the values in force at
// the click: 5000 ms after RadioButton4 and 0.02000.
TEST_F(SaveTest, SettingsAtTheMomentOfSavingGoInTheHeader) {
    EndRun(100, 100);
    CalFactor = 0.02;
    form->RadioButton4->click();
    Save(InFolder("changed.txt"));
    EXPECT_TRUE(ReadWhole(InFolder("changed.txt"))
                    .startsWith("Anzahl: 100 Intervall [ms]: 5000 Kalibrierfaktor: 0.02000\n0;"));
}

// A save must leave Samples as it found them, so a second save writes the same bytes.
TEST_F(SaveTest, SecondSaveOfTheSameRunWritesTheSameSeries) {
    EndRun(100, 100);
    Save(InFolder("first.txt"));
    Save(InFolder("second.txt"));
    EXPECT_EQ(ReadWhole(InFolder("first.txt")), CompleteDefaultRun());
    EXPECT_EQ(ReadWhole(InFolder("second.txt")), CompleteDefaultRun());
}

// 5000 lies above the 2000 indices REC clears, and 5002 = 5000 + 2 lines.
TEST_F(SaveTest, FiveThousandRecordsSavedTwice) {
    EndCompleteRun(5000);
    const QByteArray expected = CompleteRun(5000);
    Save(InFolder("first.txt"));
    Save(InFolder("second.txt"));
    EXPECT_EQ(ReadWhole(InFolder("first.txt")), expected);
    EXPECT_EQ(ReadWhole(InFolder("second.txt")), expected);
    EXPECT_EQ(ReadWhole(InFolder("second.txt")).count('\n'), 5002);
}

// setlocale may fail where the German locale is not installed, and then only Qt's default is
// changed. The C locale is restored only if it was changed, and both are reset before the checks.
TEST_F(SaveTest, GermanLocaleKeepsThePoint) {
    EndRun(100, 100);
    CalFactor = 0.02;
    const bool cGerman = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Save(InFolder("deutsch.txt"));
    QLocale::setDefault(QLocale::c());
    if (cGerman) std::setlocale(LC_ALL, "C");
    QByteArray expected = Header(100, 1000, "0.02000") + kLiveLine;
    for (int index = 1; index <= 100; ++index) expected += RecordedLine(index);
    EXPECT_EQ(ReadWhole(InFolder("deutsch.txt")), expected);
}

// The old file of 50000 bytes is longer than the new one, so equality shows it was cut to the new
// length rather than overwritten at its start. The single entry shows no second file was left
// beside it.
TEST_F(SaveTest, ExistingFileIsReplacedWithoutAQuestion) {
    EndRun(100, 100);
    WriteWhole(InFolder("old.txt"), QByteArray(50000, 'o'));
    Save(InFolder("old.txt"));
    EXPECT_EQ(ReadWhole(InFolder("old.txt")), CompleteDefaultRun());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"old.txt"});
}

// Four levels of 100 characters plus the name make the path over 400 bytes; the file must land at
// the full path.
TEST_F(SaveTest, WholePathIsUsedHoweverLong) {
    EndRun(100, 100);
    QString path = folder.path();
    for (int level = 0; level < 4; ++level) path += "/" + QString(100, QChar('a' + level));
    QDir().mkpath(path);
    path += "/messung mit langem Namen.txt";
    ASSERT_GT(path.toUtf8().size(), 400);
    Save(path);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(ReadWhole(path), CompleteDefaultRun());
}

// Lets the folder's owner change it again, so that it can be cleaned up
// also without root.
auto ReopenedAtTheEnd(const QString& folder) {
    // Runs when the guard leaves scope, even after a failed ASSERT, and gives the owner read,
    // write and search rights again.
    return qScopeGuard([folder] {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
}

// Others may write the file but not its folder. The save only works if the existing file is
// written where it is, since a new entry cannot be made in the folder; the listing checks that
// none was.
TEST_F(SaveTest, WritableFileInAFolderThatMayNotBeWritten) {
    EndRun(100, 100);
    OpenToEveryone(folder);
    const QString closed = InFolder("closed");
    QDir().mkpath(closed);
    WriteWhole(closed + "/run.txt", QByteArray("old series\n").repeated(300));
    QFile::setPermissions(closed + "/run.txt", QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ReadOther | QFile::WriteOther);
    MakeReadOnlyFolder(closed);
    // The guard is made after the folder is closed, so every path out of the test opens the folder
    // again.
    const auto reopen = ReopenedAtTheEnd(closed);
    {
        // The other user lasts only for the click; the checks below run as the test's own user.
        const ActAsNobody nobody;
        Save(closed + "/run.txt");
    }
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(ReadWhole(closed + "/run.txt"), CompleteDefaultRun());
    EXPECT_EQ(QDir(closed).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"run.txt"});
    EXPECT_TRUE(form->ProgressBar1->isHidden());
}

// After the save the link is still a link, and the series reached the target through it.
TEST_F(SaveTest, LinkToAFileStaysALink) {
    EndRun(100, 100);
    WriteWhole(InFolder("target.txt"), "old series\n");
    ASSERT_TRUE(QFile::link(InFolder("target.txt"), InFolder("link.txt")));
    Save(InFolder("link.txt"));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(QFileInfo(InFolder("link.txt")).isSymLink());
    EXPECT_EQ(ReadWhole(InFolder("target.txt")), CompleteDefaultRun());
}

// Reads a named pipe on a thread of its own, as a program at its other end
// would: to its end, or only up to stopAfter bytes and then it goes away.
class PipeReader {
  public:
    // The read end is opened with O_NONBLOCK, so the open returns before any writer exists.
    // thread_ is declared last, so fd_ and stopAfter_ are set before Read starts.
    explicit PipeReader(const QString& path, qsizetype stopAfter = -1)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK)),
          stopAfter_(stopAfter),
          thread_([this] { Read(); }) {}
    // Joins the thread, so it never outlives got_ or fd_.
    ~PipeReader() { Finish(); }
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

    bool Opened() const { return fd_ >= 0; }
    // What the reader got; to be called once SAVE is over.
    QByteArray Finish() {
        saveOver_ = true;
        if (thread_.joinable()) thread_.join();
        return got_;
    }

  private:
    // Polls in 20 ms steps and reads up to 4096 bytes at a time. It stops on hang-up, on reaching
    // stopAfter_, or on a quiet poll after SAVE is over.
    void Read() {
        if (fd_ < 0) return;
        char chunk[4096];
        for (;;) {
            pollfd pipe{fd_, POLLIN, 0};
            // The end shows as a hang-up once a writer has come and gone;
            // with SAVE over and no hang-up, no writer ever came.
            const bool saveWasOver = saveOver_;
            if (::poll(&pipe, 1, 20) == 0) {
                if (saveWasOver) break;
                continue;
            }
            // Before any writer opens the pipe, a read returns 0 without POLLHUP and the loop goes
            // on. A failed read goes round again too.
            const ssize_t got = ::read(fd_, chunk, sizeof chunk);
            if (got > 0) {
                got_.append(chunk, got);
                // Closing the read end early leaves the writer with no reader, which
                // PipeWhoseReaderGoesAway expects to end in "Broken pipe".
                if (stopAfter_ >= 0 && got_.size() >= stopAfter_) break;
            } else if (got == 0 && (pipe.revents & POLLHUP) != 0) {
                break;
            }
        }
        ::close(fd_);
    }

    int fd_;
    qsizetype stopAfter_;
    std::atomic<bool> saveOver_ = false;
    QByteArray got_;
    std::thread thread_;
};

// lstat looks at the entry itself, so the check fails if the pipe was replaced by a file or a
// link.
bool IsPipe(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// About 9999 lines of some 15 bytes each, more than a pipe holds at once, so the writer has to
// wait while the reader drains it.
TEST_F(SaveTest, PipeGetsTheWholeFile) {
    EndCompleteRun(9999);
    const QString pipe = InFolder("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    PipeReader reader(pipe);
    ASSERT_TRUE(reader.Opened());
    Save(pipe);
    const QByteArray got = reader.Finish();
    EXPECT_TRUE(errors.empty());
    // The sizes are compared first, so a mismatch prints two numbers; the next line uses == so
    // that a failure does not print both large buffers.
    EXPECT_EQ(got.size(), CompleteRun(9999).size());
    EXPECT_TRUE(got == CompleteRun(9999)) << "the reader got other bytes";
    EXPECT_TRUE(IsPipe(pipe));
    // QDir::System is needed to list the fifo itself. A single entry means no other file was made
    // beside it.
    EXPECT_EQ(QDir(folder.path())
                  .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"pipe"});
    EXPECT_TRUE(form->ProgressBar1->isHidden());
    EXPECT_FALSE(form->SpeedButton5->isChecked());
}

TEST_F(SaveTest, DeviceStaysADevice) {
    GO_ON_AS_ROOT_OF_OWN_NAMESPACE();
    EndRun(100, 100);
    const QString device = InFolder("null");
    const QByteArray path = QFile::encodeName(device);
    // /dev itself is no place to try a writer that might put a file there.
    // Root makes a device node of its own; the root of a namespace of its own
    // may not, but may lay the system's null device over a file.
    bool laid = false;
    // makedev(1, 3) names the same character device as /dev/null. If mknod is refused, an empty
    // file is made and /dev/null is bind-mounted over it.
    if (::mknod(path.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        WriteWhole(device, "");
        laid = ::mount("/dev/null", path.constData(), nullptr, MS_BIND, nullptr) == 0;
        if (!laid) GTEST_SKIP() << "no device node may be made or laid here";
    }
    // Detaches the bind mount however the test ends; MNT_DETACH lets it go even while still in
    // use.
    const auto lift = qScopeGuard([&] {
        if (laid) ::umount2(path.constData(), MNT_DETACH);
    });
    Save(device);
    EXPECT_TRUE(errors.empty());
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(device).constData(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_EQ(QDir(folder.path())
                  .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"null"});
    EXPECT_TRUE(form->ProgressBar1->isHidden());
}

// The maximum is set to 2000 first, so the check shows the save sets it to RecordCount itself. The
// recorded values must never go back and must end at 100.
TEST_F(SaveTest, ProgressRunsToTheRecordCountAndHides) {
    EndRun(100, 100);
    form->ProgressBar1->setMaximum(2000);
    std::vector<int> positions;
    QObject::connect(form->ProgressBar1, &QProgressBar::valueChanged,
                     [&](int value) { positions.push_back(value); });
    Save(InFolder("progress.txt"));
    EXPECT_EQ(form->ProgressBar1->maximum(), 100);
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.back(), 100);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_TRUE(form->ProgressBar1->isHidden());
    EXPECT_FALSE(form->SpeedButton5->isChecked());
}

// Cancel writes nothing and leaves the bar hidden. SpeedButton5 stays checked, and the save that
// follows still works.
TEST_F(SaveTest, CancelWritesNothingAndALaterSaveWorks) {
    EndRun(100, 100);
    Save(std::nullopt);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    EXPECT_TRUE(form->ProgressBar1->isHidden());
    EXPECT_TRUE(form->SpeedButton5->isChecked()) << "left as the click left it";
    Save(InFolder("later.txt"));
    EXPECT_EQ(ReadWhole(InFolder("later.txt")), CompleteDefaultRun());
}

// The stale name must not reach the dialog; each dialog starts with an empty name. The start
// folder follows the last folder actually saved to: Cancel leaves it, and the save to b.txt moves
// it back to the root.
TEST_F(SaveTest, DialogStartsEmptyInTheLastChosenFolder) {
    EndRun(100, 100);
    QDir(folder.path()).mkdir("sub");
    form->SaveDialog1.fileName = "stale.txt";
    Save(InFolder("sub/a.txt"));
    Save(std::nullopt);
    Save(InFolder("b.txt"));
    ASSERT_EQ(shown.size(), 3u);
    for (const SaveDialogSettings& settings : shown) {
        EXPECT_TRUE(settings.fileName.isEmpty());
        EXPECT_TRUE(settings.title.isEmpty());
        EXPECT_TRUE(settings.filter.isEmpty());
        EXPECT_TRUE(settings.defaultSuffix.isEmpty());
    }
    EXPECT_EQ(shown[1].initialDir, InFolder("sub"));
    EXPECT_EQ(shown[2].initialDir, InFolder("sub")) << "Cancel keeps the folder";
    EXPECT_EQ(form->SaveDialog1.initialDir, folder.path());
}

// Where a failed SAVE meets the failure: the lines go to the system in blocks,
// so a small file reaches it only with the last flush, a large one block by
// block on the way.
enum class Fails { OnTheLastFlush, OnTheWay };

// A failed SAVE: the report shows the system's words, the old file of that
// name is whole, nothing else is left in its folder, the progress bar stays
// shown, and a retry to a good folder writes the real series.
class FailedSaveTest : public SaveTest {
  protected:
    // Also records the bar's value and LoopIndex at the moment of each report, for
    // ExpectStoppedWhereItFailed.
    void SetUp() override {
        SaveTest::SetUp();
        ShowErrorReport = [this](const QString& text) {
            errors.push_back(text);
            atReport.push_back({form->ProgressBar1->value(), LoopIndex});
            return true;
        };
    }
    // The folder listing and the old file are read before the press, and the test needs exactly
    // one report with the given words. ASSERT stops before the retry on a mismatch. The retry must
    // add no report and write CompleteRun(RecordCount), so it matches only runs whose records were
    // all reached.
    void ExpectFailedSave(
        const QString& path, const QString& words, const std::function<void()>& during = [] {}) {
        const QString folderOfFile = QFileInfo(path).absolutePath();
        // Hidden entries are listed too, so a leftover hidden file shows as a difference.
        const QStringList before = QDir(folderOfFile).entryList(QDir::AllEntries | QDir::Hidden);
        const QByteArray oldFile = ReadWhole(path);
        answers.push_back(path);
        during();
        ASSERT_EQ(errors, std::vector<QString>{words});
        EXPECT_EQ(ReadWhole(path), oldFile);
        EXPECT_EQ(QDir(folderOfFile).entryList(QDir::AllEntries | QDir::Hidden), before);
        // isVisibleTo is used because the form itself is never shown; it checks that the bar was
        // not hidden.
        EXPECT_TRUE(form->ProgressBar1->isVisibleTo(form.get()));
        EXPECT_EQ(Samples[1],
                  (TSample{Recorded(1, 0), Recorded(1, 1), Recorded(1, 2), Recorded(1, 3)}));

        QTemporaryDir good;
        Save(good.filePath("retry.txt"));
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(ReadWhole(good.filePath("retry.txt")), CompleteRun(RecordCount));
        EXPECT_TRUE(form->ProgressBar1->isHidden());
    }
    void Press() { form->SpeedButton5->click(); }

    // Where SAVE stood when its error was reported: the bar's value and the
    // line the loop was at.
    struct Stand {
        int progress;
        std::int32_t line;
    };
    std::vector<Stand> atReport;

    // OnTheWay: the bar and the loop stopped short of RecordCount at the failing block.
    // OnTheLastFlush: every line had been passed to the stream, so the bar stands at RecordCount.
    void ExpectStoppedWhereItFailed(Fails where) const {
        ASSERT_EQ(atReport.size(), 1u);
        const int records = RecordCount;
        if (where == Fails::OnTheWay) {
            EXPECT_LT(atReport[0].progress, records) << "the bar went on past the failed write";
            EXPECT_LE(atReport[0].line, records) << "the loop went on past the failed write";
        } else {
            EXPECT_EQ(atReport[0].progress, records) << "every line was written before the flush";
        }
    }
};

// The file itself may not be written, whether its folder is open to the
// writer or not.
class FileThatMayNotBeWrittenTest : public FailedSaveTest,
                                    public ::testing::WithParamInterface<bool> {};

// The file is readable only, and the parameter opens or closes its folder. Either way the test
// expects "Permission denied" and the old content. With the folder open, this shows the save does
// not get round the file by making a new one there.
TEST_P(FileThatMayNotBeWrittenTest, IsLeftAsItWas) {
    EndRun(100, 100);
    OpenToEveryone(folder);
    const QString inside = InFolder("inside");
    QDir().mkpath(inside);
    WriteWhole(inside + "/run.txt", "old series\n");
    QFile::setPermissions(inside + "/run.txt", QFile::ReadOwner | QFile::ReadOther);
    const bool folderOpen = GetParam();
    if (folderOpen) {
        QFile::setPermissions(inside, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    } else {
        MakeReadOnlyFolder(inside);
    }
    const auto reopen = ReopenedAtTheEnd(inside);
    // The other user is taken only around the press; ExpectFailedSave checks and retries as the
    // test's own user.
    ExpectFailedSave(inside + "/run.txt", "Permission denied", [this] {
        const ActAsNobody nobody;
        Press();
    });
}

INSTANTIATE_TEST_SUITE_P(Folders, FileThatMayNotBeWrittenTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "FolderOpen" : "FolderClosed";
                         });

// The reader goes away after the first bytes: the save fails with the
// system's words, and the program goes on.
TEST_F(FailedSaveTest, PipeWhoseReaderGoesAway) {
    // The reader takes 100 bytes and goes; 100 bytes are enough to hold the checked start of the
    // header.
    EndCompleteRun(9999);
    const QString pipe = InFolder("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    PipeReader reader(pipe, 100);
    ASSERT_TRUE(reader.Opened());
    Save(pipe);
    EXPECT_TRUE(reader.Finish().startsWith("Anzahl: 9999 Intervall [ms]: 1000"));
    EXPECT_EQ(errors, std::vector<QString>{"Broken pipe"});
    EXPECT_TRUE(IsPipe(pipe));
    // After a failure the bar stays shown, as it does for the other failed saves.
    EXPECT_TRUE(form->ProgressBar1->isVisibleTo(form.get()));
    ExpectStoppedWhereItFailed(Fails::OnTheWay);
}

TEST_F(FailedSaveTest, MissingFolder) {
    EndRun(100, 100);
    // The save must not create the missing folder.
    ExpectFailedSave(InFolder("missing/run.txt"), "No such file or directory", [this] { Press(); });
    EXPECT_FALSE(QFileInfo::exists(InFolder("missing")));
}

TEST_F(FailedSaveTest, FolderThatIsAFile) {
    EndRun(100, 100);
    WriteWhole(InFolder("plain"), "a file, not a folder\n");
    ExpectFailedSave(InFolder("plain/run.txt"), "Not a directory", [this] { Press(); });
    EXPECT_EQ(ReadWhole(InFolder("plain")), "a file, not a folder\n");
}

TEST_F(FailedSaveTest, NameOfAFolder) {
    EndRun(100, 100);
    QDir(folder.path()).mkdir("taken");
    // The exact words the system gives when the name is a folder.
    ExpectFailedSave(InFolder("taken"), "Filename refers to a directory", [this] { Press(); });
    EXPECT_TRUE(QFileInfo(InFolder("taken")).isDir());
}

// Lays out one full-disk case.
struct FullDiskCase {
    int records;
    qint64 freeBytes;  // what is left on the disk before the save
    Fails where;
};
void PrintTo(const FullDiskCase& c, std::ostream* out) {
    *out << c.records << " records, " << c.freeBytes << " bytes free";
}

class FullDiskTest : public FailedSaveTest, public ::testing::WithParamInterface<FullDiskCase> {};

// The old file is written first, and then the disk is filled to leave freeBytes, so the old
// content is there to be kept.
TEST_P(FullDiskTest, LeavesTheOldFileWholeAndStopsWhereItFailed) {
    GO_ON_AS_ROOT_OF_OWN_NAMESPACE();
    SmallTmpfs disk(64);
    if (!disk.Mounted()) GTEST_SKIP() << "no file system may be mounted here";
    EndCompleteRun(GetParam().records);
    WriteWhole(disk.FilePath("run.txt"), "old series\n");
    disk.FillLeaving(GetParam().freeBytes);
    ExpectFailedSave(disk.FilePath("run.txt"), "No space left on device", [this] { Press(); });
    ExpectStoppedWhereItFailed(GetParam().where);
}

// 100 records fit in one block, so the disk refuses only the final flush. With 9999 records the
// failure comes on the way: at once with 0 bytes free, or after a partial write with 8192 or 4096
// bytes free.
INSTANTIATE_TEST_SUITE_P(Sizes, FullDiskTest,
                         ::testing::Values(FullDiskCase{100, 0, Fails::OnTheLastFlush},
                                           FullDiskCase{9999, 0, Fails::OnTheWay},
                                           // a write that stops short
                                           FullDiskCase{9999, 8192, Fails::OnTheWay},
                                           FullDiskCase{2000, 4096, Fails::OnTheWay}));

struct SizeLimitCase {
    int records;
    rlim_t limit;
    Fails where;
};
void PrintTo(const SizeLimitCase& c, std::ostream* out) {
    *out << c.records << " records, files up to " << c.limit << " bytes";
}

class FileSizeLimitTest : public FailedSaveTest,
                          public ::testing::WithParamInterface<SizeLimitCase> {};

// The size limit is made inside the lambda, so it holds only for the press and not for the setup
// or the retry.
TEST_P(FileSizeLimitTest, LeavesTheOldFileWholeAndStopsWhereItFailed) {
    EndCompleteRun(GetParam().records);
    WriteWhole(InFolder("run.txt"), "old series\n");
    ExpectFailedSave(InFolder("run.txt"), "File too large", [this] {
        const FileSizeLimit limit(GetParam().limit);
        Press();
    });
    ExpectStoppedWhereItFailed(GetParam().where);
}

// 100 records make more than 1000 bytes, but all of them reach the system only at the final flush.
// The 9999-record cases go over the limit block by block.
INSTANTIATE_TEST_SUITE_P(Sizes, FileSizeLimitTest,
                         ::testing::Values(SizeLimitCase{100, 1000, Fails::OnTheLastFlush},
                                           SizeLimitCase{9999, 50000, Fails::OnTheWay},
                                           SizeLimitCase{9999, 16384, Fails::OnTheWay}));

// The toolkit's own dialog, as SAVE shows it.
TEST(StandardSaveDialogTest, KeepsItsSettingsAndAsksNothingBeforeReplacing) {
    // The timer fires once the dialog's modal loop runs. If no file dialog is active then, seen
    // stays false and the ASSERT below fails.
    QTemporaryDir folder;
    WriteWhole(folder.filePath("exists.txt"), "old\n");
    SaveDialogSettings settings;
    settings.initialDir = folder.path();
    bool seen = false;
    int questions = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        seen = true;
        EXPECT_EQ(box->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(box->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_TRUE(box->defaultSuffix().isEmpty());
        EXPECT_EQ(QDir(box->directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
        // An ASSERT inside the lambda leaves only the lambda, not the test.
        auto* name = box->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(name->text().isEmpty());
        name->setText("exists.txt");
        // A question about replacing would be a modal box of its own.
        QTimer::singleShot(0, [&] {
            if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++questions;
                question->reject();
            }
        });
        static_cast<QDialog*>(box)->accept();
    });
    const std::optional<QString> path = ShowStandardSaveDialog(settings);
    ASSERT_TRUE(seen);
    EXPECT_EQ(questions, 0);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(QFileInfo(*path).canonicalFilePath(),
              QFileInfo(folder.filePath("exists.txt")).canonicalFilePath());
}

TEST(StandardSaveDialogTest, CancelGivesNothing) {
    // Closing the active modal dialog cancels it, so no path comes back.
    QTimer::singleShot(0, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    EXPECT_FALSE(ShowStandardSaveDialog(SaveDialogSettings{}).has_value());
}

// Alt+A, typed on the shown window.
class SaveAccessKeyTest : public SaveTest {
  protected:
    // Alt+A reaches the form only once it is shown and active, so the wait is asserted.
    void SetUp() override {
        SaveTest::SetUp();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TypeAltA() { QTest::keyClick(form.get(), Qt::Key_A, Qt::AltModifier); }
    // MenuItem26 is visible only while the alarm menu is open.
    bool AlarmMenuOpen() const { return form->MenuItem26->isVisible(); }
};

// With Panel1 shown and SAVE enabled, Alt+A should press SAVE rather than open the menu. qWaitFor
// allows for the key being handled through the event loop.
TEST_F(SaveAccessKeyTest, PressesSaveWhileSaveIsEnabled) {
    form->Panel1->show();
    EndRun(100, 100);
    answers.push_back(InFolder("by-key.txt"));
    TypeAltA();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 3000));
    EXPECT_EQ(ReadWhole(InFolder("by-key.txt")), CompleteDefaultRun());
    EXPECT_FALSE(AlarmMenuOpen());
}

TEST_F(SaveAccessKeyTest, OpensTheAlarmMenuWhileSaveIsDisabled) {
    form->Panel1->show();
    form->SpeedButton5->setEnabled(false);
    TypeAltA();
    EXPECT_TRUE(QTest::qWaitFor([&] { return AlarmMenuOpen(); }, 3000));
    EXPECT_TRUE(shown.empty());
    // Closes the menu so it is not left open when the fixture is torn down.
    form->MenuItem26->close();
}

// Panel1 is not shown here, so Alt+A should open the menu even though SAVE is enabled.
TEST_F(SaveAccessKeyTest, OpensTheAlarmMenuOnTheStartScreen) {
    form->SpeedButton5->setEnabled(true);
    TypeAltA();
    EXPECT_TRUE(QTest::qWaitFor([&] { return AlarmMenuOpen(); }, 3000));
    EXPECT_TRUE(shown.empty());
    form->MenuItem26->close();
}

}  // namespace
