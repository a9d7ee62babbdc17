// The option pages' drawing effects on small pixel buffers: the tints, the five pieces of
// the title strip pixel by pixel, and the icon fading in every pixel format, with the
// expected pixels worked out by hand from the blending rule.
#include "options/DrawingEffects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr TColour Grey(unsigned v) { return MakeColour(v, v, v); }
constexpr int kFadeMode3 = 3;  // the one mode: colours as they are

TEST(LightenColor, TintsByHundredthsWithHalvesToEven) {
    struct Case {
        TColour colour;
        int percentage;
        TColour expected;
    } cases[] = {
            {Grey(0), 70, Grey(178)},  // 178.5: the even neighbour
            {Grey(0), 53, Grey(135)},  // 135.15
            {Grey(0), 40, Grey(102)},
            {Grey(200), 40, Grey(255)},                            // 302 held to 255
            {MakeColour(0, 1, 2), 70, MakeColour(178, 180, 180)},  // 178.5, 179.5, 180.5
            {0x12000000u | Grey(0), 70, 0x12000000u | Grey(178)},  // the fourth byte stays
            {MakeColour(10, 20, 30), 0, MakeColour(10, 20, 30)},
            {MakeColour(10, 20, 30), -5, MakeColour(10, 20, 30)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LightenColor(c.colour, c.percentage), c.expected)
                << std::hex << c.colour << " + " << std::dec << c.percentage;
}

TEST(LightenColor, DarkerStopsAtZero) {
    EXPECT_EQ(DarkenColor(MakeColour(212, 208, 200), 3), MakeColour(204, 200, 192));  // x - 7.65
    EXPECT_EQ(DarkenColor(MakeColour(5, 0, 8), 3), MakeColour(0, 0, 0));
    EXPECT_EQ(DarkenColor(0xAB000000u | MakeColour(100, 100, 100), 2), 0xAB000000u | MakeColour(95, 95, 95));
}

TEST(ColorToRGB, SystemCodesAreLookedUp) {
    auto system = [](int index) { return index == 15 ? MakeColour(212, 208, 200) : MakeColour(1, 2, 3); };
    EXPECT_EQ(ColorToRGB(0x8000000Fu, system), MakeColour(212, 208, 200));  // the button face
    EXPECT_EQ(ColorToRGB(0x00123456u, system), 0x00123456u);
}

// Paints the whole middle row of the strip, wider than its rectangle, so that the pieces
// drawn after the title show by covering it.
class TRowPainter : public TStripText {
public:
    std::vector<TRect> Rects;
    std::string Text;
    TColour TextColour = 0, Background = 0;
    void DrawTitle(TPixelImage& strip, const TRect& rect, const std::string& text, TColour textColour,
                   TColour background) override {
        Rects.push_back(rect);
        Text = text;
        TextColour = textColour;
        Background = background;
        strip.FillRect({0, 9, strip.Width(), 10}, MakeColour(255, 0, 255));
    }
};

constexpr TColour kBorder = MakeColour(220, 216, 208);

TEST(DrawTitleStrip, FivePiecesAtPageWidth) {
    TPixelImage strip;
    DrawTitleStrip(428, 18, strip, "", Grey(255), kBorder, Grey(0), nullptr);
    ASSERT_EQ(strip.Width(), 428);
    ASSERT_EQ(strip.Height(), 18);
    // Row 5: border columns at every piece edge, the tints in between.
    std::vector<TColour> expected(428, Grey(102));
    for (int x : {0, 4, 8, 419, 423, 427}) expected[x] = kBorder;
    for (int x : {1, 2, 3, 424, 425, 426}) expected[x] = Grey(178);
    for (int x : {5, 6, 7, 420, 421, 422}) expected[x] = Grey(135);
    for (int x = 0; x < 428; ++x) {
        EXPECT_EQ(strip.Pixel(x, 5), expected[x]) << "x " << x;
        EXPECT_EQ(strip.Pixel(x, 0), kBorder) << "top, x " << x;
        EXPECT_EQ(strip.Pixel(x, 17), kBorder) << "bottom, x " << x;
    }
    // 32-bit pixels as the platform's bitmaps hold them: blue, green, red, unused.
    EXPECT_EQ(strip.RawPixel(0, 0), 0x00DCD8D0u);
}

TEST(DrawTitleStrip, TitleGoesIntoPieceThreeBeforePieceFour) {
    TPixelImage strip;
    TRowPainter painter;
    DrawTitleStrip(428, 18, strip, "[ Char Table ]", Grey(255), kBorder, Grey(0), &painter);
    ASSERT_EQ(painter.Rects.size(), 1u);
    const TRect& r = painter.Rects[0];
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{18, 2, 410, 18}));
    EXPECT_EQ(painter.Text, "[ Char Table ]");
    EXPECT_EQ(painter.TextColour, Grey(255));
    EXPECT_EQ(painter.Background, Grey(102));
    // Pieces 1 to 3 lie under the painted row, pieces 4 and 5 were drawn over it.
    EXPECT_EQ(strip.Pixel(2, 9), MakeColour(255, 0, 255));
    EXPECT_EQ(strip.Pixel(418, 9), MakeColour(255, 0, 255));
    EXPECT_EQ(strip.Pixel(419, 9), kBorder);
    EXPECT_EQ(strip.Pixel(421, 9), Grey(135));
    EXPECT_EQ(strip.Pixel(425, 9), Grey(178));
}

