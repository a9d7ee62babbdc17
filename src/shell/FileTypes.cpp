/*
 * Takes file extensions over in the registry and gives them back. A takeover is first built as a
 * list of steps by WholeSetLayout or FileTypeLayout, then run by ApplyLayout and followed by a
 * shell notification. The previous handlers travel through beforeMe_: IsFileTypeOwned fills it
 * from the registry, WriteBackup saves it in the settings store and ReadBackup loads it again. The
 * handler has to be looked up before a layout runs, because the layout overwrites the extension's
 * default value, where that handler stands.
 */
#include "shell/FileTypes.h"

#include <utility>

#include "common/GenHelper.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

namespace {

// The member pointers let the same code serve both kinds: a row names the settings and the
// TExtBeforeMe slot that belong to its extension.
struct TFileKindRow {
    const char* Ext;
    const char* ProgID;
    const char* BeforeMeKey;
    std::string TSettings::*IconFile;
    int TSettings::*IconIndex;
    std::string TExtBeforeMe::*PrevHandler;
};

const TFileKindRow kFileKinds[] = {
        {".nfo", "QUARTZLOOM.NfoFile", "NFOExtHandler", &TSettings::NfoIconFile, &TSettings::NfoIconIndex,
         &TExtBeforeMe::NfoProgID},
        {".diz", "QUARTZLOOM.DizFile", "DIZExtHandler", &TSettings::DizIconFile, &TSettings::DizIconIndex,
         &TExtBeforeMe::DizProgID},
};

// kDizFileKind selects the second row; every other value falls back to the .nfo row, so an
// unexpected kind cannot index outside the table.
const TFileKindRow& KindRow(int kind) { return kFileKinds[kind == kDizFileKind ? 1 : 0]; }

TRegStep Set(TRegRoot root, std::string path, std::string value) {
    return {TRegStep::SetDefault, root, std::move(path), std::move(value)};
}

TRegStep Delete(TRegRoot root, std::string path) { return {TRegStep::DeleteTree, root, std::move(path), {}}; }

// The keys under a ProgID, in the order both layouts write them.
void AppendProgIDKeys(std::vector<TRegStep>& steps, const std::string& progID, const std::string& exePath,
                      const std::string& iconLocation) {
    const TRegRoot hkcr = TRegRoot::ClassesRoot;
    steps.push_back(Set(hkcr, progID, kFileTypeName));
    steps.push_back(Set(hkcr, progID + "\\shell\\open\\command", OpenCommand(exePath)));
    steps.push_back(Set(hkcr, progID + "\\DefaultIcon", iconLocation));
    steps.push_back(Set(hkcr, progID + "\\shell", "open"));
    steps.push_back(Set(hkcr, progID + "\\shell\\open", kOpenVerbName));
}

bool SetDefaultValue(TRegistry& registry, TRegRoot root, const std::string& path, const std::string& value) {
    std::unique_ptr<TRegKey> key = registry.Root(root).Create(path);
    return key && key->WriteString("", value);
}

}  // namespace

std::string OpenCommand(const std::string& exePath) { return "\"" + exePath + "\" \"%1\""; }

std::vector<TRegStep> WholeSetLayout(const std::string& ext, const std::string& exePath) {
    std::vector<TRegStep> steps;
    steps.push_back(Set(TRegRoot::ClassesRoot, ext, kWholeSetProgID));
    AppendProgIDKeys(steps, kWholeSetProgID, exePath, exePath + ",1");
    return steps;
}

std::vector<TRegStep> FileTypeLayout(const TFileExt& type) {
    std::vector<TRegStep> steps;
    steps.push_back(Set(TRegRoot::ClassesRoot, type.Ext, type.ProgID));
    steps.push_back(Delete(TRegRoot::ClassesRoot, kOldProgID));
    // A fresh ProgID key, so that no verb or icon of an earlier registration survives.
    steps.push_back(Delete(TRegRoot::ClassesRoot, type.ProgID));
    // Explorer's per-user choice would otherwise still win over the new ProgID.
    steps.push_back(Delete(TRegRoot::CurrentUser, type.FileExtsKey));
    AppendProgIDKeys(steps, type.ProgID, type.ExePath, type.IconFile + "," + type.IconIndex);
    return steps;
}

// Step results are dropped, so deleting a key that does not exist, as on a first registration,
// does not stop the steps after it.
void ApplyLayout(TRegistry& registry, const std::vector<TRegStep>& steps) {
    for (const TRegStep& step : steps) {
        if (step.Action == TRegStep::SetDefault)
            SetDefaultValue(registry, step.Root, step.Path, step.Value);
        else
            DeleteKeyTree(registry.Root(step.Root), step.Path);
    }
}

bool IsBackupHandler(const std::string& progID) {
    if (progID.empty()) return false;
    // The unsigned type matters: as signed values, bytes from 0x80 up would be negative, count as
    // below 0x20 and get names with accented letters rejected.
    for (unsigned char c : progID)
        if (c < 0x20 || c == 0x7F) return false;
    for (const TFileKindRow& row : kFileKinds)
        if (IniSameText(progID, row.ProgID)) return false;
    return !IniSameText(progID, kOldProgID);
}

TFileTypeRegistration::TFileTypeRegistration(TRegistry& registry, TShellNotify& shell, std::string exePath)
    : registry_(registry), shell_(shell), exePath_(std::move(exePath)) {}

