/*
 * Checks ParseDecimalNumber against a table of texts, and once under a German locale. A text
 * converts only as a decimal with a point, an optional sign and exponent, and spaces around it.
 * Commas, tabs, letters, hex, inf, nan, non-ASCII digits and values beyond double's range give no
 * number.
 */
#include "files/decimal_number.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>

#include "tests/qt_print.h"

namespace {

struct NumberCase {
    const char* text;
    bool converts;
    double value;
};

class DecimalNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(DecimalNumberTest, FollowsTheNumberRule) {
    const NumberCase& c = GetParam();
    const std::optional<double> number = ParseDecimalNumber(QString::fromUtf8(c.text));
    ASSERT_EQ(number.has_value(), c.converts) << c.text;
    if (c.converts) {
        EXPECT_DOUBLE_EQ(*number, c.value) << c.text;
    }
}

// Digits on one side of the point are enough, as in .5 and 5. A point alone, a bare sign, +-1 or
// an exponent without digits do not convert, and 1e999 overflows and is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalNumberTest,
    ::testing::Values(
        NumberCase{"2.5", true, 2.5}, NumberCase{"  2.5  ", true, 2.5},
        NumberCase{"0.01968", true, 0.01968}, NumberCase{"0.0195", true, 0.0195},
        NumberCase{"5", true, 5.0}, NumberCase{".5", true, 0.5}, NumberCase{"5.", true, 5.0},
        NumberCase{"1e1", true, 10.0}, NumberCase{"2e-2", true, 0.02},
        NumberCase{" 2e-2 ", true, 0.02}, NumberCase{"2E+2", true, 200.0},
        NumberCase{"-0.3", true, -0.3}, NumberCase{"+0.3", true, 0.3}, NumberCase{"0", true, 0.0},
        NumberCase{"-0.01968", true, -0.01968}, NumberCase{"2,5", false, 0},
        NumberCase{"0,0195", false, 0}, NumberCase{"1,000.5", false, 0}, NumberCase{"", false, 0},
        NumberCase{"   ", false, 0}, NumberCase{"abc", false, 0}, NumberCase{"2.5V", false, 0},
        NumberCase{"1e", false, 0}, NumberCase{"1e+", false, 0}, NumberCase{".", false, 0},
        NumberCase{"-", false, 0}, NumberCase{"+-1", false, 0}, NumberCase{"1.2.3", false, 0},
        NumberCase{"2 5", false, 0}, NumberCase{"0x10", false, 0}, NumberCase{"inf", false, 0},
        NumberCase{"nan", false, 0}, NumberCase{"1e999", false, 0}, NumberCase{"\t2.5", false, 0},
        NumberCase{"٢.٥", false, 0}));

TEST(DecimalNumberLocaleTest, ReadsAPointUnderAGermanLocale) {
    // The C library's German locale is there only where it was generated.
    const bool cGerman = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    // Both the C library's locale and the toolkit's locale are German, so the point must be read
    // whichever of the two the parser consults.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::optional<double> point = ParseDecimalNumber("0.0195");
    const std::optional<double> comma = ParseDecimalNumber("0,0195");
    // Both locales are restored before the assertions, so a failing ASSERT cannot leave German in
    // place for later tests.
    QLocale::setDefault(QLocale::c());
    if (cGerman) std::setlocale(LC_ALL, "C");
    ASSERT_TRUE(point.has_value());
    EXPECT_DOUBLE_EQ(*point, 0.0195);
    EXPECT_FALSE(comma.has_value());
}

}  // namespace
