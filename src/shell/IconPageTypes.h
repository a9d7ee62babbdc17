// The icon page's five targets (two file types, three program shortcuts) with their
// settings, its information text, and which icon it shows for a file and an index.
// Platform-free: counting the icons of a file is the platform's.
#pragma once

#include <functional>
#include <string>

#include "settings/Settings.h"
#include "shell/FileTypes.h"
#include "shell/Shortcuts.h"

struct TIconPageType {
    const char* ListText;  // in the type list
    const char* Label;     // in the information text
    std::string TSettings::*IconFile;
    int TSettings::*IconIndex;
    bool IsFileType;            // "Register Current" registers a file type ...
    int FileKind;               // ... of this kind (kNfoFileKind, kDizFileKind)
    TProgramShortcut Shortcut;  // ... or writes this program shortcut
};

constexpr int kIconPageTypeCount = 5;
// In the order of the type list: "Nfo Files", "Diz Files", "Desktop", "Start Menu", "Quick Launch".
const TIconPageType& IconPageType(int listIndex);

// "<label> - Index: <index>\r\nPath: <icon file>" from the live settings.
std::string IconPageInfoText(const TIconPageType& type, const TSettings& settings);

// The icon shown for a file and an index, and the index slider's range and position.
struct TShownIcon {
    std::string File;  // the icon file, or the program file when the icon file has none
    int Index = 0;     // the slider's position too
    int Last = 0;      // the slider runs from 0 to Last
};
// countIcons gives the number of icons in a file, 0 for one that does not resolve. An
// icon file without icons shows the program file's first icon; an index below 0 shows
// the first icon, one above the last shows the last. The settings keep their values.
TShownIcon ChooseShownIcon(const std::string& iconFile, int index, const std::string& programFile,
                           const std::function<int(const std::string& file)>& countIcons);