// prevProgID is written only when an open command key exists, its command differs from this
// program's and the ProgID passes IsBackupHandler. On the other returns it keeps its value, so a
// caller's earlier handler is not wiped by a failed lookup.
bool TFileTypeRegistration::IsFileTypeOwned(const std::string& ext, std::string& prevProgID) {
    TRegKey& classes = registry_.Root(TRegRoot::ClassesRoot);
    std::unique_ptr<TRegKey> extKey = classes.Open(ext, false);
    if (!extKey) return false;
    std::string progID;
    // Without a ProgID there is no command to compare and no handler to keep.
    if (!extKey->ReadString("", kRegValueBufferSize, progID) || progID.empty()) return false;
    std::unique_ptr<TRegKey> commandKey = classes.Open(progID + "\\shell\\open\\command", false);
    if (!commandKey) return false;
    std::string command;
    // The result needs no check: an empty command cannot equal OpenCommand, which has at least its
    // quotes, so the ProgID then counts as another program's.
    commandKey->ReadString("", kRegValueBufferSize, command);
    // File names ignore letter case, so a command written with the path in another
    // case still starts this program.
    if (IniSameText(command, OpenCommand(exePath_))) return true;
    if (IsBackupHandler(progID)) prevProgID = progID;
    return false;
}

// foundRegistered_ ends up telling whether .diz was this program's before the call, and
// justRegistered_ is set only when .diz had to be taken over now. With .diz in other hands,
// checkOnly false gives found false and just true; checkOnly true leaves both false.
void TFileTypeRegistration::RegisterFileTypes(bool checkOnly) {
    foundRegistered_ = true;
    justRegistered_ = false;
    bool takenOver[2] = {false, false};
    bool dizOwned = false;
    for (int kind : {kNfoFileKind, kDizFileKind}) {
        const TFileKindRow& row = KindRow(kind);
        const bool owned = IsFileTypeOwned(row.Ext, beforeMe_.*row.PrevHandler);
        if (kind == kDizFileKind) dizOwned = owned;
        if (owned || checkOnly) continue;
        ApplyLayout(registry_, WholeSetLayout(row.Ext, exePath_));
        shell_.AssociationsChanged();
        takenOver[kind] = true;
    }
    // The handler of every extension taken over is kept, also when .diz was the
    // program's already: taking .nfo back from another program without noting that
    // program would leave Restore nothing to give back.
    for (int kind : {kNfoFileKind, kDizFileKind})
        if (takenOver[kind]) WriteBackup(kind);
    if (dizOwned) return;
    foundRegistered_ = false;
    if (checkOnly) return;
    justRegistered_ = true;
}

void TFileTypeRegistration::RestoreFileTypes() {
    foundRegistered_ = false;
    justRegistered_ = false;
    ReadBackup(kNfoFileKind);
    ReadBackup(kDizFileKind);
    for (int kind : {kNfoFileKind, kDizFileKind}) {
        const TFileKindRow& row = KindRow(kind);
        SetDefaultValue(registry_, TRegRoot::ClassesRoot, row.Ext, beforeMe_.*row.PrevHandler);
        shell_.AssociationsChanged();
    }
}

void TFileTypeRegistration::RegisterFileType(int kind) {
    const TFileKindRow& row = KindRow(kind);
    ReadBackup(kind);
    // With no backup yet, the handler this registration displaces is the one to keep;
    // an existing backup stays as it was.
    std::string& previous = beforeMe_.*row.PrevHandler;
    const bool hadBackup = !previous.empty();
    // previous refers into beforeMe_, so a handler found here is what WriteBackup saves below.
    // When the extension already opens this program it stays empty, and IsBackupHandler then keeps
    // WriteBackup from storing it.
    if (!hadBackup) IsFileTypeOwned(row.Ext, previous);
    ApplyLayout(registry_, FileTypeLayout(MakeFileExt(kind)));
    shell_.AssociationsChanged();
    if (!hadBackup) WriteBackup(kind);
}

void TFileTypeRegistration::UnregisterFileType(int kind) {
    const TFileKindRow& row = KindRow(kind);
    ReadBackup(kind);
    SetDefaultValue(registry_, TRegRoot::ClassesRoot, row.Ext, beforeMe_.*row.PrevHandler);
    DeleteKeyTree(registry_.Root(TRegRoot::CurrentUser), kFileExtsKey + std::string(row.Ext));
    shell_.AssociationsChanged();
}

TFileExt TFileTypeRegistration::MakeFileExt(int kind) const {
    const TFileKindRow& row = KindRow(kind);
    TFileExt type;
    type.Ext = row.Ext;
    type.ExePath = exePath_;
    type.IconFile = g_Settings.*row.IconFile;
    type.IconIndex = IntToStr(g_Settings.*row.IconIndex);
    type.PrevHandler = beforeMe_.*row.PrevHandler;
    type.ProgID = row.ProgID;
    type.FileExtsKey = kFileExtsKey + std::string(row.Ext);
    return type;
}

// An absent entry gives the empty default and so clears the handler in memory, which
// RegisterFileType takes as having no backup yet.
void TFileTypeRegistration::ReadBackup(int kind) {
    const TFileKindRow& row = KindRow(kind);
    beforeMe_.*row.PrevHandler = ReadString(g_SettingsFilePath, kBeforeMeSection, row.BeforeMeKey, "");
}

void TFileTypeRegistration::WriteBackup(int kind) {
    const TFileKindRow& row = KindRow(kind);
    const std::string& handler = beforeMe_.*row.PrevHandler;
    if (IsBackupHandler(handler)) WriteString(g_SettingsFilePath, kBeforeMeSection, row.BeforeMeKey, handler);
}

// The returned function holds a reference, so the registration must outlive it. The flag is
// inverted on the way: registerOnStartUp true calls RegisterFileTypes with checkOnly false.
std::function<void(bool registerOnStartUp)> StartUpFileTypeCheck(TFileTypeRegistration& registration) {
    return [&registration](bool registerOnStartUp) { registration.RegisterFileTypes(!registerOnStartUp); };
}
