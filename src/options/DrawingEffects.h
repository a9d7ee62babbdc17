// The option pages' drawing effects on off-screen images: tints of a colour, the title
// strip at the top of every page and the fading of the category icons. Platform-free:
// the images are plain pixel buffers laid out as the platform's device-independent
// bitmaps (top-down rows padded to four bytes, blue before green before red), so the
// Win32 side copies them to the screen unchanged. Text is the one thing drawn through
// the platform (TStripText).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/GenHelper.h"
#include "schemes/StyleString.h"

// 15: 5-5-5 in a 16-bit word; 16: 5-6-5; 24: three bytes; 32: four bytes, the fourth unused.
enum class TPixelFormat { Bits15 = 15, Bits16 = 16, Bits24 = 24, Bits32 = 32, Other = 0 };

class TPixelImage {
public:
    TPixelImage() = default;
    TPixelImage(int width, int height, TPixelFormat format) { Reset(width, height, format); }

    // New size and format, all pixels zero; a negative size counts as 0.
    void Reset(int width, int height, TPixelFormat format);
    int Width() const { return width_; }
    int Height() const { return height_; }
    TPixelFormat Format() const { return format_; }
    int BitsPerPixel() const { return static_cast<int>(format_); }
    // Bytes from one row to the next.
    int Stride() const { return stride_; }
    uint8_t* Row(int y) { return bytes_.data() + static_cast<size_t>(y) * stride_; }
    const uint8_t* Row(int y) const { return bytes_.data() + static_cast<size_t>(y) * stride_; }
    std::vector<uint8_t>& Bytes() { return bytes_; }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

    // A colour 0x00BBGGRR in and out of the pixel's own bits; outside the image nothing
    // is written and 0 is read. Reading a 15- or 16-bit pixel widens each channel by
    // repeating its top bits, so white stays 255.
    void SetPixel(int x, int y, TColour colour);
    TColour Pixel(int x, int y) const;
    // The raw bits of one pixel (15/16-bit word, 24/32-bit value).
    uint32_t RawPixel(int x, int y) const;
    void FillRect(const TRect& rect, TColour colour);

private:
    int width_ = 0, height_ = 0, stride_ = 0;
    TPixelFormat format_ = TPixelFormat::Bits32;
    std::vector<uint8_t> bytes_;
};

// The same picture in another pixel format (a copy when it is the same).
TPixelImage ConvertImage(const TPixelImage& source, TPixelFormat format);
// The picture scaled to width x height by taking the nearest source pixel, the way the
// platform's stretching copy does without smoothing.
TPixelImage StretchImage(const TPixelImage& source, int width, int height);

// A platform colour code: values with the top bit set name a system colour by their low
// byte and are looked up through systemColour; all others are colours already.
TColour ColorToRGB(uint32_t colour, const std::function<TColour(int index)>& systemColour);

// c + p x 2.55 for each of red, green and blue, to the nearest integer with halves to
// the even neighbour, at most 255; the fourth byte is kept. A negative p counts as 0.
TColour LightenColor(TColour colour, int percentage);
// c - p x 2.55 the same way, at least 0.
TColour DarkenColor(TColour colour, int percentage);

// Draws the title into piece 3 of a title strip: the rectangle is in strip coordinates
// and already inside piece 3; text wrapped at words, in the colour on the background.
// (Not named DrawText: the platform's headers make that a macro.)
class TStripText {
public:
    virtual ~TStripText() = default;
    virtual void DrawTitle(TPixelImage& strip, const TRect& rect, const std::string& text, TColour textColour,
                           TColour background) = 0;
};

struct TStripPiece {
    int Left;
    int Width;
    TColour Fill;
};
constexpr int kStripPieceCount = 5;
// The five pieces from left to right for a strip of width W on base colour base.
void TitleStripPieces(int width, TColour base, TStripPiece pieces[kStripPieceCount]);
// Where the title goes, in strip coordinates: (10, 2) to (piece width - 10, H) of piece 3.
TRect TitleStripTextRect(int width, int height);

// The target becomes a 32-bit W x H image holding the five pieces, each framed by one
// pixel of the border colour; the later piece covers the earlier one's last column.
// The title is drawn on piece 3 before piece 4 is placed. text may be null (no title).
void DrawTitleStrip(int width, int height, TPixelImage& target, const std::string& title, TColour textColour,
                    TColour borderColour, TColour baseColour, TStripText* text);

// Every channel of the destination becomes d + ((s - d) x a) / 256 (rounded down) over
// the area both images cover from their top left corners. A width or height of 0 means
// the source's own; a source of another size is first stretched to the requested one,
// and one of another format converted to the destination's. The weight is held to
// 0-256. Mode 3 leaves the colours as they are; it is the only mode there is. Returns
// false (nothing drawn) for a destination format other than 15, 16, 24 or 32 bits.
bool FadeIcon(const TPixelImage& source, TPixelImage& destination, int weight, int mode, int width, int height);

// Every option page's title strip: 428 x 18, white text, the page background as border
// and black as base.
constexpr int kPageTitleWidth = 428;
constexpr int kPageTitleHeight = 18;
void DrawPageTitle(TPixelImage& target, const std::string& title, TColour pageBackground, TStripText* text);
