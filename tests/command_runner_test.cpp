#include "app/command_runner.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "tests/qt_print.h"
#include "tests/stand_ins.h"

namespace {

struct SplitCase {
    const char* line;
    std::vector<std::string> words;
};

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, SplitsIntoWords) {
    EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().words);
}

// Only spaces and newlines separate words, so a tab stays inside one. Quotes are removed only
// around a whole word; inside a"b c"d they stay, yet the space between them does not split the
// word. An unclosed quote keeps the rest of the line as one word, "" gives an empty word, and a
// blank line gives none.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLineTest,
    ::testing::Values(
        SplitCase{"stty clocal -F /dev/ttyUSB0", {"stty", "clocal", "-F", "/dev/ttyUSB0"}},
        SplitCase{"espeak -vde+f3 \"Vielen Dank\"", {"espeak", "-vde+f3", "Vielen Dank"}},
        SplitCase{"espeak \"interface connected\"", {"espeak", "interface connected"}},
        SplitCase{"espeak \"      missing interface\"", {"espeak", "      missing interface"}},
        SplitCase{"espeak -vde+f3 2.46", {"espeak", "-vde+f3", "2.46"}},
        SplitCase{"  a   b  ", {"a", "b"}}, SplitCase{"a\nb\n\nc", {"a", "b", "c"}},
        SplitCase{"a\tb", {"a\tb"}}, SplitCase{"'single quoted' x", {"single quoted", "x"}},
        SplitCase{"a\"b c\"d", {"a\"b c\"d"}}, SplitCase{"\"a'b\" 'c\"d'", {"a'b", "c\"d"}},
        SplitCase{"\"unclosed quote", {"\"unclosed quote"}}, SplitCase{"\"\" x", {"", "x"}},
        SplitCase{"\"a\"b\"", {"a\"b"}}, SplitCase{"\"", {"\""}}, SplitCase{"", {}},
        SplitCase{"   ", {}}));

TEST(RunCommandLineTest, ArgumentsArriveUnsplitAndUnquoted) {
    StandIns standIns;
    standIns.Add("espeak");
    RunCommandLine("espeak -vde+f3 \"Vielen Dank\"");
    RunCommandLine("espeak \"      missing interface\"");
    const QList<QStringList> runs = standIns.Runs("espeak");
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0], (QStringList{"-vde+f3", "Vielen Dank"}));
    EXPECT_EQ(runs[1], (QStringList{"      missing interface"}));
}

// The words arrive exactly as split: $HOME, *, ; and > pass as plain text, and only the quotes
// around x are removed.
TEST(RunCommandLineTest, NoShellExpandsAnything) {
    StandIns standIns;
    standIns.Add("espeak");
    RunCommandLine("espeak $HOME * ;touch 'x' >out");
    const QList<QStringList> runs = standIns.Runs("espeak");
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0], (QStringList{"$HOME", "*", ";touch", "x", ">out"}));
}

TEST(RunCommandLineTest, WaitsForTheChildWhateverItsExitStatus) {
    StandIns standIns;
    const QString marker = standIns.Folder() + "/finished";
    standIns.Add("slow", QString("sleep 0.3; touch '%1'; exit 3").arg(marker));
    RunCommandLine("slow");
    EXPECT_TRUE(QFileInfo::exists(marker));
}

TEST(RunCommandLineTest, ProgramWithDirectoryPartIsNotLookedUp) {
    StandIns standIns;
    standIns.Add("tool");
    // A path with a directory part runs that file as given, and ./no-such-tool-here raises instead
    // of being searched for.
    RunCommandLine((standIns.Folder() + "/tool one").toStdString());
    EXPECT_EQ(standIns.Runs("tool").size(), 1);
    EXPECT_THROW(RunCommandLine("./no-such-tool-here"), std::runtime_error);
}

TEST(RunCommandLineTest, MissingProgramRaisesBeforeAnythingStarts) {
    StandIns standIns(/*keepSystemPath=*/false);
    try {
        RunCommandLine("stty clocal -F /dev/ttyUSB0");
        FAIL() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Executable not found: \"stty\"");
    }
}

TEST(RunCommandLineTest, FileThatIsNotExecutableCountsAsMissing) {
    // A file of that name without execute permission is treated as missing.
    StandIns standIns(/*keepSystemPath=*/false);
    QFile plain(standIns.Folder() + "/espeak");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a program\n");
    plain.close();
    EXPECT_THROW(RunCommandLine("espeak hello"), std::runtime_error);
}

}  // namespace
