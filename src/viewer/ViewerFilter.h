// The byte filter that text passes on its way into the viewer.
#pragma once

#include <cstddef>
#include <string>

// Bytes FilterViewerText may write for length input bytes: the bytes plus the appended CR LF.
inline size_t FilteredCapacity(size_t length) { return length == 0 ? 0 : length + 2; }

// One pass from bytes into out, which holds FilteredCapacity(length) bytes; returns the bytes written.
// The first of two equal CR or two equal LF is dropped, 0x0F becomes 0xA4, TAB, LF, CR and 0x20-0xFE
// pass, every other byte becomes a space, and CR LF ends the text. Length 0 writes nothing.
size_t FilterViewerText(const char *bytes, size_t length, char *out);

// The same into a string, for callers that do not hold a buffer of their own.
std::string FilterViewerText(const char *bytes, size_t length);
