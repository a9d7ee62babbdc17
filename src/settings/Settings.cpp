/*
 * Keeps the settings in one live record and moves them to and from the INI store, driven by a
 * table that gives a key its field, default, range and time of writing. LoadSettings and
 * SaveSettings walk the table and treat window placements and icon pairs in steps of their own;
 * the early reads and single-key writes look up one row. ComposeIniPaths must run and
 * g_SettingsPlatform must be filled before loading, because defaults and limits are taken from
 * them at that moment. Writes stay in the store until it is released.
 */
#include "settings/Settings.h"

#include <algorithm>
#include <climits>

#include "common/GenHelper.h"
#include "settings/IniFile.h"
#include "settings/SchemeFile.h"

TSettingsPlatform g_SettingsPlatform;
std::string g_SettingsFilePath;
std::string g_SchemeFilePath;
TSettings g_Settings;

namespace {

enum class TKind {
    Bool,
    Integer,
    Text,
    IconIndex,  // followed in the table by its IconFile row
    IconFile,   // written enclosed in double quotes
    LinkPath,   // read only; the program never writes these
};

enum class TTextDefault { Empty, ProgramFolder, ProgramFile, QuickLaunchLink, StartMenuLink, DesktopLink };

// One row of the table. Kind decides which of the three member pointers is set; the other two are
// null. ReadKey and WriteKey pick the pointer by Kind without testing it, so a row whose Kind and
// pointer disagree would go through a null member pointer. The helpers below keep the two in step.
struct TSettingKey {
    const char* Key;
    const char* Section;
    TKind Kind;
    int Default;
    int Min;
    int Max;
    bool TSettings::*BoolField;
    int TSettings::*IntField;
    std::string TSettings::*TextField;
    TTextDefault TextDefault;
    size_t MaxLength;  // 0: no limit
    bool WrittenAtClose;
};

constexpr int kNoMax = INT_MAX;

// Pass false for writtenAtClose when SaveSettings must not write the key from the live record.
constexpr TSettingKey Flag(const char* key, bool TSettings::*field, bool value, bool writtenAtClose = true) {
    return {key,     kGeneralSection,     TKind::Bool, value,         0, 1, field, nullptr,
            nullptr, TTextDefault::Empty, 0,           writtenAtClose};
}
constexpr TSettingKey Number(const char* key, int TSettings::*field, int value, int min, int max) {
    return {key,   kGeneralSection, TKind::Integer,      value, min, max, nullptr,
            field, nullptr,         TTextDefault::Empty, 0,     true};
}
// The limit is one less than kPathBufferSize, 519 characters, which leaves room for a terminating
// zero.
constexpr TSettingKey Path(const char* key, std::string TSettings::*field, TTextDefault value) {
    return {key, kGeneralSection, TKind::Text, 0, 0, 0, nullptr, nullptr, field, value, kPathBufferSize - 1, true};
}
constexpr TSettingKey IconIndex(const char* key, int TSettings::*field, int value) {
    return {key,   kGeneralSection, TKind::IconIndex,    value, 0,   kNoMax, nullptr,
            field, nullptr,         TTextDefault::Empty, 0,     true};
}
constexpr TSettingKey IconFile(const char* key, std::string TSettings::*field) {
    return {key,     kGeneralSection, TKind::IconFile,           0, 0,   0, nullptr,
            nullptr, field,           TTextDefault::ProgramFile, 0, true};
}
// With the last argument false, the closing loop of SaveSettings passes these rows by;
// StoreSetting turns them away by Kind.
constexpr TSettingKey LinkPath(const char* key, std::string TSettings::*field, TTextDefault value) {
    return {key, kGeneralSection, TKind::LinkPath, 0, 0, 0, nullptr, nullptr, field, value, 0, false};
}

using S = TSettings;
using D = TTextDefault;

// In the order LoadSettings reads and SaveSettings writes them. An icon index's default
// is also what it falls back to when its icon file has gone.
const TSettingKey kSettingKeys[] = {
        Flag("SaveSettingsOnExit", &S::SaveSettingsOnExit, true, false),
        Number("LanguageIndex", &S::LanguageIndex, 0, 0, 1),
        Flag("WarnExecFile", &S::WarnExecFile, true),
        Flag("ExplorerContextMenu", &S::ExplorerContextMenu, true),
        Flag("DeleteToRecyclebin", &S::DeleteToRecyclebin, true),
        Number("LastPageOptionSee", &S::LastPageOptionSee, 0, 0, 4),
        Number("LastActiveScheme", &S::LastActiveScheme, 0, 0, 4),
        Number("LastActiveFontFace", &S::LastActiveFontFace, 1, 0, 1),
        Number("LastActiveSchemeConfig", &S::LastActiveSchemeConfig, 0, 0, 4),
        Number("LastActiveSchemeElement", &S::LastActiveSchemeElement, 0, 0, 13),
        Number("LastIndexCharType", &S::LastIndexCharType, 0, 0, 5),
        Flag("HexMode", &S::HexMode, false),
        Flag("ClearRecentFilesOnNextStart", &S::ClearRecentFilesOnNextStart, false),
        Number("MaxMRU", &S::MaxMRU, 99, 0, 99),
        Flag("EnableURLDetection", &S::EnableURLDetection, true),
        Flag("URLExecNoKey", &S::URLExecNoKey, true),
        Number("URLExecOn", &S::URLExecOn, 0, 0, 3),
        Flag("RegisterShellOnStartUp", &S::RegisterShellOnStartUp, true),
        Flag("EnableRandomize", &S::EnableRandomize, false),
        Number("RandomizeOn", &S::RandomizeOn, 0, 0, 2),
        Flag("RememberLastScheme", &S::RememberLastScheme, true),
        Flag("RememberLastFontFace", &S::RememberLastFontFace, true),
        Flag("DirectScrolling", &S::DirectScrolling, true),
        Flag("RememberRecentFiles", &S::RememberRecentFiles, true),
        Flag("ReuseWindow", &S::ReuseWindow, true),
        Path("LastPathSchemeConfig", &S::LastPathSchemeConfig, D::Empty),
        Path("LastOpenDir", &S::LastOpenDir, D::ProgramFolder),
        Path("LastPathSaveDialog", &S::LastPathSaveDialog, D::ProgramFolder),
        Number("LastOpenFilterIndex", &S::LastOpenFilterIndex, 1, 1, 3),
        Number("LastOpenFilterIndexConfig", &S::LastOpenFilterIndexConfig, 1, 1, 3),
        Number("LastSaveDialogFilterIndex", &S::LastSaveDialogFilterIndex, 1, 1, 3),
        Flag("WrapON", &S::WrapON, false),
        Number("WrapMode", &S::WrapMode, 1, 1, 2),
        Number("EscFunction", &S::EscFunction, 0, 0, 2),
        Flag("AlwaysOnTop", &S::AlwaysOnTop, false),
        Flag("MinimizeToTray", &S::MinimizeToTray, false),
        Flag("CopyOnSelect", &S::CopyOnSelect, false),
        Flag("BoxSelection", &S::BoxSelection, false),
        Flag("ShowToolbar", &S::ShowToolbar, true),
        Flag("ShowStatusbar", &S::ShowStatusbar, true),
        Flag("CloseMRUDlgAfterAction", &S::CloseMRUDlgAfterAction, false),
        Flag("ClearMRUNoExistNextStart", &S::ClearMRUNoExistNextStart, false),
        Flag("InternetSCutUseIcon", &S::InternetSCutUseIcon, true),
        IconIndex("InternetSCutIconIndex", &S::InternetSCutIconIndex, 0),
        IconFile("InternetSCutIconFile", &S::InternetSCutIconFile),
        IconIndex("NfoIconIndex", &S::NfoIconIndex, 1),
        IconFile("NfoIconFile", &S::NfoIconFile),
        IconIndex("DizIconIndex", &S::DizIconIndex, 1),
        IconFile("DizIconFile", &S::DizIconFile),
        IconIndex("QuickLaunchIconIndex", &S::QuickLaunchIconIndex, 0),
        IconFile("QuickLaunchIconFile", &S::QuickLaunchIconFile),
        IconIndex("StartMenuIconIndex", &S::StartMenuIconIndex, 0),
        IconFile("StartMenuIconFile", &S::StartMenuIconFile),
        IconIndex("DesktopIconIndex", &S::DesktopIconIndex, 0),
        IconFile("DesktopIconFile", &S::DesktopIconFile),
        LinkPath("NSQuickLaunchLinkPath", &S::NSQuickLaunchLinkPath, D::QuickLaunchLink),
        LinkPath("NSStartMenuLinkPath", &S::NSStartMenuLinkPath, D::StartMenuLink),
        LinkPath("NSDesktopLinkPath", &S::NSDesktopLinkPath, D::DesktopLink),
};

const char kLinkName[] = "\\QUARTZLOOM.lnk";

// Returns null for a name that has no row. Callers that pass a name from outside must test for
// that; those that dereference at once pass a literal that is in the table, so renaming such a row
// means changing the literal too.
const TSettingKey* FindKey(const std::string& key) {
    for (const TSettingKey& row : kSettingKeys)
        if (IniSameText(row.Key, key)) return &row;
    return nullptr;
}

// Worked out at each read rather than stored in the table, because the folders are known only once
// the platform side has filled g_SettingsPlatform.
std::string TextDefault(TTextDefault kind) {
    const TSettingsPlatform& platform = g_SettingsPlatform;
    switch (kind) {
    case TTextDefault::Empty:
        return std::string();
    case TTextDefault::ProgramFolder:
        return platform.ProgramFolder;
    case TTextDefault::ProgramFile:
        return platform.ProgramFile;
    case TTextDefault::QuickLaunchLink:
        // kLinkName brings its own backslash, so the folder is expected without one at its end. An
        // empty folder gives just "\QUARTZLOOM.lnk".
        return platform.QuickLaunchFolder + kLinkName;
    case TTextDefault::StartMenuLink:
        return platform.StartMenuFolder + kLinkName;
    case TTextDefault::DesktopLink:
        return platform.DesktopFolder + kLinkName;
    }
    return std::string();
}

// The row's limits are applied on reading only; WriteKey stores the field as it stands. Code that
// sets a field directly has to keep it in range itself.
int ReadRangedInteger(const TSettingKey& row) {
    int32_t value = ReadInteger(g_SettingsFilePath, row.Section, row.Key, row.Default);
    return LimitRange(value, row.Min, row.Max);
}

void ReadKey(const TSettingKey& row) {
    const std::string& ini = g_SettingsFilePath;
    switch (row.Kind) {
    case TKind::Bool:
        g_Settings.*row.BoolField = ReadBool(ini, row.Section, row.Key, row.Default != 0);
        break;
    case TKind::Integer:
    case TKind::IconIndex:
        g_Settings.*row.IntField = ReadRangedInteger(row);
        break;
    case TKind::Text:
    case TKind::IconFile:
    case TKind::LinkPath: {
        std::string value = ReadString(ini, row.Section, row.Key, TextDefault(row.TextDefault));
        // Longer text is cut, not rejected: a stored path of 600 characters keeps its first 519. A
        // MaxLength of 0 skips the cut.
        if (row.MaxLength > 0 && value.size() > row.MaxLength) value.resize(row.MaxLength);
        g_Settings.*row.TextField = value;
        break;
    }
    }
}

// Icon files are written the way a quoted path is: inner quotes doubled.
std::string Quoted(const std::string& text) {
    // For example, a"b becomes "a""b", and empty text becomes a pair of quotes.
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

void WriteKey(const TSettingKey& row) {
    const std::string& ini = g_SettingsFilePath;
    switch (row.Kind) {
    case TKind::Bool:
        WriteBool(ini, row.Section, row.Key, g_Settings.*row.BoolField);
        break;
    case TKind::Integer:
    case TKind::IconIndex:
        WriteInteger(ini, row.Section, row.Key, g_Settings.*row.IntField);
        break;
    case TKind::Text:
    case TKind::LinkPath:
        WriteString(ini, row.Section, row.Key, g_Settings.*row.TextField);
        break;
    case TKind::IconFile:
        WriteString(ini, row.Section, row.Key, Quoted(g_Settings.*row.TextField));
        break;
    }
}

// Without a platform callback the path is tested as it is written, with no name resolution.
bool ResolvesToExistingFile(const std::string& path) {
    const TSettingsPlatform& platform = g_SettingsPlatform;
    return platform.ResolveExistingFile ? platform.ResolveExistingFile(path) : FileExists(path);
}

// Reads an icon index together with its file, since an index has meaning only within the file it
// was chosen from. The pair is found by position: an IconFile row that does not directly follow
// its IconIndex row would never be read, as LoadSettings leaves both kinds to this function.
void LoadIconPairs() {
    const size_t count = sizeof kSettingKeys / sizeof kSettingKeys[0];
    // Stopping one row early keeps i + 1 inside the table.
    for (size_t i = 0; i + 1 < count; ++i) {
        const TSettingKey& indexRow = kSettingKeys[i];
        const TSettingKey& fileRow = kSettingKeys[i + 1];
        if (indexRow.Kind != TKind::IconIndex || fileRow.Kind != TKind::IconFile) continue;
        ReadKey(indexRow);
        ReadKey(fileRow);
        // Both halves are reset together, or an index meant for the lost file would be applied to
        // the program's own icons. If NfoIconFile is gone, the pair becomes the program file with
        // index 1.
        if (!ResolvesToExistingFile(g_Settings.*fileRow.TextField)) {
            g_Settings.*fileRow.TextField = g_SettingsPlatform.ProgramFile;
            g_Settings.*indexRow.IntField = indexRow.Default;
        }
    }
}

TWindowPlacement ReadPlacement(const char* key) {
    // Starts zeroed, so bytes that the read does not fill decode as 0 rather than as stray memory.
    uint8_t bytes[kPlacementSize] = {};
    ReadBinary(g_SettingsFilePath, kPlacementSection, key, kPlacementSize, bytes);
    return DecodePlacement(bytes);
}

// The limits are applied as they always were, width and height against the work area's
// right and top; only the arithmetic is widened so that extreme stored values cannot
// overflow.
void LoadMainWindowGeometry(const TWorkArea& w) {
    TWindowPlacement r = ReadPlacement("MainWindow");
    int64_t x = r.Left;
    // A window whose left edge lies beyond either side goes back to the left edge of the work
    // area. With a work area from 0 to 1920, a stored Left of 2500 gives x = 0.
    if (x > w.Right) x = w.Left;
    if (x < w.Left) x = w.Left;
    int64_t y = r.Top;
    if (y > w.Bottom) y = w.Top;
    if (y < w.Top) y = w.Top;
    // Measured from the corrected x, not the stored Left, so the position has to be settled first.
    // Continuing the example, a stored Right of 3300 gives 3300 - 0 = 3300, which exceeds 1920,
    // and the width becomes 0 + 400 = 400.
    int64_t width = int64_t{r.Right} - x;
    if (width > w.Right) width = x + 400;
    if (width < w.Top) width = x + 400;
    int64_t height = int64_t{r.Bottom} - y;
    if (height > w.Bottom) height = y + 260;
    if (height < w.Top) height = y + 260;
    g_Settings.MainWindowX = static_cast<int>(x);
    g_Settings.MainWindowY = static_cast<int>(y);
    g_Settings.MainWindowWidth = static_cast<int>(width);
    g_Settings.MainWindowHeight = static_cast<int>(height);
    // Other bits may be set as well, so only this one is tested: Flags of 3 still counts as
    // maximized.
    g_Settings.MainWindowMaximized = (r.Flags & kRestoreToMaximized) != 0;
}

// A negative size means nothing; the dialog raises it to its template size.
void LoadRecentFilesDialogSize(const TWorkArea& w) {
    TWindowPlacement r = ReadPlacement("MRUWindow");
    // The subtraction is done in 64 bits because the stored edges can be any 32-bit values. Left
    // 100 and Right 700 give 600; swapped, they give -600, which the lower limit below turns into
    // 0. After both limits the result fits an int.
    int64_t width = std::min<int64_t>(int64_t{r.Right} - r.Left, w.Right);
    int64_t height = std::min<int64_t>(int64_t{r.Bottom} - r.Top, w.Bottom);
    g_Settings.MRUWindowWidth = static_cast<int>(std::max<int64_t>(width, 0));
    g_Settings.MRUWindowHeight = static_cast<int>(std::max<int64_t>(height, 0));
}

// Reaches only the store. A caller that needs the record on disk at once has to call ReleaseStore
// afterwards.
void WritePlacement(const char* key, const TWindowPlacement& placement) {
    uint8_t bytes[kPlacementSize];
    EncodePlacement(placement, bytes);
    WriteBinary(g_SettingsFilePath, kPlacementSection, key, kPlacementSize, bytes);
}

}  // namespace

// Writes the lowest byte first by shifting, so the stored form depends neither on the machine's
// byte order nor on struct padding. A Length of 44 becomes 2C 00 00 00. The field order here must
// match the indexes in DecodePlacement, or existing files would be read into the wrong fields.
void EncodePlacement(const TWindowPlacement& p, uint8_t bytes[kPlacementSize]) {
    const int32_t fields[] = {p.Length, p.Flags, p.ShowCmd, p.MinX,  p.MinY,  p.MaxX,
                              p.MaxY,   p.Left,  p.Top,     p.Right, p.Bottom};
    for (size_t f = 0; f < 11; ++f) {
        // Shifting the unsigned form keeps negative coordinates intact: -1 is stored as FF FF FF
        // FF.
        uint32_t v = static_cast<uint32_t>(fields[f]);
        for (size_t b = 0; b < 4; ++b) bytes[f * 4 + b] = static_cast<uint8_t>(v >> (8 * b));
    }
}

TWindowPlacement DecodePlacement(const uint8_t bytes[kPlacementSize]) {
    int32_t fields[11];
    for (size_t f = 0; f < 11; ++f) {
        uint32_t v = 0;
        // Each byte is widened to 32 unsigned bits before the shift; as a plain int, a top byte of
        // 80 or more in hexadecimal would be shifted into the sign bit.
        for (size_t b = 0; b < 4; ++b) v |= uint32_t{bytes[f * 4 + b]} << (8 * b);
        fields[f] = static_cast<int32_t>(v);
    }
    TWindowPlacement p;
    p.Length = fields[0];
    p.Flags = fields[1];
    p.ShowCmd = fields[2];
    p.MinX = fields[3];
    p.MinY = fields[4];
    p.MaxX = fields[5];
    p.MaxY = fields[6];
    p.Left = fields[7];
    p.Top = fields[8];
    p.Right = fields[9];
    p.Bottom = fields[10];
    return p;
}

// Expects the folder without a trailing backslash. Every read and write here goes through these
// two paths, so this comes before even the early reads.
void ComposeIniPaths(const std::string& programFolder) {
    g_SettingsFilePath = programFolder + "\\QUARTZLOOM.INI";
    g_SchemeFilePath = programFolder + "\\QUARTZLOOM" + "Scheme.INI";
}

// The order matters at the end: the file-type check takes RegisterShellOnStartUp from the live
// record, so it has to follow the first pass. The window steps need the platform's WorkArea
// already filled.
void LoadSettings() {
    // Icon rows are left to LoadIconPairs, which checks them as pairs, and link paths to the last
    // pass.
    for (const TSettingKey& row : kSettingKeys)
        if (row.Kind != TKind::IconIndex && row.Kind != TKind::IconFile && row.Kind != TKind::LinkPath) ReadKey(row);
    LoadIconPairs();
    LoadMainWindowGeometry(g_SettingsPlatform.WorkArea);
    LoadRecentFilesDialogSize(g_SettingsPlatform.WorkArea);
    LoadSchemeValues();
    for (const TSettingKey& row : kSettingKeys)
        if (row.Kind == TKind::LinkPath) ReadKey(row);
    if (g_SettingsPlatform.CheckFileTypes) g_SettingsPlatform.CheckFileTypes(g_Settings.RegisterShellOnStartUp);
}

void SaveSettings() {
    // The file decides, not the live record: the field is overwritten with the stored value before
    // it is tested. A change made only in memory is therefore lost here; it has to be stored
    // first, for example through WriteSettingNow. The row is also marked as not written at close.
    ReadKey(*FindKey("SaveSettingsOnExit"));
    if (!g_Settings.SaveSettingsOnExit) return;

    TWindowPlacement placement;
    TSettingsPlatform& platform = g_SettingsPlatform;
    // When there is no callback or it reports no placement, the stored "MainWindow" record and the
    // live geometry stay as they were.
    if (platform.GetMainWindowPlacement && platform.GetMainWindowPlacement(placement)) {
        // Set here so that the stored record carries the size of 44 whatever the callback left in
        // the field.
        placement.Length = static_cast<int32_t>(kPlacementSize);
        WritePlacement("MainWindow", placement);
        g_Settings.MainWindowX = placement.Left;
        g_Settings.MainWindowY = placement.Top;
        g_Settings.MainWindowWidth = static_cast<int>(int64_t{placement.Right} - placement.Left);
        g_Settings.MainWindowHeight = static_cast<int>(int64_t{placement.Bottom} - placement.Top);
        bool maximizedNow = platform.IsMainWindowMaximized && platform.IsMainWindowMaximized();
        // The flag covers a window that is minimized now but would return to maximized, which the
        // direct question alone would miss.
        g_Settings.MainWindowMaximized = maximizedNow || (placement.Flags & kRestoreToMaximized) != 0;
    }
    // This is the placement record, not MRUWindowWidth and MRUWindowHeight, which are only filled
    // at load.
    WritePlacement("MRUWindow", g_Settings.MRUWindowPlacement);
    SaveSchemeValues();
    if (g_SettingsPlatform.SaveRecentFiles) g_SettingsPlatform.SaveRecentFiles();
    for (const TSettingKey& row : kSettingKeys)
        if (row.WrittenAtClose) WriteKey(row);
}

// Leaves g_Settings untouched; only g_SettingsFilePath has to be set.
int ReadEarlyLanguageIndex() { return ReadRangedInteger(*FindKey("LanguageIndex")); }

// Asks the store instead of g_Settings.ReuseWindow, so it works before LoadSettings, and
// WriteSharedSettingNow can use it to follow the stored value rather than the live one.
bool ReadEarlyReuseWindow() {
    const TSettingKey& row = *FindKey("ReuseWindow");
    return ReadBool(g_SettingsFilePath, row.Section, row.Key, row.Default != 0);
}

// Takes the value from g_Settings, so the caller must update the field first. Link paths are
// refused like unknown keys, which keeps them read only.
bool StoreSetting(const std::string& key) {
    const TSettingKey* row = FindKey(key);
    if (row == nullptr || row->Kind == TKind::LinkPath) return false;
    WriteKey(*row);
    return true;
}

bool WriteSettingNow(const std::string& key) {
    // A refused key leaves the store unreleased, so earlier pending writes stay pending.
    if (!StoreSetting(key)) return false;
    ReleaseStore(g_SettingsFilePath);
    return true;
}

bool WriteSharedSettingNow(const std::string& key) {
    // False can thus mean either that "ReuseWindow" is on or that the key was refused.
    if (ReadEarlyReuseWindow()) return false;
    return WriteSettingNow(key);
}

// Writes the given placement directly and does not update the geometry fields in g_Settings.
void WriteMainWindowPlacementNow(const TWindowPlacement& placement) {
    WritePlacement("MainWindow", placement);
    ReleaseStore(g_SettingsFilePath);
}
