/*
 * Works out the caption, text and style bits of a message box from a kind, a template and one
 * argument, so that the platform side only has to show the result.
 */
#include "language/MessageBoxText.h"

#include "common/Format.h"
#include "language/LangTables.h"
#include "language/TextIds.h"

namespace {

// The platform's MessageBox style bits; kept here so that this side needs no windows.h.
constexpr uint32_t kMbOk = 0x0000;
constexpr uint32_t kMbYesNoCancel = 0x0003;
constexpr uint32_t kMbYesNo = 0x0004;
constexpr uint32_t kMbIconQuestion = 0x0020;
constexpr uint32_t kMbIconWarning = 0x0030;
constexpr uint32_t kMbIconInformation = 0x0040;
constexpr uint32_t kMbSetForeground = 0x00010000;

// Indexed by message kind, so the order must follow TMessageKind.
constexpr uint32_t kKindStyles[] = {
        kMbIconInformation | kMbOk,       // 0 information
        kMbIconWarning | kMbOk,           // 1 warning
        kMbIconQuestion | kMbYesNo,       // 2 question Yes/No
        kMbIconWarning | kMbYesNo,        // 3 warning Yes/No
        kMbIconQuestion | kMbYesNoCancel  // 4 question Yes/No/Cancel
};

}  // namespace

uint32_t MessageBoxStyle(int kind) {
    uint32_t style = kMbOk;
    // The range test keeps kinds without an entry at plain OK. Kind 3 gives 0x30 | 0x04, and with
    // the foreground bit 0x00010034; kind 5 gives 0x00010000.
    if (kind >= 0 && kind < static_cast<int>(sizeof kKindStyles / sizeof kKindStyles[0])) style = kKindStyles[kind];
    return style | kMbSetForeground;
}

std::string FormatMessageText(const std::string& templateText, const std::string& argument) {
    std::string text = FormatToString(templateText.c_str(), {argument});
    // The cut comes after the argument is inserted, so a long path counts towards the limit.
    if (text.size() > kMessageTextMax) text.resize(kMessageTextMax);
    return text;
}

TMessageBoxContent PrepareMessageBox(int kind, const std::string& templateText, const std::string& argument) {
    TMessageBoxContent box;
    box.caption = LangText(kTextProgramName).substr(0, kMessageCaptionMax);
    box.text = FormatMessageText(templateText, argument);
    box.style = MessageBoxStyle(kind);
    return box;
}
