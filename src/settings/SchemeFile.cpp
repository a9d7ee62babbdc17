/*
 * Moves the colour schemes' element values and the custom colours between memory and the two INI
 * files. Both directions share one walk over the scheme tables, so a value saved under a scheme
 * and element name is looked up under the same names at load. g_SchemeFilePath and
 * g_SettingsFilePath must be set before either direction runs.
 */
#include "settings/SchemeFile.h"

#include <string>

#include "common/Format.h"
#include "schemes/SchemeModel.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

// Listed once: both the defaults and the live colours start from them.
#define QL_DEFAULT_CUSTOM_COLORS                                                                                  \
    0xFF6600, 0xFF9900, 0xFFCC99, 0x339966, 0x669966, 0x999966, 0x33FFFF, 0x66FFFF, 0x99FFFF, 0xFFCCFF, 0xCCCCFF, \
            0x99CCFF, 0x66CCFF, 0x33CCFF, 0x00CCFF, 0x00FFCC

const uint32_t kDefaultCustomColors[kCustomColorCount] = {QL_DEFAULT_CUSTOM_COLORS};
uint32_t g_CustomColors[kCustomColorCount] = {QL_DEFAULT_CUSTOM_COLORS};
#undef QL_DEFAULT_CUSTOM_COLORS

namespace {

// Keys count from 1: index 0 gives CustomColor01 and index 15 gives CustomColor16.
std::string CustomColorKey(int index) { return FormatToString("CustomColor%02i", {index + 1}); }

template <typename TVisit>
void ForEachElement(TVisit visit) {
    for (int s = 0; s < kSchemeCount; ++s) {
        EDITLEXER& scheme = *SchemeByIndex(s);
        // A scheme with fewer elements ends at its kStyleListEnd entry, which is not visited. The
        // count is tested first so that a full table is not read past its end.
        for (int e = 0; e < kSchemeElementCount && scheme.Styles[e].StyleId != kStyleListEnd; ++e)
            visit(scheme, scheme.Styles[e]);
    }
}

}  // namespace

void LoadSchemeValues() {
    ComputeHoverElementIndex();
    ForEachElement([](EDITLEXER& scheme, LEXERSTYLE& element) {
        std::string text = ReadString(g_SchemeFilePath, scheme.Name, element.Name, element.Default);
        // Empty text leaves the element's current value in place.
        if (!text.empty()) SetElementValue(element, text.c_str());
    });
    for (int i = 0; i < kCustomColorCount; ++i) {
        g_CustomColors[i] =
                static_cast<uint32_t>(ReadInteger(g_SettingsFilePath, kCustomColorSection, CustomColorKey(i),
                                                  static_cast<int32_t>(kDefaultCustomColors[i])));
    }
}

void SaveSchemeValues() {
    ForEachElement([](EDITLEXER& scheme, LEXERSTYLE& element) {
        WriteString(g_SchemeFilePath, scheme.Name, element.Name, element.Value);
    });
    for (int i = 0; i < kCustomColorCount; ++i)
        WriteInteger(g_SettingsFilePath, kCustomColorSection, CustomColorKey(i),
                     static_cast<int32_t>(g_CustomColors[i]));
}