TEST(DrawTitleStrip, TooNarrowForTheMiddlePieceDrawsTheOthers) {
    TPixelImage strip;
    TRowPainter painter;
    DrawTitleStrip(10, 6, strip, "title", Grey(255), kBorder, Grey(0), &painter);
    EXPECT_TRUE(painter.Rects.empty());
    EXPECT_EQ(strip.Pixel(5, 0), kBorder);  // piece 5 starts at 5
    EXPECT_EQ(strip.Pixel(7, 3), Grey(178));
    EXPECT_EQ(strip.Pixel(9, 3), kBorder);
}

TPixelImage Filled(int w, int h, TPixelFormat format, TColour colour) {
    TPixelImage image(w, h, format);
    image.FillRect({0, 0, w, h}, colour);
    return image;
}

// Rows as the platform lays them out, and every pixel of a 32 x 32 icon inside its image.
TEST(PixelImage, RowsPaddedToFourBytes) {
    struct Case {
        TPixelFormat format;
        int width;
        int stride;
    } cases[] = {
            {TPixelFormat::Bits15, 3, 8},   {TPixelFormat::Bits15, 32, 64}, {TPixelFormat::Bits16, 3, 8},
            {TPixelFormat::Bits16, 32, 64}, {TPixelFormat::Bits24, 3, 12},  {TPixelFormat::Bits24, 32, 96},
            {TPixelFormat::Bits32, 3, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        TPixelImage image(c.width, 32, c.format);
        EXPECT_EQ(image.Stride(), c.stride);
        EXPECT_EQ(image.Bytes().size(), static_cast<size_t>(c.stride) * 32);
        image.SetPixel(c.width - 1, 31, MakeColour(255, 255, 255));
        EXPECT_EQ(image.Pixel(c.width - 1, 31), MakeColour(255, 255, 255));
    }
}

TEST(FadeIcon, FullWeightCopiesAndZeroKeepsInEveryFormat) {
    const TColour source = MakeColour(248, 132, 16), destination = MakeColour(8, 200, 240);
    for (TPixelFormat format :
         {TPixelFormat::Bits15, TPixelFormat::Bits16, TPixelFormat::Bits24, TPixelFormat::Bits32}) {
        SCOPED_TRACE(static_cast<int>(format));
        const TPixelImage s = Filled(3, 2, format, source);
        TPixelImage copied = Filled(3, 2, format, destination);
        ASSERT_TRUE(FadeIcon(s, copied, 256, kFadeMode3, 0, 0));
        EXPECT_EQ(copied.Bytes(), s.Bytes());
        TPixelImage kept = Filled(3, 2, format, destination);
        const std::vector<uint8_t> before = kept.Bytes();
        ASSERT_TRUE(FadeIcon(s, kept, 0, kFadeMode3, 0, 0));
        EXPECT_EQ(kept.Bytes(), before);
    }
}

TEST(FadeIcon, ChannelsBlendRoundingDown) {
    struct Case {
        TPixelFormat format;
        TColour source, destination;
        int weight;
        uint32_t expectedRaw;
    } cases[] = {
            // 0 + 200*150/256 = 117.2; 100; 255 - 255*150/256 = 255 - 149.4, rounded down 105.
            {TPixelFormat::Bits32, MakeColour(200, 100, 0), MakeColour(0, 100, 255), 150, 0x00756469u},
            {TPixelFormat::Bits24, MakeColour(200, 100, 0), MakeColour(0, 100, 255), 150, 0x00756469u},
            // 5-6-5 channels (31, 0, 10) over (0, 63, 31) at 128: 15, 63 - 31.5 -> 31, 31 - 10.5 -> 20.
            {TPixelFormat::Bits16, MakeColour(255, 0, 80), MakeColour(0, 255, 255), 128,
             (15u << 11) | (31u << 5) | 20u},
            // 5-5-5 channels (31, 0, 10) over (0, 31, 31) at 128: 15, 15, 20.
            {TPixelFormat::Bits15, MakeColour(255, 0, 80), MakeColour(0, 255, 255), 128,
             (15u << 10) | (15u << 5) | 20u},
            // A weight above 256 is held to 256 instead of running past 255.
            {TPixelFormat::Bits32, MakeColour(255, 255, 255), MakeColour(0, 0, 0), 300, 0x00FFFFFFu},
            {TPixelFormat::Bits32, MakeColour(255, 255, 255), MakeColour(9, 9, 9), -20, 0x00090909u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        TPixelImage d = Filled(1, 1, c.format, c.destination);
        ASSERT_TRUE(FadeIcon(Filled(1, 1, c.format, c.source), d, c.weight, kFadeMode3, 1, 1));
        EXPECT_EQ(d.RawPixel(0, 0), c.expectedRaw) << std::hex << d.RawPixel(0, 0);
    }
}

TEST(FadeIcon, OnlyTheCoveredAreaAndNotTheRowPadding) {
    // 3 pixels of 24 bits: 9 bytes and 3 bytes of padding per row.
    TPixelImage d = Filled(3, 3, TPixelFormat::Bits24, Grey(0));
    ASSERT_EQ(d.Stride(), 12);
    d.Row(0)[9] = 0x5A;
    const TPixelImage s = Filled(2, 2, TPixelFormat::Bits24, Grey(255));
    ASSERT_TRUE(FadeIcon(s, d, 256, kFadeMode3, 0, 0));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(d.Pixel(x, y), x < 2 && y < 2 ? Grey(255) : Grey(0)) << x << "," << y;
    EXPECT_EQ(d.Row(0)[9], 0x5A);
}

TEST(FadeIcon, SourceIsStretchedAndConverted) {
    // A 1 x 1 source asked for 2 x 2 covers all four destination pixels.
    TPixelImage d = Filled(2, 2, TPixelFormat::Bits32, Grey(0));
    ASSERT_TRUE(FadeIcon(Filled(1, 1, TPixelFormat::Bits32, MakeColour(255, 0, 0)), d, 256, kFadeMode3, 2, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(d.Pixel(x, y), MakeColour(255, 0, 0));
    // A 32-bit source onto 16-bit pixels: the top bits of each channel.
    TPixelImage d16 = Filled(1, 1, TPixelFormat::Bits16, Grey(0));
    ASSERT_TRUE(FadeIcon(Filled(1, 1, TPixelFormat::Bits32, MakeColour(255, 128, 8)), d16, 256, kFadeMode3, 0, 0));
    EXPECT_EQ(d16.RawPixel(0, 0), (31u << 11) | (32u << 5) | 1u);
}

TEST(FadeIcon, UnknownDestinationFormatDrawsNothing) {
    TPixelImage d(2, 2, TPixelFormat::Other);
    EXPECT_FALSE(FadeIcon(Filled(2, 2, TPixelFormat::Bits32, Grey(255)), d, 256, kFadeMode3, 0, 0));
}

}  // namespace
