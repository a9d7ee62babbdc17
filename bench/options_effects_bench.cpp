// What the option pages' drawing effects cost: fading one 32 x 32 category icon in each
// pixel format (a hover change fades two), and one 428 x 18 title strip as every page
// paints it. Prints microseconds per operation, the best of a few rounds.
#include "options/DrawingEffects.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

template <typename TFunction>
double BestMicroseconds(int count, TFunction run) {
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        const auto start = Clock::now();
        for (int i = 0; i < count; ++i) run(i);
        best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - start).count() / count);
    }
    return best;
}

TPixelImage Pattern(int w, int h, TPixelFormat format) {
    TPixelImage image(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.SetPixel(x, y, MakeColour(x * 8, y * 8, (x ^ y) * 8));
    return image;
}

}  // namespace

int main() {
    volatile unsigned sink = 0;
    for (TPixelFormat format :
         {TPixelFormat::Bits15, TPixelFormat::Bits16, TPixelFormat::Bits24, TPixelFormat::Bits32}) {
        const TPixelImage icon = Pattern(32, 32, format);
        TPixelImage work(32, 32, format);
        const double us = BestMicroseconds(20000, [&](int i) {
            FadeIcon(icon, work, 150 + (i & 1) * 45, 3, 0, 0);
            sink = sink + work.Row(0)[0];
        });
        std::printf("FadeIcon 32x32 %2d-bit: %.3f us\n", static_cast<int>(format), us);
    }
    {
        const TPixelImage icon = Pattern(32, 32, TPixelFormat::Bits32);
        TPixelImage work(32, 32, TPixelFormat::Bits16);
        const double us = BestMicroseconds(20000, [&](int) { FadeIcon(icon, work, 150, 3, 0, 0); });
        std::printf("FadeIcon 32x32 32-bit onto 16-bit (converted): %.3f us\n", us);
    }
    TPixelImage strip;
    const double us = BestMicroseconds(5000, [&](int) {
        DrawTitleStrip(428, 18, strip, "", 0xFFFFFF, 0xD0D8DC, 0, nullptr);
        sink = sink + strip.Row(9)[100];
    });
    std::printf("DrawTitleStrip 428x18: %.3f us\n", us);
    return sink == 0xFFFFFFFF ? 1 : 0;
}
