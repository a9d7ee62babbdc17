/*
 * Computes colour tints, paints the five-piece title strip and blends one image into another, all
 * on in-memory pixel rows. SetPixel and Pixel translate between TColour and each format's own
 * bits, and conversion and filling build on them, while stretching and fading work on the stored
 * bytes directly for speed. A strip is painted left to right because its pieces overlap. FadeIcon
 * first brings the source to the wanted size and the destination's format, so its blending loops
 * can walk both images in step.
 */
#include "options/DrawingEffects.h"

#include <algorithm>
#include <cstring>

namespace {

inline unsigned Red(TColour c) { return c & 0xFF; }
inline unsigned Green(TColour c) { return (c >> 8) & 0xFF; }
inline unsigned Blue(TColour c) { return (c >> 16) & 0xFF; }

// Hundredths of a channel value to the nearest integer, halves to the even neighbour,
// held to 0-255. Whole-number arithmetic, so 178.5 is exactly a half.
unsigned RoundHundredths(int hundredths) {
    if (hundredths <= 0) return 0;
    int whole = hundredths / 100;
    const int rest = hundredths % 100;
    // 17850 is a half above the even 178 and stays 178, while 17950 goes up to 180.
    if (rest > 50 || (rest == 50 && (whole & 1) != 0)) ++whole;
    return static_cast<unsigned>(std::min(whole, 255));
}

// Works in hundredths so that no floating point is involved: 70 percent on a channel of 0 gives a
// step of 17850 and a result of 178. Both limits are applied in RoundHundredths, after the shift.
TColour ShiftChannels(TColour colour, int percentage, int sign) {
    const int step = std::max(percentage, 0) * 255 * sign;  // p x 2.55 in hundredths
    auto shift = [step](unsigned channel) { return RoundHundredths(static_cast<int>(channel) * 100 + step); };
    return (colour & 0xFF000000u) | MakeColour(shift(Red(colour)), shift(Green(colour)), shift(Blue(colour)));
}

// Widening a channel of n bits to 8 by repeating its top bits.
inline unsigned Widen5(unsigned v) { return (v << 3) | (v >> 2); }
inline unsigned Widen6(unsigned v) { return (v << 2) | (v >> 4); }

// The 0 for Other gives a stride of 0, so an image of that format has a width and a height but no
// pixel bytes.
int BytesPerPixel(TPixelFormat format) {
    switch (format) {
    case TPixelFormat::Bits15:
    case TPixelFormat::Bits16:
        return 2;
    case TPixelFormat::Bits24:
        return 3;
    case TPixelFormat::Bits32:
        return 4;
    case TPixelFormat::Other:
        break;
    }
    return 0;
}

// d + ((s - d) x a) / 256, rounding down also for negative differences: an arithmetic
// shift, which is what our compilers do for a signed right shift.
inline int Blend(int s, int d, int a) { return d + (((s - d) * a) >> 8); }

}  // namespace

void TPixelImage::Reset(int width, int height, TPixelFormat format) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    format_ = format;
    // 5-5-5 pixels take 16 bits like 5-6-5 ones.
    const int bits = BytesPerPixel(format_) * 8;
    // Rounds the row up to whole 32-bit units: five 24-bit pixels need 15 bytes and get a stride
    // of 16.
    stride_ = ((width_ * bits + 31) / 32) * 4;
    // The cast comes before the multiplication so that the product is formed in size_t and not in
    // int.
    bytes_.assign(static_cast<size_t>(stride_) * height_, 0);
}

uint32_t TPixelImage::RawPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint8_t* p = Row(y) + x * BytesPerPixel(format_);
    switch (format_) {
    case TPixelFormat::Bits15:
    case TPixelFormat::Bits16:
        return p[0] | (p[1] << 8);
    case TPixelFormat::Bits24:
        return p[0] | (p[1] << 8) | (p[2] << 16);
    case TPixelFormat::Bits32:
        return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    case TPixelFormat::Other:
        break;
    }
    return 0;
}

