// What a message box shows, worked out without the platform: caption, text and style.
#pragma once

#include <cstdint>
#include <string>

// Message kinds of ShowMessageBox.
enum TMessageKind : int {
    kMsgInformation = 0,
    kMsgWarning = 1,
    kMsgQuestionYesNo = 2,
    kMsgWarningYesNo = 3,
    kMsgQuestionYesNoCancel = 4,
    kMsgPlain = 5,
};

// Buttons a message box returns; the values are the platform's IDOK, IDCANCEL, IDYES, IDNO.
enum TMessageButton : int {
    kButtonOK = 1,
    kButtonCancel = 2,
    kButtonYes = 6,
    kButtonNo = 7,
};

constexpr size_t kMessageCaptionMax = 64;
constexpr size_t kMessageTextMax = 512;
// The box's own buttons speak the user's default language.
constexpr uint16_t kMessageBoxLanguage = 0x0400;

struct TMessageBoxContent {
    std::string caption;
    std::string text;
    uint32_t style;  // MB_* bits for MessageBoxEx
};

// The MB_* style of a kind: icon, buttons, and always to the foreground.
// Kinds 5 and above, and unknown negative kinds, are a plain OK box.
uint32_t MessageBoxStyle(int kind);

// The template with its "%s" replaced by argument (wvsprintf rules), cut at 512 characters.
std::string FormatMessageText(const std::string& templateText, const std::string& argument);

// Caption (text 10001 of the active language, at most 64 characters), text and style.
TMessageBoxContent PrepareMessageBox(int kind, const std::string& templateText, const std::string& argument);
