// Registration of the .nfo and .diz file types with the shell: the registry layouts,
// the ownership check, the backup of the handlers found before in the settings file's
// "BeforeMe" section, and putting those handlers back. Platform-free: the registry and
// the shell's association notification come in through interfaces the Win32 side
// implements.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/Registry.h"

constexpr const char* kBeforeMeSection = "BeforeMe";
constexpr const char* kWholeSetProgID = "QUARTZLOOM.NfoFile";
// A ProgID earlier versions wrote; the per-type registration removes it.
constexpr const char* kOldProgID = "QUARTZLOOM.File";
constexpr const char* kFileTypeName = "QUARTZLOOM File";
constexpr const char* kOpenVerbName = "Open in QUARTZLOOM";
constexpr const char* kFileExtsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";
// Default values are read into buffers of this many bytes.
constexpr size_t kRegValueBufferSize = 520;

// The two file types, as the icon page numbers them.
enum TFileKind { kNfoFileKind = 0, kDizFileKind = 1 };

// One file type for the per-type registration.
struct TFileExt {
    std::string Ext;          // ".nfo" or ".diz"
    std::string ExePath;      // the program file's full path
    std::string IconFile;     // "NfoIconFile" or "DizIconFile"
    std::string IconIndex;    // "NfoIconIndex" or "DizIconIndex" in decimal
    std::string PrevHandler;  // the extension's "BeforeMe" value
    std::string ProgID;       // "QUARTZLOOM.NfoFile" or "QUARTZLOOM.DizFile"
    std::string FileExtsKey;  // Explorer's per-user key of the extension, under HKEY_CURRENT_USER
};

// The handlers found before the program took the extensions over, for the whole run.
struct TExtBeforeMe {
    std::string DizProgID;
    std::string NfoProgID;
};

// SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr) on Win32.
class TShellNotify {
public:
    virtual ~TShellNotify() = default;
    virtual void AssociationsChanged() = 0;
};

// One step of a registry layout: set a key's default value (creating the key), or
// delete a key with all its subkeys.
struct TRegStep {
    enum TAction { SetDefault, DeleteTree };
    TAction Action;
    TRegRoot Root;
    std::string Path;
    std::string Value;  // SetDefault only
};

// The open command: the program path and the placeholder, each in double quotes, so
// that spaces in either cannot split them into other arguments.
std::string OpenCommand(const std::string& exePath);
// The whole-set layout of one extension under "QUARTZLOOM.NfoFile", in the order of writing.
std::vector<TRegStep> WholeSetLayout(const std::string& ext, const std::string& exePath);
// The per-type layout of one extension under its own ProgID, in the order of writing.
std::vector<TRegStep> FileTypeLayout(const TFileExt& type);
// Runs the steps in order; a step whose key cannot be created or written is skipped.
void ApplyLayout(TRegistry& registry, const std::vector<TRegStep>& steps);

// Whether a ProgID found in the registry may be kept as the previous handler: not
// empty, not one of the program's own ProgIDs (found when the program has moved; kept,
// it would make Restore point back at the program), and free of control characters,
// which would break the "BeforeMe" line of the settings file into other lines.
bool IsBackupHandler(const std::string& progID);

class TFileTypeRegistration {
public:
    TFileTypeRegistration(TRegistry& registry, TShellNotify& shell, std::string exePath);

    // True when the extension's ProgID opens this program ("<exe>" "%1", letter case
    // ignored). Otherwise the ProgID found becomes prevProgID, if it may be kept.
    bool IsFileTypeOwned(const std::string& ext, std::string& prevProgID);

    // Both extensions under "QUARTZLOOM.NfoFile"; checkOnly only looks. The handler of
    // an extension taken over is recorded in "BeforeMe" (written into the settings
    // store, which reaches the disk at program end).
    void RegisterFileTypes(bool checkOnly);
    // Both extensions back to their "BeforeMe" handlers (empty when none was saved).
    void RestoreFileTypes();
    // One extension under its own ProgID with the icon chosen for it (g_Settings).
    void RegisterFileType(int kind);
    // One extension back to its "BeforeMe" handler, and Explorer's per-user choice gone.
    void UnregisterFileType(int kind);

    // The per-type record of a kind from the live settings and the in-memory handlers.
    TFileExt MakeFileExt(int kind) const;

    bool FoundRegistered() const { return foundRegistered_; }
    bool JustRegistered() const { return justRegistered_; }
    const TExtBeforeMe& ExtBeforeMe() const { return beforeMe_; }

private:
    void ReadBackup(int kind);
    void WriteBackup(int kind);

    TRegistry& registry_;
    TShellNotify& shell_;
    std::string exePath_;
    TExtBeforeMe beforeMe_;
    bool foundRegistered_ = false;
    bool justRegistered_ = false;
};

// What LoadSettings runs as its last step (g_SettingsPlatform.CheckFileTypes): the
// whole-set registration, only checking unless "RegisterShellOnStartUp" is on.
std::function<void(bool registerOnStartUp)> StartUpFileTypeCheck(TFileTypeRegistration& registration);
