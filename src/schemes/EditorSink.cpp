/*
 * Seeds the generator by folding the system clock's 64-bit tick count into 32 bits.
 */
#include "schemes/EditorSink.h"

#include <chrono>

void TClockRandom::SeedFromClock() {
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    Seed(static_cast<uint32_t>(ticks) ^ static_cast<uint32_t>(static_cast<uint64_t>(ticks) >> 32));
}
