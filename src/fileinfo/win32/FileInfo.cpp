// The file facts on Windows: the shell's names and icons, the file system's attribute
// query and the user's locale go into the core's gathering; the dialog shows its report.
#include "fileinfo/win32/FileInfo.h"

#include <objbase.h>
#include <shellapi.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/FileLayer.h"
#include "common/win32/CallbackGuard.h"
#include "common/win32/GenHelperWin.h"
#include "fileinfo/FileInfoReport.h"
#include "language/LangTables.h"
#include "language/MessageBoxText.h"
#include "language/TextIds.h"
#include "language/win32/LangWin32.h"
#include "resources/resource.h"
#include "viewer/win32/Document.h"
#include "viewer/win32/DocumentDialogs.h"

// The resource script and the core each define these numbers. If one side changes alone, the build
// stops here instead of the dialog addressing the wrong control.
static_assert(IDD_FILEINFO == kFileInfoDialogId && IDC_FILEINFO_REPORT == kFileInfoReport &&
                      IDC_FILEINFO_EXPORT == kFileInfoExport && IDC_FILEINFO_GOTOFOLDER == kFileInfoGotoFolder &&
                      IDC_FILEINFO_ICON == kFileInfoIcon && IDC_FILEINFO_NAME == kFileInfoName &&
                      IDC_FILEINFO_TYPE == kFileInfoType,
              "the resource script and the dialog's code name the same controls");

