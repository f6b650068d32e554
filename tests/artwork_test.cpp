/*
 * Checks the generated pictures by tolerance instead of by exact pixels. Each factory must give
 * its fixed size and format. The colour tests look for hues, neutral greys, and counts of dark or
 * light pixels. Three small helpers measure hue distance, greyness and the presence of one strong
 * pixel near a hue. They are shared by the lamp, icon, logo and circuit checks.
 */
#include "resources/artwork.h"

#include <gtest/gtest.h>

#include <QColor>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// One row of the size table. make builds a fresh picture on each call, and name serves only to
// label failures through the scoped trace.
struct Picture {
    std::string name;
    std::function<QImage()> make;
    int width;
    int height;
    QImage::Format format;
};

// Hue distance on the colour wheel, so that 355 and 5 count as close.
int HueDistance(int hue, int expected) {
    // For 355 against 5 the raw difference is 350, which folds to 360 - 350 = 10. The result
    // always lies between 0 and 180, and the modulo keeps differences of 360 or more in that
    // range.
    const int distance = std::abs(hue - expected) % 360;
    return distance > 180 ? 360 - distance : distance;
}

// Saturation is on Qt's 0 to 255 scale, so below 16 is practically grey. Black and white have
// saturation 0 and pass as well.
bool IsNeutral(const QColor& colour) { return colour.hsvSaturation() < 16; }

// Stops at the first pixel that is strongly saturated (above 150), not dark (value above 100) and
// within 15 degrees of the hue. One such pixel is enough, so this proves that a colour is present,
// not how much of it there is.
bool HasHue(const QImage& image, int hue) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.hsvSaturation() > 150 && colour.value() > 100 &&
                HueDistance(colour.hsvHue(), hue) <= 15) {
                return true;
            }
        }
    }
    return false;
}

// The icon is the only palette picture (Indexed8); every other picture is 24-bit RGB888.
TEST(Artwork, EveryPictureHasItsSizeAndFormat) {
    const Picture pictures[] = {
        {"icon", MakeWindowIcon, 24, 24, QImage::Format_Indexed8},
        {"logo", MakeLogoPicture, 113, 89, QImage::Format_RGB888},
        {"circuit", MakeCircuitPicture, 324, 175, QImage::Format_RGB888},
        {"yellow lamp", [] { return MakeLampPicture(LampColour::Yellow); }, 19, 17,
         QImage::Format_RGB888},
        {"red lamp", [] { return MakeLampPicture(LampColour::Red); }, 19, 17,
         QImage::Format_RGB888},
        {"green lamp", [] { return MakeLampPicture(LampColour::Green); }, 19, 17,
         QImage::Format_RGB888},
        {"magenta lamp", [] { return MakeLampPicture(LampColour::Magenta); }, 19, 17,
         QImage::Format_RGB888},
    };
    for (const Picture& picture : pictures) {
        // The loop body is the same for every row, so the trace adds the picture's name to any
        // failure raised in this iteration.
        SCOPED_TRACE(picture.name);
        const QImage image = picture.make();
        EXPECT_EQ(image.width(), picture.width);
        EXPECT_EQ(image.height(), picture.height);
        EXPECT_EQ(image.format(), picture.format);
    }
}

// Each lamp colour is paired with its hue in degrees. The centre must be a bright, saturated
// version of it, the four corners a mid grey, and some pixel left of centre on the middle row
// dark.
TEST(Artwork, LampShowsItsColourOnGrey) {
    const struct {
        LampColour colour;
        int hue;
    } lamps[] = {
        {LampColour::Yellow, 60},
        {LampColour::Red, 0},
        {LampColour::Green, 120},
        {LampColour::Magenta, 300},
    };
    for (const auto& lamp : lamps) {
        SCOPED_TRACE(lamp.hue);
        const QImage image = MakeLampPicture(lamp.colour);

        // Integer halves pick the centre: for the 19 by 17 lamp that is pixel (9, 8).
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
        EXPECT_GT(centre.hsvSaturation(), 150);
        EXPECT_GT(centre.value(), 150);
        // Red expects hue 0, which is why the distance wraps: a centre hue of 352 gives distance 8
        // and still passes.
        EXPECT_LE(HueDistance(centre.hsvHue(), lamp.hue), 15) << "hue " << centre.hsvHue();

        for (const QPoint corner :
             {QPoint(0, 0), QPoint(image.width() - 1, 0), QPoint(0, image.height() - 1),
              QPoint(image.width() - 1, image.height() - 1)}) {
            const QColor ground = image.pixelColor(corner);
            EXPECT_TRUE(IsNeutral(ground)) << corner.x() << "," << corner.y();
            // The ground must sit strictly between 120 and 240 in value, a grey that is neither
            // near black nor near white.
            EXPECT_GT(ground.value(), 120);
            EXPECT_LT(ground.value(), 240);
        }

        // Along the middle row, the rim between ground and light is darker
        // than both.
        int darkest = 255;
        // Only the left half of the middle row is scanned: columns 0 to 8 for width 19, from the
        // grey edge up to just before the centre.
        for (int x = 0; x < image.width() / 2; ++x) {
            darkest = std::min(darkest, image.pixelColor(x, image.height() / 2).value());
        }
        EXPECT_LT(darkest, 100);
    }
}

