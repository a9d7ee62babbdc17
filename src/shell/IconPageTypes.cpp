/*
 * Holds the table behind the icon page and picks the icon to display. IconPageType turns a list
 * index into a row, whose member pointers let IconPageInfoText read the right icon file and index
 * out of the settings it is given. ChooseShownIcon works apart from the table, on file names, an
 * index and a counting callback.
 */
#include "shell/IconPageTypes.h"

#include "common/Format.h"
#include "common/GenHelper.h"

namespace {

const TIconPageType kIconPageTypes[kIconPageTypeCount] = {
        {"Nfo Files", "Nfo Files Icon", &TSettings::NfoIconFile, &TSettings::NfoIconIndex, true, kNfoFileKind,
         TProgramShortcut::Desktop},
        {"Diz Files", "Diz Files Icon", &TSettings::DizIconFile, &TSettings::DizIconIndex, true, kDizFileKind,
         TProgramShortcut::Desktop},
        {"Desktop", "Desktop Icon", &TSettings::DesktopIconFile, &TSettings::DesktopIconIndex, false, 0,
         TProgramShortcut::Desktop},
        {"Start Menu", "Start Menu Icon", &TSettings::StartMenuIconFile, &TSettings::StartMenuIconIndex, false, 0,
         TProgramShortcut::StartMenu},
        {"Quick Launch", "Quick Launch Icon", &TSettings::QuickLaunchIconFile, &TSettings::QuickLaunchIconIndex, false,
         0, TProgramShortcut::QuickLaunch},
};

}  // namespace

const TIconPageType& IconPageType(int listIndex) {
    return kIconPageTypes[LimitRange(listIndex, 0, kIconPageTypeCount - 1)];
}

std::string IconPageInfoText(const TIconPageType& type, const TSettings& settings) {
    return FormatToString("%s - Index: %s\r\nPath: %s",
                          {type.Label, IntToStr(settings.*type.IconIndex), settings.*type.IconFile});
}

TShownIcon ChooseShownIcon(const std::string& iconFile, int index, const std::string& programFile,
                           const std::function<int(const std::string& file)>& countIcons) {
    TShownIcon shown;
    shown.File = iconFile;
    int count = countIcons(iconFile);
    // Once, not until an icon is found: a program file without icons would never end it.
    if (count <= 0) {
        shown.File = programFile;
        index = 0;
        count = countIcons(programFile);
    }
    // Five icons give Last 4, so index 9 becomes 4. When the program file has no icons either,
    // count - 1 is negative and IntMax keeps Last at 0, so LimitRange still gets a valid range.
    shown.Last = IntMax(count - 1, 0);
    shown.Index = LimitRange(index, 0, shown.Last);
    return shown;
}
