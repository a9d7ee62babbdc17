// What scheme application needs from the platform: an editor window to send messages
// to, the system colours, and a random source seeded from the clock.
#pragma once

#include <cstdint>

#include "schemes/StyleString.h"

class TEditorSink {
public:
    virtual ~TEditorSink() = default;
    virtual intptr_t Send(unsigned msg, uintptr_t wParam, intptr_t lParam) = 0;
    // A message whose lParam is a zero-terminated text (font names, keyword lists).
    virtual intptr_t SendText(unsigned msg, uintptr_t wParam, const char* text) {
        return Send(msg, wParam, reinterpret_cast<intptr_t>(text));
    }
};

class TSchemePlatform {
public:
    virtual ~TSchemePlatform() = default;
    virtual TColour WindowTextColour() = 0;
    virtual TColour WindowColour() = 0;
    virtual void SeedRandomFromClock() = 0;
    // A number from 0 to range - 1.
    virtual int Random(int range) = 0;
};

// A small linear congruential generator; platform layers seed it from their clock.
class TClockRandom {
public:
    void Seed(uint32_t seed) { state_ = seed; }
    void SeedFromClock();
    int Next(int range) {
        state_ = state_ * 0x08088405u + 1;
        return range > 0 ? static_cast<int>((static_cast<uint64_t>(state_) * static_cast<uint32_t>(range)) >> 32) : 0;
    }

private:
    uint32_t state_ = 0;
};
