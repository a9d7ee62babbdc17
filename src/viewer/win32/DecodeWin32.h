// The platform side of document decoding: IsTextUnicode and WideCharToMultiByte.
#pragma once

#include "viewer/DocumentDecode.h"

class TWin32DecodePlatform : public TDecodePlatform {
public:
    bool TestTextUnicode(const char *data, size_t length, uint32_t *flags) override;
    bool KnowsUtf8() override;
    uint32_t AnsiCodePage() override;
    size_t ConvertUtf16(uint32_t codePage, const char *units, size_t count, char *out, size_t capacity) override;
};
