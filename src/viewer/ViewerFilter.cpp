// The viewer's byte filter. The editing component would draw control bytes as mnemonic blobs, so they
// become spaces, except 0x0F (the sun of code page 437), which becomes 0xA4; doubled CR and LF collapse.
#include "viewer/ViewerFilter.h"

namespace {

using Byte = unsigned char;

inline bool IsDoubledLineByte(Byte c, Byte next) {
    return (c == '\r' && next == '\r') || (c == '\n' && next == '\n');
}

inline Byte Shown(Byte c) {
    if (c == 0x0F) return 0xA4;
    if (c == '\t' || c == '\n' || c == '\r') return c;
    if (c >= 0x20 && c <= 0xFE) return c;
    return ' ';
}

}  // namespace

size_t FilterViewerText(const char *bytes, size_t length, char *out) {
    if (length == 0) return 0;
    const Byte *b = reinterpret_cast<const Byte *>(bytes);
    size_t written = 0;
    for (size_t i = 0; i < length; ++i) {
        const Byte next = i + 1 < length ? b[i + 1] : 0;
        if (IsDoubledLineByte(b[i], next)) ++i;
        out[written++] = static_cast<char>(Shown(b[i]));
    }
    out[written++] = '\r';
    out[written++] = '\n';
    return written;
}

std::string FilterViewerText(const char *bytes, size_t length) {
    std::string out(FilteredCapacity(length), '\0');
    out.resize(FilterViewerText(bytes, length, out.data()));
    return out;
}
