// Parse, write, parse again: the sections and entries survive, apart from what the reading
// rules change a second time by design: a value that lost a pair of quotes may expose
// blanks or another pair, and an entry line that lost its trailing blanks or quotes may
// now begin with "[" and end with "]", which the next reading takes for a header.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/IniFile.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A value whose next reading may differ from itself.
bool ReadingMayChange(const std::string& value) {
    if (value.empty()) return false;
    if (IsBlank(value.front()) || static_cast<unsigned char>(value.back()) <= 32) return true;
    return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
}

bool ReadsAsHeader(const std::string& line) { return line.front() == '[' && line.back() == ']'; }

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TSectionList first;
    ParseIniText(bytes, first);
    const std::string written = FormatIniText(first);

    for (size_t i = 0; i < written.size(); ++i) {
        if (written[i] == '\r') Check(i + 1 < written.size() && written[i + 1] == '\n');
        if (written[i] == '\n') Check(i > 0 && written[i - 1] == '\r');
    }

    for (int s = 0; s < first.Count(); ++s)
        for (const std::string& line : first.Lines(s))
            if (ReadsAsHeader(line)) return 0;

    TSectionList second;
    Check(!ParseIniText(written, second));  // no duplicate sections are ever written
    int s2 = 0;
    for (int s1 = 0; s1 < first.Count(); ++s1) {
        const auto& lines = first.Lines(s1);
        if (lines.empty()) continue;  // empty sections are not written
        Check(s2 < second.Count());
        Check(second.Name(s2) == first.Name(s1));
        const auto& again = second.Lines(s2);
        Check(again.size() == lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            size_t eq = lines[i].find('=');
            Check(eq != std::string::npos && again[i].compare(0, eq + 1, lines[i], 0, eq + 1) == 0);
            if (!ReadingMayChange(lines[i].substr(eq + 1))) Check(again[i] == lines[i]);
        }
        ++s2;
    }
    Check(s2 == second.Count());

    int32_t value = 0;
    ParseIniInteger(bytes.substr(0, 64), value);
    return 0;
}
