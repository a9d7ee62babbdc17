// The viewer's byte filter. The editing component would draw control bytes as mnemonic blobs, so they
// become spaces, except 0x0F (the sun of code page 437), which becomes 0xA4. CR CR LF and CR CR CR LF,
// which some release files end their lines with, end one line; every other CR and LF is the file's own
// line end, empty lines included.
#include "viewer/ViewerFilter.h"

#include <algorithm>

namespace {

using Byte = unsigned char;

inline Byte Shown(Byte c) {
    if (c == 0x0F) return 0xA4;
    if (c == '\t' || c == '\n' || c == '\r') return c;
    if (c >= 0x20 && c <= 0xFE) return c;
    return ' ';
}

}  // namespace

size_t FilterViewerText(const char* bytes, size_t length, char* out) {
    if (length == 0) return 0;
    const Byte* b = reinterpret_cast<const Byte*>(bytes);
    size_t written = 0;
    for (size_t i = 0; i < length;) {
        if (b[i] != '\r') {
            out[written++] = static_cast<char>(Shown(b[i]));
            ++i;
            continue;
        }
        size_t end = i;
        while (end < length && b[end] == '\r') ++end;
        const size_t kept = end < length && b[end] == '\n' ? 1 : end - i;
        for (size_t k = 0; k < kept; ++k) out[written++] = '\r';
        i = end;
    }
    out[written++] = '\r';
    out[written++] = '\n';
    return written;
}

std::string FilterViewerText(const char* bytes, size_t length) {
    std::string out(FilteredCapacity(length), '\0');
    out.resize(FilterViewerText(bytes, length, out.data()));
    return out;
}

bool TViewerFilterStream::PutCrs(size_t count) {
    static const char kCrs[256] = {
#define QL_CR16 '\r', '\r', '\r', '\r', '\r', '\r', '\r', '\r', '\r', '\r', '\r', '\r', '\r', '\r', '\r', '\r'
            QL_CR16, QL_CR16, QL_CR16, QL_CR16, QL_CR16, QL_CR16, QL_CR16, QL_CR16,
            QL_CR16, QL_CR16, QL_CR16, QL_CR16, QL_CR16, QL_CR16, QL_CR16, QL_CR16,
#undef QL_CR16
    };
    while (count > 0) {
        const size_t n = std::min(count, sizeof kCrs);
        if (!mSink.AddData(kCrs, n)) return false;
        count -= n;
    }
    return true;
}

bool TViewerFilterStream::Put(const char* bytes, size_t length) {
    if (mFailed) return false;
    if (length == 0) return true;
    mAny = true;
    const Byte* b = reinterpret_cast<const Byte*>(bytes);
    size_t i = 0;
    // A run left waiting by the last piece: the first byte that is not CR settles it.
    if (mPendingCr > 0) {
        while (i < length && b[i] == '\r') ++i;
        mPendingCr += i;
        if (i == length) return true;
        const size_t kept = b[i] == '\n' ? 1 : mPendingCr;
        mPendingCr = 0;
        if (!PutCrs(kept)) {
            mFailed = true;
            return false;
        }
    }
    // The rest of this piece: its own CR run at the end, if any, waits.
    size_t end = length;
    while (end > i && b[end - 1] == '\r') --end;
    mPendingCr = length - end;
    if (end > i) {
        if (mOut.size() < FilteredCapacity(end - i)) mOut.resize(FilteredCapacity(end - i));
        const size_t n = FilterViewerText(bytes + i, end - i, mOut.data()) - 2;  // without its CR LF
        if (!mSink.AddData(mOut.data(), n)) {
            mFailed = true;
            return false;
        }
    }
    return true;
}

bool TViewerFilterStream::Finish() {
    if (mFailed) return false;
    if (!mAny) return true;
    const size_t pending = mPendingCr;
    mPendingCr = 0;
    static const char kLineEnd[2] = {'\r', '\n'};
    if (!PutCrs(pending) || !mSink.AddData(kLineEnd, 2)) {
        mFailed = true;
        return false;
    }
    return true;
}
