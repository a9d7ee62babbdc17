// scanf-style reading of values from a text, with the rules of the program's own scanner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

// One result place of ScanText. The conversion letter decides what is stored; a place
// of another kind stops the reading, so a wrong place cannot be overwritten.
class TScanPlace {
public:
    enum class TKind { Int16, Int32, Int64, Real, Text };

    TScanPlace(int16_t* place) : kind_(TKind::Int16), place_(place) {}
    TScanPlace(int32_t* place) : kind_(TKind::Int32), place_(place) {}
    TScanPlace(int64_t* place) : kind_(TKind::Int64), place_(place) {}
    TScanPlace(double* place) : kind_(TKind::Real), place_(place) {}
    // Text of at most size - 1 characters and a terminating zero.
    TScanPlace(char* buffer, size_t size) : kind_(TKind::Text), place_(buffer), size_(size) {}

    TKind Kind() const { return kind_; }
    void* Place() const { return place_; }
    size_t Size() const { return size_; }

private:
    TKind kind_;
    void* place_;
    size_t size_ = 0;
};

using TScanPlaces = std::initializer_list<TScanPlace>;

// Reads values from text by format and returns the number of values stored.
// Conversions: %c (text), %d (Int32), %h (Int16), %m (Int64, value x 10000), %i and %u
// (Int64), %x (Int32, hexadecimal), %e %f %g (Real), %p (Int32), %s and %[set] (text),
// %% (a literal "%"); each with an optional "*" (read, not stored) and a width.
// White space is the characters 8, 10, 13 and 32; tab is not. A field that is empty or
// does not convert stores 0 and still counts. An empty text reads as one space.
int ScanText(const char* text, const char* format, TScanPlaces places);