TColour TPixelImage::Pixel(int x, int y) const {
    const uint32_t raw = RawPixel(x, y);
    switch (format_) {
    case TPixelFormat::Bits15:
        return MakeColour(Widen5((raw >> 10) & 31), Widen5((raw >> 5) & 31), Widen5(raw & 31));
    case TPixelFormat::Bits16:
        return MakeColour(Widen5((raw >> 11) & 31), Widen6((raw >> 5) & 63), Widen5(raw & 31));
    case TPixelFormat::Bits24:
    case TPixelFormat::Bits32:
        // The stored value has blue in its low byte and TColour has red there, so the outer
        // channels change places.
        return MakeColour((raw >> 16) & 0xFF, (raw >> 8) & 0xFF, raw & 0xFF);
    case TPixelFormat::Other:
        break;
    }
    return 0;
}

void TPixelImage::SetPixel(int x, int y, TColour colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = Row(y) + x * BytesPerPixel(format_);
    const unsigned r = Red(colour), g = Green(colour), b = Blue(colour);
    switch (format_) {
    case TPixelFormat::Bits15: {
        // The low bits of each channel are dropped, not rounded, so a colour may come back
        // changed: 45 is stored as 5 and read again as 41.
        const unsigned word = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        p[0] = static_cast<uint8_t>(word);
        p[1] = static_cast<uint8_t>(word >> 8);
        break;
    }
    case TPixelFormat::Bits16: {
        const unsigned word = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
        p[0] = static_cast<uint8_t>(word);
        p[1] = static_cast<uint8_t>(word >> 8);
        break;
    }
    case TPixelFormat::Bits32:
        // Clears the unused byte, then shares the three colour bytes with the 24-bit case.
        p[3] = 0;
        [[fallthrough]];
    case TPixelFormat::Bits24:
        p[0] = static_cast<uint8_t>(b);
        p[1] = static_cast<uint8_t>(g);
        p[2] = static_cast<uint8_t>(r);
        break;
    case TPixelFormat::Other:
        break;
    }
}

void TPixelImage::FillRect(const TRect& rect, TColour colour) {
    const int left = std::max(rect.left, 0), right = std::min(rect.right, width_);
    const int top = std::max(rect.top, 0), bottom = std::min(rect.bottom, height_);
    // Must come before the first pixel is made: the code below reads that pixel back from the
    // buffer, which needs a position inside the image.
    if (left >= right || top >= bottom) return;
    // One pixel's bytes made once, then copied along each row.
    SetPixel(left, top, colour);
    const int bytes = BytesPerPixel(format_);
    uint8_t pixel[4];
    std::copy_n(Row(top) + left * bytes, bytes, pixel);
    uint8_t* first = Row(top) + left * bytes;
    for (int x = left; x < right; ++x) std::copy_n(pixel, bytes, first + (x - left) * bytes);
    const size_t span = static_cast<size_t>(right - left) * bytes;
    // The finished first row serves as the pattern for the others; only the covered span is
    // copied, so pixels beside the rectangle keep their values.
    for (int y = top + 1; y < bottom; ++y) std::memcpy(Row(y) + left * bytes, first, span);
}

// Each pixel passes through TColour, so going to 15 or 16 bits loses low channel bits. A fourth
// byte survives only in the plain copy made when the formats agree.
TPixelImage ConvertImage(const TPixelImage& source, TPixelFormat format) {
    if (source.Format() == format) return source;
    TPixelImage result(source.Width(), source.Height(), format);
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x) result.SetPixel(x, y, source.Pixel(x, y));
    return result;
}

TPixelImage StretchImage(const TPixelImage& source, int width, int height) {
    TPixelImage result(width, height, source.Format());
    // With no source pixel to take, the result stays all zero.
    if (source.Width() == 0 || source.Height() == 0) return result;
    const int bytes = BytesPerPixel(source.Format());
    for (int y = 0; y < result.Height(); ++y) {
        // Rounding down keeps the index below the source height: from 32 rows to 48, row 1 takes
        // source row 0 and row 47 takes row 31. The product is formed in 64 bits so that large
        // sizes do not overflow.
        const int sy = static_cast<int>(static_cast<int64_t>(y) * source.Height() / result.Height());
        for (int x = 0; x < result.Width(); ++x) {
            const int sx = static_cast<int>(static_cast<int64_t>(x) * source.Width() / result.Width());
            std::copy_n(source.Row(sy) + sx * bytes, bytes, result.Row(y) + x * bytes);
        }
    }
    return result;
}