TEST(Artwork, IconKeepsItsColoursAndTransparencyInThePalette) {
    const QImage icon = MakeWindowIcon();
    ASSERT_EQ(icon.format(), QImage::Format_Indexed8);
    ASSERT_GT(icon.colorCount(), 1);
    ASSERT_LE(icon.colorCount(), 256);
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            // Each pixel index must fall inside the colour table, or the pixel reads below would
            // look past its end.
            ASSERT_LT(icon.pixelIndex(x, y), icon.colorCount()) << x << "," << y;
        }
    }
    // Rounded corners are see-through, the body is opaque, the trace keeps
    // its green, and the corners' smooth edges survive the palette instead of
    // being cut to fully clear or fully solid.
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    // (12, 12) is the middle of the 24 by 24 icon, well inside the rounded body.
    EXPECT_EQ(qAlpha(icon.pixel(12, 12)), 255);
    EXPECT_TRUE(HasHue(icon, 120));
    bool softEdge = false;
    // Soft edges are sought in the palette itself rather than in the pixels; a single entry with
    // partial alpha is enough.
    for (const QRgb entry : icon.colorTable()) {
        softEdge = softEdge || (qAlpha(entry) > 0 && qAlpha(entry) < 255);
    }
    EXPECT_TRUE(softEdge);
}

TEST(Artwork, LogoIsABlackDrawingOnLightGrey) {
    const QImage logo = MakeLogoPicture();
    const QColor ground = logo.pixelColor(0, 0);
    EXPECT_TRUE(IsNeutral(ground));
    EXPECT_GT(ground.value(), 180);
    EXPECT_LT(ground.value(), 250);

    int black = 0;
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x) {
            const QColor colour = logo.pixelColor(x, y);
            // An assertion rather than an expectation, so the first coloured pixel ends the test
            // instead of reporting every pixel after it.
            ASSERT_TRUE(IsNeutral(colour)) << x << "," << y;
            if (colour.value() < 60) ++black;
        }
    }
    // Value below 60 counts as black; more than 300 such pixels shows the drawing is really there
    // and not just a blank ground.
    EXPECT_GT(black, 300);
}

TEST(Artwork, CircuitIsALightDiagramWithColouredInputs) {
    const QImage circuit = MakeCircuitPicture();
    const int pixels = circuit.width() * circuit.height();
    int light = 0;
    int dark = 0;
    for (int y = 0; y < circuit.height(); ++y) {
        for (int x = 0; x < circuit.width(); ++x) {
            const QColor colour = circuit.pixelColor(x, y);
            if (colour.lightness() > 200) ++light;
            if (colour.value() < 80) ++dark;
        }
    }
    // For 324 by 175 there are 56700 pixels, so more than 45360 must be light and more than 1134
    // dark. Light uses HSL lightness and dark uses HSV value.
    EXPECT_GT(light, pixels * 8 / 10);
    EXPECT_GT(dark, pixels / 50);
    // The bottom-left corner is sampled because it lies on the diagram's background.
    EXPECT_TRUE(IsNeutral(circuit.pixelColor(0, circuit.height() - 1)));

    EXPECT_TRUE(HasHue(circuit, 120)) << "green input";
    EXPECT_TRUE(HasHue(circuit, 240)) << "blue input";
    EXPECT_TRUE(HasHue(circuit, 0)) << "red input";
}

}  // namespace