namespace {

// The facts of the file last gathered. GatherFileFacts fills them, ShowFileInfoDialog completes
// the checksums, and the dialog builds its report from them.
TFileFacts g_facts;
// Carries the checksum work from GatherFileFacts to ShowFileInfoDialog, where
// CompleteFileChecksums brings its result into g_facts.
TChecksumTask g_checksums;

// Cuts text to N - 1 characters and always ends it with a zero. Taking the array by reference
// keeps the size right; a plain pointer would not compile.
template <size_t N>
void CopyText(char (&target)[N], const std::string& text) {
    lstrcpynA(target, text.c_str(), static_cast<int>(N));
}

// GetLocaleInfoA returns 0 on failure, also when the value does not fit the buffer, and the
// fallback then stands in.
std::string LocaleText(LCTYPE type, const char* fallback) {
    char text[128] = {};
    return GetLocaleInfoA(LOCALE_USER_DEFAULT, type, text, sizeof text) > 0 ? std::string(text) : fallback;
}

// The high half is widened before the shift; shifting a 32-bit value by 32 would be undefined.
uint64_t Ticks(const FILETIME& time) { return (uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime; }

FILETIME FileTimeOf(uint64_t ticks) {
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

// The user's number and date formats, and the offset FileTimeToLocalFileTime applies now.
TFileInfoLocale UserLocale() {
    // Starting from the English record leaves a usable value wherever the system gives none; the
    // names below pass their English text as the fallback.
    TFileInfoLocale locale = EnglishUSLocale();
    locale.number.digits = std::atoi(LocaleText(LOCALE_IDIGITS, "2").c_str());
    // Only the text "0" turns the leading zero off.
    locale.number.leadingZero = LocaleText(LOCALE_ILZERO, "1") != "0";
    locale.number.grouping = LocaleText(LOCALE_SGROUPING, "3;0");
    locale.number.decimalSeparator = LocaleText(LOCALE_SDECIMAL, ".");
    locale.number.thousandSeparator = LocaleText(LOCALE_STHOUSAND, ",");
    locale.date.shortDate = LocaleText(LOCALE_SSHORTDATE, "M/d/yyyy");
    // The constants for the twelve months are consecutive, so m can be added to the first one.
    for (int m = 0; m < 12; ++m) {
        locale.date.monthNames[m] = LocaleText(LOCALE_SMONTHNAME1 + m, locale.date.monthNames[m].c_str());
        locale.date.abbreviatedMonthNames[m] =
                LocaleText(LOCALE_SABBREVMONTHNAME1 + m, locale.date.abbreviatedMonthNames[m].c_str());
    }
    // The locale's day names begin with Monday; the record's with Sunday.
    for (int d = 0; d < 7; ++d) {
        // Sunday, d = 0, gives 6, the seventh name of the locale; Monday, d = 1, gives 0.
        const int fromMonday = (d + 6) % 7;
        locale.date.dayNames[d] = LocaleText(LOCALE_SDAYNAME1 + fromMonday, locale.date.dayNames[d].c_str());
        locale.date.abbreviatedDayNames[d] =
                LocaleText(LOCALE_SABBREVDAYNAME1 + fromMonday, locale.date.abbreviatedDayNames[d].c_str());
    }
    FILETIME now, local;
    GetSystemTimeAsFileTime(&now);
    // The same instant in both forms, so the difference is the offset alone: one hour ahead is
    // 36,000,000,000 units, divided by 600,000,000 gives 60. The signed casts keep zones behind
    // UTC negative. If the call fails, the offset stays as EnglishUSLocale set it.
    if (FileTimeToLocalFileTime(&now, &local))
        locale.localOffsetMinutes =
                static_cast<int>((static_cast<int64_t>(Ticks(local)) - static_cast<int64_t>(Ticks(now))) /
                                 (60 * static_cast<int64_t>(kFileTimeUnitsPerSecond)));
    return locale;
}

// Clearing the handles makes a second call harmless. A handle taken earlier from FileInfoSmallIcon
// is dead after this.
void ReleaseIcons(TCurrentFileINFO& info) {
    if (info.largeIcon) DestroyIcon(info.largeIcon);
    if (info.smallIcon) DestroyIcon(info.smallIcon);
    info.largeIcon = info.smallIcon = nullptr;
}

// The file whose shell facts are still to be read (empty: none are due).
std::string g_shellFactsDue;

// The shell's icons and type name of the file.
void QueryShell(TCurrentFileINFO& info, const char* path) {
    ReleaseIcons(info);
    info.typeName[0] = '\0';
    SHFILEINFOA shell{};
    if (SHGetFileInfoA(path, 0, &shell, sizeof shell, SHGFI_ICON | SHGFI_LARGEICON)) info.largeIcon = shell.hIcon;
    shell = SHFILEINFOA{};
    if (SHGetFileInfoA(path, 0, &shell, sizeof shell,
                       SHGFI_SYSICONINDEX | SHGFI_TYPENAME | SHGFI_DISPLAYNAME | SHGFI_ICON | SHGFI_SMALLICON)) {
        info.smallIcon = shell.hIcon;
        CopyText(info.typeName, shell.szTypeName);
    }
}

// Data is written only on success, so after false the caller still has what it put there.
bool QueryAttributes(const char* path, TFileAttributeData& data) {
    WIN32_FILE_ATTRIBUTE_DATA found{};
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &found)) return false;
    data.attributes = found.dwFileAttributes;
    data.creationTime = Ticks(found.ftCreationTime);
    data.lastAccessTime = Ticks(found.ftLastAccessTime);
    data.lastWriteTime = Ticks(found.ftLastWriteTime);
    data.sizeHigh = found.nFileSizeHigh;
    data.sizeLow = found.nFileSizeLow;
    return true;
}

// The core's facts into the current-file record that the rest of the program reads.
void StoreFacts(TCurrentFileINFO& info, const TFileFacts& facts) {
    // Called after gathering and again when the dialog opens, as the checksum texts may be
    // complete only by then.
    info.md5Text = facts.md5Text;
    info.crc32HexText = facts.crc32HexText;
    info.crc32DecText = facts.crc32DecText;
    CopyText(info.checksumLine, facts.checksumLine);
    info.attributes = facts.attributeData.attributes;
    info.creationTime = FileTimeOf(facts.attributeData.creationTime);
    info.lastAccessTime = FileTimeOf(facts.attributeData.lastAccessTime);
    info.lastWriteTime = FileTimeOf(facts.attributeData.lastWriteTime);
    info.sizeHigh = facts.attributeData.sizeHigh;
    info.sizeLow = facts.attributeData.sizeLow;
    info.attrArchive = facts.attrArchive;
    info.attrHidden = facts.attrHidden;
    info.attrReadOnly = facts.attrReadOnly;
    info.attributeText = facts.attributeText;
    CopyText(info.creationText, facts.creationText);
    CopyText(info.lastAccessText, facts.lastAccessText);
    CopyText(info.lastWriteText, facts.lastWriteText);
    info.size = facts.size;
    CopyText(info.sizeText, facts.sizeText);
}

// --- the dialog -------------------------------------------------------------------

struct TFileInfoDialog {
    // Built once in InitDialog and used again by Export, so the saved text matches the one on
    // screen.
    std::vector<std::string> report;
    // Has to live as long as the report control uses it: WM_SETFONT does not hand over ownership.
    // FileInfoProc deletes it on WM_DESTROY.
    HFONT reportFont = nullptr;
};

void Export(HWND dialog, const TFileInfoDialog& state) {
    char path[kPathBufferSize];
    lstrcpynA(path, g_facts.fullPath.c_str(), sizeof path);
    // path goes in as the proposed name and comes back as the chosen one; false ends the export
    // without a message.
    if (!ShowExportSaveDialog(dialog, path, sizeof path)) return;
    if (!WriteReportFile(path, ExportReportText(state.report))) ShowMessageBox(kMsgWarning, kTextOpenError, path);
}

void GotoFolder(HWND dialog) {
    const std::string folder = GotoFolderTarget(
            g_facts.fullPath, [](const std::string& p) { return FileExists(p); },
            [](const std::string& p) { return IsFolder(p.c_str()); });
    // An empty target means there is no folder to open.
    if (!folder.empty()) ShellExecuteA(dialog, "explore", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void InitDialog(HWND dialog, TFileInfoDialog& state) {
    // Asked once, so that the buttons and the report agree even if the file vanishes meanwhile.
    const bool exists = FileExists(g_facts.fullPath);
    EnableWindow(GetDlgItem(dialog, IDC_FILEINFO_EXPORT), FileInfoActionsEnabled(exists));
    EnableWindow(GetDlgItem(dialog, IDC_FILEINFO_GOTOFOLDER), FileInfoActionsEnabled(exists));
    // The control's number is also the ID of its text in the language tables.
    SetDlgItemTextA(dialog, IDC_FILEINFO_EXPORT, LangText(IDC_FILEINFO_EXPORT).c_str());
    SetDlgItemTextA(dialog, IDC_FILEINFO_GOTOFOLDER, LangText(IDC_FILEINFO_GOTOFOLDER).c_str());
    SetWindowTextA(dialog, LangText(kFileInfoCaptionText).c_str());
    const TFontRequest& f = kFileInfoReportFont;
    state.reportFont =
            CreateFontA(f.height, f.width, 0, 0, f.weight, FALSE, FALSE, FALSE, static_cast<BYTE>(f.charset),
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, f.face);
    // If the font could not be created, the control keeps the one it has.
    if (state.reportFont)
        SendDlgItemMessageA(dialog, IDC_FILEINFO_REPORT, WM_SETFONT, reinterpret_cast<WPARAM>(state.reportFont), TRUE);
    state.report = BuildFileInfoReport(g_facts, exists);
    SetDlgItemTextA(dialog, IDC_FILEINFO_REPORT, JoinReportLines(state.report).c_str());
    SetDlgItemTextA(dialog, IDC_FILEINFO_NAME, CurrentFileInfo().displayName);
    SetDlgItemTextA(dialog, IDC_FILEINFO_TYPE, CurrentFileInfo().typeName);
    CenterOverOwner(dialog);
}

void DrawIcon(const DRAWITEMSTRUCT& item) {
    // Clears the background first, since an icon has transparent parts. Without an icon the plain
    // face colour remains.
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    if (HICON icon = CurrentFileInfo().largeIcon)
        DrawIconEx(item.hDC, item.rcItem.left, item.rcItem.top, icon, kFileInfoIconSize, kFileInfoIconSize, 0, nullptr,
                   DI_NORMAL);
}

INT_PTR CALLBACK FileInfoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return StopExceptions<INT_PTR>(FALSE, [&]() -> INT_PTR {
        // Null until WM_INITDIALOG has stored the pointer. Some messages arrive before that, hence
        // the checks on state below.
        TFileInfoDialog* state = reinterpret_cast<TFileInfoDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
        switch (message) {
        case WM_INITDIALOG:
            // Stored before InitDialog runs, so that messages which its calls send back to this
            // procedure already find the state.
            SetWindowLongPtrA(dialog, DWLP_USER, lParam);
            InitDialog(dialog, *reinterpret_cast<TFileInfoDialog*>(lParam));
            return TRUE;
        case WM_DRAWITEM:
            if (wParam != IDC_FILEINFO_ICON) return FALSE;
            DrawIcon(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            case IDOK:
            case IDCANCEL:
                EndDialog(dialog, LOWORD(wParam));
                return TRUE;
            case IDC_FILEINFO_EXPORT:
                if (state) Export(dialog, *state);
                return TRUE;
            case IDC_FILEINFO_GOTOFOLDER:
                GotoFolder(dialog);
                return TRUE;
            }
            return FALSE;
        case WM_DESTROY:
            // The window is going away, so the font is no longer needed; the null keeps it from
            // being deleted twice.
            if (state && state->reportFont) {
                DeleteObject(state->reportFont);
                state->reportFont = nullptr;
            }
            return FALSE;
        }
        return FALSE;
    });
}

}  // namespace

bool FileInfoAvailable() { return true; }

void GatherFileFacts() {
    TCurrentFileINFO& info = CurrentFileInfo();
    const std::string path = info.fullPath;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    const uint32_t before = attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes;
    // The previous file's icons and type name go at once; this file's come when asked.
    ReleaseIcons(info);
    info.typeName[0] = '\0';
    g_shellFactsDue = path;
    GatherFileFacts(g_facts, g_checksums, path, info.displayName, before, UserLocale(), nullptr,
                    [&](TFileAttributeData& data) { return QueryAttributes(path.c_str(), data); });
    StoreFacts(info, g_facts);
}

bool ReadDueShellFacts() {
    if (g_shellFactsDue.empty()) return false;
    TCurrentFileINFO& info = CurrentFileInfo();
    const std::string path = g_shellFactsDue;
    g_shellFactsDue.clear();
    if (path != info.fullPath) return false;  // only the shown file's
    QueryShell(info, path.c_str());
    return true;
}

void ShowFileInfoDialog(HWND owner, HINSTANCE resources) {
    if (!CurrentFileInfo().fullPath[0] || g_facts.fullPath.empty()) return;
    ReadDueShellFacts();
    if (!g_checksums.Ready()) SetCursor(LoadCursor(nullptr, IDC_WAIT));
    CompleteFileChecksums(g_facts, g_checksums);
    StoreFacts(CurrentFileInfo(), g_facts);
    if (!resources && owner) resources = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE));
    if (!resources) resources = GetModuleHandleA(nullptr);
    TFileInfoDialog state;
    DialogBoxParamA(resources, MAKEINTRESOURCEA(IDD_FILEINFO), owner, FileInfoProc, reinterpret_cast<LPARAM>(&state));
}

// The handle is lent: the next GatherFileFacts destroys the icon, so it must be fetched again
// after that and not destroyed by the caller.
HICON FileInfoSmallIcon() { return CurrentFileInfo().smallIcon; }