TColour ColorToRGB(uint32_t colour, const std::function<TColour(int index)>& systemColour) {
    // Without a lookup function a system colour code is returned as it is, with its top bit still
    // set.
    if ((colour & 0x80000000u) != 0 && systemColour) return systemColour(static_cast<int>(colour & 0xFF));
    return colour;
}

TColour LightenColor(TColour colour, int percentage) { return ShiftChannels(colour, percentage, 1); }
TColour DarkenColor(TColour colour, int percentage) { return ShiftChannels(colour, percentage, -1); }

// Neighbours share one column, so their borders fall on each other. At width 428 the pieces cover
// columns 0 to 5, 4 to 9, 8 to 420, 419 to 424 and 423 to 428, right ends excluded.
void TitleStripPieces(int width, TColour base, TStripPiece pieces[kStripPieceCount]) {
    const TColour outer = LightenColor(base, 70), middle = LightenColor(base, 53), inner = LightenColor(base, 40);
    pieces[0] = {0, 5, outer};
    pieces[1] = {4, 5, middle};
    pieces[2] = {8, width - 16, inner};
    pieces[3] = {width - 9, 5, middle};
    pieces[4] = {width - 5, 5, outer};
}

TRect TitleStripTextRect(int width, int height) {
    // These repeat the left edge and width of the middle piece in TitleStripPieces and must change
    // with them. A 428 x 18 strip gives the text (18, 2) to (410, 18).
    const int pieceLeft = 8, pieceWidth = width - 16;
    return {pieceLeft + 10, 2, pieceLeft + pieceWidth - 10, height};
}

void DrawTitleStrip(int width, int height, TPixelImage& target, const std::string& title, TColour textColour,
                    TColour borderColour, TColour baseColour, TStripText* text) {
    target.Reset(width, height, TPixelFormat::Bits32);
    TStripPiece pieces[kStripPieceCount];
    TitleStripPieces(width, baseColour, pieces);
    for (int i = 0; i < kStripPieceCount; ++i) {
        const TStripPiece& piece = pieces[i];
        if (piece.Width <= 0) continue;  // a strip too narrow for its middle piece
        const TRect outer{piece.Left, 0, piece.Left + piece.Width, height};
        // The whole piece is filled with the border colour and its inside painted over, which
        // leaves a frame one pixel wide.
        target.FillRect(outer, borderColour);
        target.FillRect({outer.left + 1, 1, outer.right - 1, height - 1}, piece.Fill);
        // The title is drawn inside the loop so that the pieces still to come cover whatever
        // touches their columns.
        if (i == 2 && text && !title.empty()) {
            TRect rect = TitleStripTextRect(width, height);
            rect.left = std::max(rect.left, outer.left);
            rect.right = std::min(rect.right, outer.right);
            // A strip at most 36 wide or at most 2 high leaves no room, and the text drawer is not
            // called.
            if (rect.right > rect.left && rect.bottom > rect.top)
                text->DrawTitle(target, rect, title, textColour, piece.Fill);
        }
    }
}

// On the black base the fills come out as greys of 178, 135 and 102 from the ends to the middle.
void DrawPageTitle(TPixelImage& target, const std::string& title, TColour pageBackground, TStripText* text) {
    DrawTitleStrip(kPageTitleWidth, kPageTitleHeight, target, title, MakeColour(255, 255, 255), pageBackground,
                   MakeColour(0, 0, 0), text);
}

namespace {

// One loop per pixel format over the covered area; channels are blended in place.
void Fade16(const TPixelImage& s, TPixelImage& d, int a, int w, int h, bool sixBitGreen) {
    const int greenBits = sixBitGreen ? 6 : 5;
    const unsigned greenMask = (1u << greenBits) - 1;
    // Red starts at bit 10 with five green bits and at bit 11 with six.
    const int redShift = 5 + greenBits;
    for (int y = 0; y < h; ++y) {
        const uint8_t* sp = s.Row(y);
        uint8_t* dp = d.Row(y);
        for (int x = 0; x < w; ++x, sp += 2, dp += 2) {
            const unsigned sv = sp[0] | (sp[1] << 8), dv = dp[0] | (dp[1] << 8);
            const unsigned r = Blend((sv >> redShift) & 31, (dv >> redShift) & 31, a);
            const unsigned g = Blend((sv >> 5) & greenMask, (dv >> 5) & greenMask, a);
            const unsigned b = Blend(sv & 31, dv & 31, a);
            // Keeps the destination bits that belong to no channel, which is the top bit of a
            // 5-5-5 word. With a weight of 0 to 256 each blended value lies between its two
            // inputs, so it cannot spill into the neighbouring channel.
            const unsigned word = (dv & ~((31u << redShift) | (greenMask << 5) | 31u)) | (r << redShift) | (g << 5) | b;
            dp[0] = static_cast<uint8_t>(word);
            dp[1] = static_cast<uint8_t>(word >> 8);
        }
    }
}

// The template argument is only the step from pixel to pixel. Three bytes are blended in either
// case, so the fourth byte of a 32-bit destination keeps its value.
template <int BytesPerPixel>
void FadeBytes(const TPixelImage& s, TPixelImage& d, int a, int w, int h) {
    for (int y = 0; y < h; ++y) {
        const uint8_t* sp = s.Row(y);
        uint8_t* dp = d.Row(y);
        for (int x = 0; x < w; ++x, sp += BytesPerPixel, dp += BytesPerPixel) {
            dp[0] = static_cast<uint8_t>(Blend(sp[0], dp[0], a));
            dp[1] = static_cast<uint8_t>(Blend(sp[1], dp[1], a));
            dp[2] = static_cast<uint8_t>(Blend(sp[2], dp[2], a));
        }
    }
}

}  // namespace

bool FadeIcon(const TPixelImage& source, TPixelImage& destination, int weight, int /*mode*/, int width, int height) {
    const TPixelFormat format = destination.Format();
    if (format == TPixelFormat::Other) return false;
    if (width <= 0) width = source.Width();
    if (height <= 0) height = source.Height();
    // A source of this format has no pixel bytes to blend.
    if (source.Format() == TPixelFormat::Other) return false;
    // Copies only where the source must change size or format.
    TPixelImage stretched, converted;
    // src moves from the source to whichever copy was made last. Both copies are declared outside
    // the branches because src still points into them during the blending.
    const TPixelImage* src = &source;
    if (source.Width() != width || source.Height() != height) {
        stretched = StretchImage(source, width, height);
        src = &stretched;
    }
    // Tests src and not source, so a picture that was already stretched is converted at its new
    // size.
    if (src->Format() != format) {
        converted = ConvertImage(*src, format);
        src = &converted;
    }
    const TPixelImage& s = *src;
    // 0 leaves the destination alone and 256 gives the source exactly. With 150, a source of 255
    // over 0 gives 149.
    const int a = std::clamp(weight, 0, 256);
    const int w = std::min(s.Width(), destination.Width());
    const int h = std::min(s.Height(), destination.Height());
    switch (format) {
    case TPixelFormat::Bits15:
        Fade16(s, destination, a, w, h, false);
        break;
    case TPixelFormat::Bits16:
        Fade16(s, destination, a, w, h, true);
        break;
    case TPixelFormat::Bits24:
        FadeBytes<3>(s, destination, a, w, h);
        break;
    case TPixelFormat::Bits32:
        FadeBytes<4>(s, destination, a, w, h);
        break;
    case TPixelFormat::Other:
        return false;
    }
    return true;
}
