// Shell integration against Wine's real registry and shell: the file-type registration
// read back with the registry API, the handlers found before kept in "BeforeMe" and put
// back, an .nfo opened through the shell starting the program with that file, program
// and file shortcuts resolved from their .lnk files, and an internet shortcut's bytes.
// Every key the test touches is saved first and put back at the end, so the prefix's
// registry is left as it was found.
//
// Usage: shell_test [QUARTZLOOM.exe]  (default: the program beside this folder)
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "E2eHarness.h"
#include "ProgramBeside.h"
#include "DcPixels.h"
#include "WineCheck.h"
#include "language/LangTables.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/win32/SettingsPlatformWin32.h"
#include "shell/InternetShortcut.h"
#include "resources/resource.h"
#include "shell/win32/IconPage.h"
#include "shell/win32/RegistryWin32.h"
#include "shell/win32/Shell.h"
#include "shell/win32/ShellLinksWin32.h"
#include "viewer/win32/Document.h"

namespace {

using wine_check::Check;

// CheckProgramShortcuts overwrites "Start Menu" and "AppData" under this key while the test runs,
// so SetUp saves the whole key before the first check.
const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char kUserShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const char kFileExtsDiz[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.diz";
const char kFileExtsNfo[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.nfo";

// --- saving and putting back registry keys ---------------------------------------

struct TSavedValue {
    std::string name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

// A snapshot of one key with everything below it. With exists left false the two lists are empty,
// and PutBackKey takes that to mean that the key must be gone afterwards.
struct TSavedKey {
    bool exists = false;
    std::vector<TSavedValue> values;
    std::vector<std::pair<std::string, TSavedKey>> subkeys;
};

// Copies a key recursively into memory: its values first, then each subkey through a call to
// itself, with the open key as the new root and the subkey's name as the path.
TSavedKey SaveKey(HKEY root, const std::string& path) {
    TSavedKey saved;
    HKEY key = nullptr;
    if (::RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return saved;
    saved.exists = true;
    for (DWORD i = 0;; ++i) {
        // A registry value name can have 16383 characters, so this holds the longest one and its
        // terminating zero.
        char name[16384];
        DWORD nameLength = sizeof(name), type = 0, size = 0;
        // This first call asks for the name, type and data size; the data pointer is null. The
        // second call below fetches the data once the buffer has been sized.
        if (::RegEnumValueA(key, i, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
        // One spare byte keeps the vector from being empty, so data() is a real buffer even for a
        // value without data. A 10-byte value gets 11 bytes here and is cut back to 10 below. The
        // key's default value is listed with an empty name.
        TSavedValue value{std::string(name, nameLength), type, std::vector<BYTE>(size + 1)};
        // The call above replaced nameLength with the length of the name found, without its zero.
        // It has to be the full buffer size again, or the second call would have no room for the
        // terminator.
        nameLength = sizeof(name);
        DWORD got = size + 1;
        ::RegEnumValueA(key, i, name, &nameLength, nullptr, &type, value.data.data(), &got);
        // got now holds the number of bytes really read, so this drops the spare byte and the
        // value is later written back with its exact size.
        value.data.resize(got);
        saved.values.push_back(value);
    }
    for (DWORD i = 0;; ++i) {
        // Key names are limited to 255 characters, so 256 bytes hold the longest with its zero.
        char name[256];
        DWORD nameLength = sizeof(name);
        if (::RegEnumKeyExA(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        saved.subkeys.emplace_back(name, SaveKey(key, name));
    }
    ::RegCloseKey(key);
    return saved;
}

// Deletes the key with its subkeys before rebuilding it, because writing the saved values over the
// present key would leave behind whatever the test had added. In the recursive calls the parent
// has just been created, so that deletion finds nothing.
void PutBackKey(HKEY root, const std::string& path, const TSavedKey& saved) {
    ::SHDeleteKeyA(root, path.c_str());
    // The key was absent when it was saved, so the deletion above is the whole restoration.
    if (!saved.exists) return;
    HKEY key = nullptr;
    if (::RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    // An empty name writes the key's default value, which is how SaveKey recorded it. Type and
    // bytes go back unchanged, whatever the type is.
    for (const TSavedValue& v : saved.values)
        ::RegSetValueExA(key, v.name.c_str(), 0, v.type, v.data.data(), static_cast<DWORD>(v.data.size()));
    for (const auto& sub : saved.subkeys) PutBackKey(key, sub.first, sub.second);
    ::RegCloseKey(key);
}

struct TKeyToKeep {
    HKEY root;
    std::string path;
    TSavedKey saved;
};

// Filled by Keep in SetUp, before the first check changes the registry, and read once by
// PutEverythingBack at the end.
std::vector<TKeyToKeep> g_kept;

void Keep(HKEY root, const std::string& path) { g_kept.push_back({root, path, SaveKey(root, path)}); }

void PutEverythingBack() {
    // Goes backwards so that, if two kept keys overlapped, the snapshot taken first would be
    // written last and win. The keys listed in SetUp do not overlap.
    for (auto it = g_kept.rbegin(); it != g_kept.rend(); ++it) PutBackKey(it->root, it->path, it->saved);
}

// --- reading and writing registry values with the plain API ----------------------

// The default value of HKCR\path, or "<missing>" / "<no value>" / "<type N>".
std::string DefaultOf(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<missing>";
    // The buffer is zeroed and one byte is held back from the size, so the text is terminated even
    // when the stored string has no zero of its own. Data longer than 1023 bytes makes the query
    // fail and reads as "<no value>".
    char data[1024] = {};
    DWORD type = 0, size = sizeof(data) - 1;
    const LONG result = ::RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    ::RegCloseKey(key);
    // A key without a default value gives this marker, while a default value that is an empty
    // string gives "". The checks after a restore depend on that difference, as they expect "" for
    // .diz.
    if (result != ERROR_SUCCESS) return "<no value>";
    if (type != REG_SZ) return "<type " + std::to_string(type) + ">";
    return data;
}

std::string ClassDefault(const std::string& path) { return DefaultOf(HKEY_CLASSES_ROOT, path); }

bool KeyExists(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    ::RegCloseKey(key);
    return true;
}

// Creates the key and any missing parents on the way, so callers can name a deep path directly. A
// null name writes the default value. A failure is not reported here; it shows up in the check
// that reads the value afterwards.
void SetValue(HKEY root, const std::string& path, const char* name, DWORD type, const std::string& value) {
    HKEY key = nullptr;
    if (::RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    ::RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>(value.size() + 1));
    ::RegCloseKey(key);
}

void SetClassDefault(const std::string& path, const std::string& value) {
    SetValue(HKEY_CLASSES_ROOT, path, nullptr, REG_SZ, value);
}

// Line ends shown as escapes, so that every check stays on one line.
std::string Visible(const std::string& text) {
    std::string out;
    // A CR LF pair comes out as the four characters \r\n, and all other characters are copied as
    // they are.
    for (char c : text) out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

void CheckEqual(const std::string& seen, const std::string& expected, const std::string& what) {
    Check(seen == expected, what + " (saw \"" + Visible(seen) + "\", expected \"" + Visible(expected) + "\")");
}

// Whole files: what was seen only when it differs.
void CheckBytes(const std::string& seen, const std::string& expected, const std::string& what) {
    Check(seen == expected, what + (seen == expected ? "" : " (saw \"" + Visible(seen) + "\")"));
}

// Binary mode keeps CR LF pairs as they are on disk, which the byte comparisons need. A file that
// cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// True for folders as well as files, since it asks just whether the path has attributes.
bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string Lower(std::string text) {
    // The cast to unsigned char matters for path characters above 127: as negative values they
    // would be outside the range tolower accepts.
    for (char& c : text) c = static_cast<char>(::tolower(static_cast<unsigned char>(c)));
    return text;
}

// --- the test ---------------------------------------------------------------------

std::string g_folder, g_exe, g_settingsFolder;

// Replaces the settings file with exactly this text. The store for the path is released before the
// file is written, and callers run LoadSettings afterwards to take the new text in.
void WriteSettings(const std::string& text) {
    ReleaseStore(g_SettingsFilePath);
    e2e::WriteFileBytes(g_SettingsFilePath, text);
}

// The whole-set layout of one extension, read back key by key.
void CheckWholeSetLayout(const char* ext) {
    const std::string e = ext;
    CheckEqual(ClassDefault(e), "QUARTZLOOM.NfoFile", e + " points to the program's ProgID");
    CheckEqual(ClassDefault("QUARTZLOOM.NfoFile"), "QUARTZLOOM File", "the ProgID's name");
    // For a program at C:\T\QUARTZLOOM.exe the expected value is "C:\T\QUARTZLOOM.exe" "%1", with
    // the quotes being part of the stored text.
    CheckEqual(ClassDefault("QUARTZLOOM.NfoFile\\shell\\open\\command"), "\"" + g_exe + "\" \"%1\"",
               "the open command: the program and the file, each in double quotes");
    // The number after the comma is a zero-based icon index, so 1 means the second icon.
    CheckEqual(ClassDefault("QUARTZLOOM.NfoFile\\DefaultIcon"), g_exe + ",1", "the icon: the program's second");
    CheckEqual(ClassDefault("QUARTZLOOM.NfoFile\\shell"), "open", "open is the default verb");
    CheckEqual(ClassDefault("QUARTZLOOM.NfoFile\\shell\\open"), "Open in QUARTZLOOM", "the verb's menu text");
}

// Runs the start-up twice, with registration off and then on, from a known starting point. It
// leaves both extensions registered and the old .nfo handler in the settings file; CheckShellOpen
// and CheckRestoreAndPerType start from that state.
void CheckStartUpRegistration() {
    // Before: .nfo handled by another program, .diz unknown to the system.
    SetClassDefault(".nfo", "QLTest.NfoBefore");
    // Gives the earlier handler an open command too, so that .nfo points to a complete
    // registration and not just to a name.
    SetClassDefault("QLTest.NfoBefore\\shell\\open\\command", "notepad.exe \"%1\"");
    ::SHDeleteKeyA(HKEY_CLASSES_ROOT, ".diz");
    ::SHDeleteKeyA(HKEY_CLASSES_ROOT, "QUARTZLOOM.NfoFile");

    // Start-up with the registration switched off only looks.
    WriteSettings("[General Settings]\r\nRegisterShellOnStartUp=0\r\n");
    // Comes before LoadSettings because the settings take their desktop folder from what is found
    // here, which CheckProgramShortcuts verifies later.
    FindShellFolders();
    LoadSettings();
    CheckEqual(ClassDefault(".nfo"), "QLTest.NfoBefore", "a start-up with the registration off leaves .nfo");
    CheckEqual(ClassDefault(".diz"), "<missing>", "and .diz as they were");
    Check(!FileTypeRegistration().FoundRegistered() && !FileTypeRegistration().JustRegistered(),
          "the check finds the file types not registered and registers nothing");
    // The store is released before the file is read directly, here and again further down, so that
    // the bytes on disk are what is judged.
    ReleaseStore(g_SettingsFilePath);
    Check(ReadBytes(g_SettingsFilePath).find("BeforeMe") == std::string::npos, "and writes no backup");

    // Start-up with it on takes both over.
    WriteSettings("[General Settings]\r\nRegisterShellOnStartUp=1\r\n");
    // No registering call is made here: the takeover has to come out of loading the settings, for
    // which SetUp placed CheckFileTypes in g_SettingsPlatform.
    LoadSettings();
    CheckWholeSetLayout(".nfo");
    CheckWholeSetLayout(".diz");
    Check(!FileTypeRegistration().FoundRegistered() && FileTypeRegistration().JustRegistered(),
          "the registration reports that it took the file types over");
    ReleaseStore(g_SettingsFilePath);
    const std::string ini = ReadBytes(g_SettingsFilePath);
    Check(ini.find("[BeforeMe]\r\nNFOExtHandler=QLTest.NfoBefore\r\n") != std::string::npos,
          "the handler found before for .nfo is kept in \"BeforeMe\" of the settings file");
    // .diz was deleted above, so there was no handler to remember. This is the case that later
    // makes Restore write an empty default value.
    Check(ini.find("DIZExtHandler") == std::string::npos, "an extension that had no key gets no backup");

    // The next start finds them registered, also with the path in other letter case.
    FileTypeRegistration().RegisterFileTypes(true);
    Check(FileTypeRegistration().FoundRegistered(), "the next check finds the file types registered");
    // Builds the registered command again in capitals, the extension included. Windows paths
    // ignore letter case, so a plain text comparison would wrongly treat this as another program's
    // command.
    std::string upper = "\"" + g_exe + "\" \"%1\"";
    for (char& c : upper) c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
    SetClassDefault("QUARTZLOOM.NfoFile\\shell\\open\\command", upper);
    std::string previous;
    // The second argument receives the other handler's name when the type is not owned; here it
    // has to stay empty.
    Check(FileTypeRegistration().IsFileTypeOwned(".nfo", previous) && previous.empty(),
          "a command with the program's path in upper case counts as the program's");
    // Puts the normal spelling back, because CheckShellOpen starts the program through this
    // command next.
    SetClassDefault("QUARTZLOOM.NfoFile\\shell\\open\\command", "\"" + g_exe + "\" \"%1\"");
}

// The shell opens an .nfo with the program the registration named.
void CheckShellOpen() {
    // This folder and the file in it are used again: CheckProgramShortcuts makes a shortcut to the
    // file, and CheckInternetShortcut writes its .url here.
    const std::string folder = g_folder + "\\docs";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    // The spaces in the name are deliberate test data: the path arrives as one argument because
    // the registered command has quotes around %1.
    const std::string file = folder + "\\opened by shell.nfo";
    const std::string bytes = "Opened through the shell \xDB\xB1\r\nsecond line\r\n";
    e2e::WriteFileBytes(file, bytes);

    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof(info);
    // SEE_MASK_NOCLOSEPROCESS makes the shell hand back the process handle, without which the
    // program could not be watched or stopped. SEE_MASK_FLAG_NO_UI keeps an error box from holding
    // up an unattended run.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = "open";
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    // Both parts are needed: ShellExecuteExA can report success without giving a process handle,
    // for instance when no new process was launched.
    const bool started = ::ShellExecuteExA(&info) && info.hProcess;
    Check(started, "ShellExecute(\"open\") of an .nfo starts a process");
    if (!started) return;
    // The harness record is filled by hand, since the shell and not the harness started the
    // process. ViewerText and Stop can then be used on it.
    e2e::TProgram p;
    p.pi.hProcess = info.hProcess;
    p.pi.dwProcessId = ::GetProcessId(info.hProcess);
    ::WaitForInputIdle(p.pi.hProcess, 10000);
    // Waits for the title and not just the window, because the window can exist before the file is
    // loaded. p.main keeps the last window found even if the title never matches, so the checks
    // below can tell "no window" from "wrong title".
    e2e::WaitFor([&] {
        p.main = e2e::FindTopWindow(p.pi.dwProcessId, "QUARTZLOOM");
        return p.main && e2e::TitleOf(p.main) == "opened by shell.nfo - QUARTZLOOM";
    });
    Check(p.main != nullptr, "the started process is QUARTZLOOM with its main window");
    if (p.main) {
        p.viewer = ::FindWindowExA(p.main, nullptr, kViewerClassName, nullptr);
        CheckEqual(e2e::TitleOf(p.main), "opened by shell.nfo - QUARTZLOOM", "its title names the file");
        Check(e2e::ViewerText(p) == e2e::Filtered(bytes), "its viewer shows the file's bytes");
    }
    // Stop() closes the thread handle too; the shell gave none.
    p.pi.hThread = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    e2e::Stop(p);
}

// Needs the state CheckStartUpRegistration left: both types registered, and a backup for .nfo but
// none for .diz.
void CheckRestoreAndPerType() {
    FileTypeRegistration().RestoreFileTypes();
    CheckEqual(ClassDefault(".nfo"), "QLTest.NfoBefore", "Restore gives .nfo its handler from \"BeforeMe\" back");
    // The extension's key remains with an empty default value; it is not deleted. "<missing>" or
    // "<no value>" would fail here.
    CheckEqual(ClassDefault(".diz"), "", "and .diz, which had none, an empty default value");
    Check(KeyExists(HKEY_CLASSES_ROOT, "QUARTZLOOM.NfoFile\\shell\\open\\command"), "the program's ProgID stays");
    Check(!FileTypeRegistration().FoundRegistered() && !FileTypeRegistration().JustRegistered(),
          "after Restore neither flag is set");

    // One type with its own ProgID and icon; Explorer's per-user choice and the old ProgID go.
    SetValue(HKEY_CURRENT_USER, std::string(kFileExtsDiz) + "\\OpenWithList", "a", REG_SZ, "notepad.exe");
    SetClassDefault("QUARTZLOOM.File\\shell\\open\\command", "old");
    // RegisterFileType is passed just the kind of file; the icon it writes comes from these two
    // settings. Index 3 differs from the 1 used for the whole set, so the check below cannot pass
    // on an old value.
    g_Settings.DizIconFile = g_exe;
    g_Settings.DizIconIndex = 3;
    FileTypeRegistration().RegisterFileType(kDizFileKind);
    CheckEqual(ClassDefault(".diz"), "QUARTZLOOM.DizFile", "Register Current points .diz to its own ProgID");
    CheckEqual(ClassDefault("QUARTZLOOM.DizFile\\DefaultIcon"), g_exe + ",3", "with the chosen icon");
    CheckEqual(ClassDefault("QUARTZLOOM.DizFile\\shell\\open\\command"), "\"" + g_exe + "\" \"%1\"",
               "and the open command");
    CheckEqual(ClassDefault("QUARTZLOOM.DizFile\\shell\\open"), "Open in QUARTZLOOM", "and the verb");
    Check(!KeyExists(HKEY_CLASSES_ROOT, "QUARTZLOOM.File"), "the old ProgID is deleted with its subkeys");
    Check(!KeyExists(HKEY_CURRENT_USER, kFileExtsDiz), "Explorer's per-user key of .diz is deleted");
    CheckEqual(ClassDefault(".nfo"), "QLTest.NfoBefore", ".nfo is left alone");

    // Planted a second time because registering has just deleted it; otherwise the check after
    // un-registering would prove nothing.
    SetValue(HKEY_CURRENT_USER, std::string(kFileExtsDiz) + "\\OpenWithList", "a", REG_SZ, "notepad.exe");
    FileTypeRegistration().UnregisterFileType(kDizFileKind);
    CheckEqual(ClassDefault(".diz"), "", "Un-Register Current gives .diz its (empty) backup");
    Check(!KeyExists(HKEY_CURRENT_USER, kFileExtsDiz), "and deletes Explorer's per-user key again");
    Check(KeyExists(HKEY_CLASSES_ROOT, "QUARTZLOOM.DizFile"), "the per-type ProgID stays");
}

// Subkey names of 63 characters are deleted, longer ones stop their parent's deletion.
void CheckDeleteKeyTree() {
    const std::string base = "Software\\QLShellTest";
    // The two sides of the limit: fits has 63 characters, tooLong has 64, the letter L and 63
    // times x.
    const std::string fits(63, 'n'), tooLong = "L" + std::string(63, 'x');
    SetValue(HKEY_CURRENT_USER, base + "\\short\\" + fits + "\\deeper", "v", REG_SZ, "1");
    // "a" sorts before the long name, which starts with L, so it is reached first. It also has a
    // child, so its removal shows that the deletion descends before it stops.
    SetValue(HKEY_CURRENT_USER, base + "\\long\\a\\b", "v", REG_SZ, "1");
    SetValue(HKEY_CURRENT_USER, base + "\\long\\" + tooLong, "v", REG_SZ, "1");
    // DeleteKeyTree works on the program's own registry interface, while the results are checked
    // with KeyExists, which calls the Windows API directly.
    TWin32Registry registry;
    TRegKey& user = registry.Root(TRegRoot::CurrentUser);
    Check(DeleteKeyTree(user, base + "\\short"), "a tree whose names have 63 characters is deleted");
    Check(!KeyExists(HKEY_CURRENT_USER, base + "\\short"), "and is gone from the registry");
    Check(!DeleteKeyTree(user, base + "\\long"), "a subkey name of 64 characters makes the deletion fail");
    // The failure is not rolled back: "a" is gone although the call returned false. What remains
    // is cleared with SHDeleteKeyA at the end, as DeleteKeyTree has just refused this tree.
    Check(KeyExists(HKEY_CURRENT_USER, base + "\\long\\" + tooLong) &&
                  !KeyExists(HKEY_CURRENT_USER, base + "\\long\\a"),
          "the subkeys before it are deleted, it and its parent stay");
    Check(!DeleteKeyTree(user, base + "\\none"), "a key that is not there reports the error");
    ::SHDeleteKeyA(HKEY_CURRENT_USER, base.c_str());
}

struct TLinkFacts {
    std::string target, arguments, workingDirectory, description, iconFile;
    // Starts at -1 so that an index that was not read cannot match the expected 0, 1 or 2.
    int iconIndex = -1;
};

// Read with the shell's own link object, independent of the program's reader.
bool ReadLink(const std::string& path, TLinkFacts& facts) {
    // COM has to be initialised on this thread before the object can be created; main does that
    // with OleInitialize.
    IShellLinkA* link = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                  reinterpret_cast<void**>(&link))))
        return false;
    IPersistFile* file = nullptr;
    // Loading goes through a second interface of the same object: IPersistFile reads the .lnk,
    // then IShellLinkA gives out its fields. Each interface has a reference of its own and is
    // released separately.
    bool ok = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)));
    if (ok) {
        // IPersistFile::Load takes a wide path, so the path is converted from the ANSI code page
        // first.
        wchar_t wide[MAX_PATH];
        ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
        ok = SUCCEEDED(file->Load(wide, STGM_READ));
        char text[MAX_PATH] = {};
        // SLGP_RAWPATH returns the path as stored in the link, without expanding environment
        // variables.
        if (ok && SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH))) facts.target = text;
        // The buffer is shared by all the getters and emptied before each one, so a getter that
        // succeeds without writing anything cannot pass on the previous field's text.
        text[0] = 0;
        if (ok && SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH))) facts.workingDirectory = text;
        text[0] = 0;
        if (ok && SUCCEEDED(link->GetDescription(text, MAX_PATH))) facts.description = text;
        text[0] = 0;
        if (ok && SUCCEEDED(link->GetIconLocation(text, MAX_PATH, &facts.iconIndex))) facts.iconFile = text;
        file->Release();
    }
    link->Release();
    // True means that the link was loaded. A single field that could not be read does not change
    // the result; it stays at its default in facts.
    return ok;
}

void CheckProgramShortcuts() {
    // The Start Menu and AppData of this test: the Shell Folders values point to folders
    // of its own while it runs. The desktop is the shell's own (Wine's CSIDL_DESKTOP does
    // not follow the registry), so a shortcut already there is put aside meanwhile.
    const std::string appData = g_folder + "\\AppData", startMenu = g_folder + "\\Start Menu";
    const std::string quickLaunch = appData + "\\Microsoft\\Internet Explorer\\Quick Launch";
    // Parents come before children in this list because CreateDirectoryA makes just the last part
    // of a path and fails if the folder above it is missing.
    for (const std::string& f :
         {appData, startMenu, appData + "\\Microsoft", appData + "\\Microsoft\\Internet Explorer", quickLaunch})
        ::CreateDirectoryA(f.c_str(), nullptr);
    SetValue(HKEY_CURRENT_USER, kShellFolders, "Start Menu", REG_SZ, startMenu);
    SetValue(HKEY_CURRENT_USER, kShellFolders, "AppData", REG_SZ, appData);
    char desktop[MAX_PATH] = {};
    ::SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, desktop);
    const std::string desktopLink = std::string(desktop) + "\\QUARTZLOOM.lnk", setAside = g_folder + "\\desktop-link";
    // True if there was a shortcut to move away; the flag decides whether one is moved back after
    // the loop.
    const bool hadDesktopLink = ::MoveFileA(desktopLink.c_str(), setAside.c_str()) != 0;

    // Called again because the Shell Folders values have changed since CheckStartUpRegistration
    // called it.
    FindShellFolders();
    const TShortcutFolders& folders = ShellFolders();
    Check(folders.Desktop.Found, "the desktop folder is found");
    // Compared without letter case, because the same folder can be spelled differently by the two
    // sources.
    CheckEqual(Lower(folders.Desktop.Path), Lower(desktop), "the desktop is the shell's CSIDL_DESKTOP folder");
    CheckEqual(folders.StartMenu.Path, startMenu, "the Start Menu comes from the Shell Folders key");
    CheckEqual(folders.QuickLaunch.Path, quickLaunch, "Quick Launch is AppData and the Internet Explorer folder");
    CheckEqual(g_SettingsPlatform.DesktopFolder, folders.Desktop.Path, "the settings take the desktop folder");

    // Each place has a different icon index, 1, 2 and 0, so a shortcut written with another
    // place's setting would be noticed.
    struct TCase {
        TProgramShortcut which;
        const char* name;
        std::string folder;
        int iconIndex;
    } cases[] = {
            {TProgramShortcut::Desktop, "desktop", desktop, 1},
            {TProgramShortcut::StartMenu, "Start Menu", startMenu, 2},
            {TProgramShortcut::QuickLaunch, "Quick Launch", quickLaunch, 0},
    };
    for (const TCase& c : cases) {
        // The row holds pointers to members that say which settings belong to this place, so
        // g_Settings.*row.IconFile is the icon file setting of the desktop, the Start Menu or
        // Quick Launch in turn.
        const TProgramShortcutRow& row = ProgramShortcutRow(c.which);
        g_Settings.*row.IconFile = g_exe;
        g_Settings.*row.IconIndex = c.iconIndex;
        // Emptied so that the check of the link path below can pass only if CreateProgramShortcut
        // has set it.
        g_Settings.*row.LinkPath = "";
        const std::string lnk = c.folder + "\\QUARTZLOOM.lnk";
        const std::string what = std::string("the ") + c.name + " shortcut";
        Check(CreateProgramShortcut(c.which), what + " is written");
        Check(Exists(lnk), what + " is a file " + lnk);
        CheckEqual(g_Settings.*row.LinkPath, lnk, what + "'s path becomes the in-memory link path");
        // Each link is read twice, by the program's own resolver here and by the shell's link
        // object through ReadLink below, so an error shared by the program's writer and reader
        // would still show.
        char target[520] = {};
        const bool resolved = ResolveShortcutFile(lnk.c_str(), target, sizeof(target));
        Check(resolved && Lower(target) == Lower(g_exe),
              what + " resolves to the program (saw \"" + std::string(target) + "\")");
        TLinkFacts facts;
        Check(ReadLink(lnk, facts), what + " loads in the shell's link object");
        CheckEqual(Lower(facts.workingDirectory), Lower(g_folder), what + ": its working directory");
        CheckEqual(facts.description, "Shortcut to QUARTZLOOM", what + ": its description");
        Check(Lower(facts.iconFile) == Lower(g_exe) && facts.iconIndex == c.iconIndex,
              what + ": its icon is the chosen one (saw " + facts.iconFile + "," + std::to_string(facts.iconIndex) +
                      ")");
        // The file is looked for as well as the result being checked, and a second deletion must
        // then report false because nothing is left to delete.
        Check(DeleteProgramShortcut(nullptr, c.which) && !Exists(lnk), what + " is deleted");
        Check(!DeleteProgramShortcut(nullptr, c.which), "deleting it again reports false");
    }
    if (hadDesktopLink) ::MoveFileA(setAside.c_str(), desktopLink.c_str());

    // A shortcut to a linked file.
    const std::string document = g_folder + "\\docs\\opened by shell.nfo";
    const std::string lnk = g_folder + "\\docs\\Shortcut to opened by shell.lnk";
    Check(CreateFileShortcut(document, lnk), "a file shortcut is written");
    char target[520] = {};
    const bool resolved = ResolveShortcutFile(lnk.c_str(), target, sizeof(target));
    Check(resolved && Lower(target) == Lower(document),
          "it resolves to the file (saw \"" + std::string(target) + "\")");
    TLinkFacts facts;
    ReadLink(lnk, facts);
    CheckEqual(facts.description, "Shortcut to opened by shell", "its description names the file");
    CheckEqual(Lower(facts.workingDirectory), Lower(g_folder + "\\docs"), "its working directory is the file's folder");
    // A marker text: if it is still there after the failed call, the resolver did not touch the
    // caller's buffer.
    std::strcpy(target, "kept");
    Check(!ResolveShortcutFile((g_folder + "\\docs\\none.lnk").c_str(), target, sizeof(target)) &&
                  std::strcmp(target, "kept") == 0,
          "a missing .lnk resolves to nothing and leaves the buffer");
}

std::string DialogText(HWND page, int id) {
    char text[1024] = {};
    ::GetDlgItemTextA(page, id, text, sizeof(text));
    return text;
}

// The message picks the number: TBM_GETPOS for the position, TBM_GETRANGEMIN and TBM_GETRANGEMAX
// for the ends. None of the three needs parameters.
int SliderValue(HWND page, UINT message) {
    return static_cast<int>(::SendDlgItemMessageA(page, IDC_ICONPAGE_SLIDER, message, 0, 0));
}

// CB_SETCURSEL changes the selection without notifying the parent, so CBN_SELCHANGE is sent by
// hand; without it the page would not learn of the choice. The index counts from 0.
void ChooseInList(HWND page, int index) {
    ::SendDlgItemMessageA(page, IDC_ICONPAGE_TYPES, CB_SETCURSEL, index, 0);
    ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_ICONPAGE_TYPES, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(page, IDC_ICONPAGE_TYPES)));
}

// Sends the notification a clicked button would send. SendMessageA returns after the page has
// handled it, so callers can check the result at once.
void Press(HWND page, int id) {
    ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(page, id)));
}

// The icon as the page should show it: at 0, 0 in 32 x 32 pixels on the page colour.
std::vector<COLORREF> ExpectedIconImage(const std::string& file, int index, int size) {
    HICON icon = nullptr;
    ::ExtractIconExA(file.c_str(), index, &icon, nullptr, 1);
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    HBITMAP bmp = CreateTopDownSection(screen, size, size, &bits);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    RECT area = {0, 0, size, size};
    ::FillRect(mem, &area, ::GetSysColorBrush(COLOR_BTNFACE));
    if (icon) ::DrawIconEx(mem, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
    ::GdiFlush();
    std::vector<COLORREF> pixels(static_cast<size_t>(size) * size);
    const unsigned char* p = static_cast<const unsigned char*>(bits);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = RGB(p[i * 4 + 2], p[i * 4 + 1], p[i * 4 + 0]);
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    if (icon) ::DestroyIcon(icon);
    return pixels;
}

// The page hosted in a window of its own, as the options dialog hosts it.
void CheckIconPage() {
    // Loaded as data: the dialog template can be taken from the program file without running any
    // of its code. The dialog procedure is the one linked into this test.
    HINSTANCE resources = ::LoadLibraryExA(g_exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    Check(resources != nullptr, "the program's resources load");
    HWND host = ::CreateWindowExA(WS_EX_TOPMOST, "#32770", "icon page host", WS_POPUP | WS_VISIBLE | WS_CAPTION, 40, 40,
                                  520, 340, nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    // With index -1 and no buffers the function returns the number of icons in the file.
    const int icons = static_cast<int>(::ExtractIconExA(g_exe.c_str(), -1, nullptr, nullptr, 0));
    g_Settings.NfoIconFile = g_exe;
    // Deliberately beyond the end and set before the page is created. With 5 icons the setting is
    // 8 while the slider can reach 4, so the checks below can tell the shown position from the
    // stored value.
    g_Settings.NfoIconIndex = icons + 3;
    HWND page = ::CreateDialogParamA(resources, MAKEINTRESOURCEA(IDD_ICONPAGE), host, IconPageProc, 0);
    Check(page != nullptr, "dialog 125 is made with the page's procedure");
    if (!page) {
        ::DestroyWindow(host);
        return;
    }
    ::ShowWindow(page, SW_SHOW);
    ::RedrawWindow(host, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);

    std::string list;
    for (int i = 0; i < static_cast<int>(::SendDlgItemMessageA(page, IDC_ICONPAGE_TYPES, CB_GETCOUNT, 0, 0)); ++i) {
        char text[64] = {};
        ::SendDlgItemMessageA(page, IDC_ICONPAGE_TYPES, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        list += std::string(i ? "|" : "") + text;
    }
    CheckEqual(list, "Nfo Files|Diz Files|Desktop|Start Menu|Quick Launch", "the type list");
    // These are the English texts, since SetUp applied that language.
    CheckEqual(DialogText(page, IDC_ICONPAGE_REGISTER) + "|" + DialogText(page, IDC_ICONPAGE_UNREGISTER),
               "Register Current|Un-Register Current", "the buttons' texts from the language table");
    // At least two are needed because the slider is moved to index 1 further down.
    Check(icons >= 2, "the program file holds " + std::to_string(icons) + " icons");
    Check(SliderValue(page, TBM_GETRANGEMIN) == 0 && SliderValue(page, TBM_GETRANGEMAX) == icons - 1 &&
                  SliderValue(page, TBM_GETPOS) == icons - 1,
          "an index above the last icon puts the slider at its right end (" +
                  std::to_string(SliderValue(page, TBM_GETPOS)) + " of " +
                  std::to_string(SliderValue(page, TBM_GETRANGEMAX)) + ")");
    CheckEqual(DialogText(page, IDC_ICONPAGE_INFO),
               "Nfo Files Icon - Index: " + std::to_string(icons + 3) + "\r\nPath: " + g_exe,
               "the information text keeps the stored index");

    // The drawn button: the last icon on the page colour.
    HWND button = ::GetDlgItem(page, IDC_ICONPAGE_ICON);
    e2e::TShot shot;
    // The picture is saved one level above the test folder, so it is still there to look at after
    // RemoveFolder.
    Check(e2e::TakeShot(button, shot, g_folder + "\\..\\ql-shell-test-iconbutton.bmp"), "the icon button is captured");
    // One more than the icon's 32, so the row and column just past its edge are compared as well
    // and have to show the page colour.
    const int size = 33;
    // The slider stands at the last icon, so that is the one expected, not the stored index.
    const std::vector<COLORREF> expected = ExpectedIconImage(g_exe, icons - 1, size);
    int compared = 0, differing = 0, iconPixels = 0;
    for (int y = 0; y < std::min(size, shot.height); ++y)
        for (int x = 0; x < std::min(size, shot.width); ++x) {
            const COLORREF want = expected[static_cast<size_t>(y) * size + x];
            ++compared;
            // The comparisons give 0 or 1, so the sums count pixels.
            differing += shot.At(x, y) != want;
            iconPixels += want != ::GetSysColor(COLOR_BTNFACE);
        }
    // Of at most 33 x 33 = 1089 pixels more than 600 must be compared, so a very small capture
    // cannot pass. Requiring over 100 icon pixels rules out a match between two empty areas when
    // no icon was drawn.
    Check(compared > 600 && iconPixels > 100 && differing == 0,
          "the button shows the icon at 32 x 32 on the page colour (" + std::to_string(compared) +
                  " pixels compared, " + std::to_string(iconPixels) + " of the icon, " + std::to_string(differing) +
                  " differ)");

    // The header strip: the title in white on the selection colour.
    e2e::TShot header;
    Check(e2e::TakeShot(::GetDlgItem(page, IDC_ICONPAGE_HEADER), header, g_folder + "\\..\\ql-shell-test-header.bmp"),
          "the header strip is captured");
    int selection = 0, white = 0;
    for (COLORREF pixel : header.pixels) {
        selection += pixel == ::GetSysColor(COLOR_HIGHLIGHT);
        white += pixel == RGB(255, 255, 255);
    }
    // At least 60 percent of the strip has to be in the selection colour: for 10000 pixels that is
    // 6000. Pixels in any other colour, such as blended letter edges, count for neither sum.
    Check(!header.pixels.empty() && selection * 10 >= static_cast<int>(header.pixels.size()) * 6 && white > 20,
          "the header strip is drawn in the selection colour with white text (" + std::to_string(selection) + " and " +
                  std::to_string(white) + " of " + std::to_string(header.pixels.size()) + " pixels)");

    // Quick Launch: its index from the slider, its shortcut from the buttons.
    g_Settings.QuickLaunchIconFile = g_exe;
    g_Settings.QuickLaunchIconIndex = 0;
    // Position 4 is the fifth entry of the list checked above. The settings are changed before the
    // choice, so that choosing makes the page show the new values.
    ChooseInList(page, 4);
    CheckEqual(DialogText(page, IDC_ICONPAGE_INFO), "Quick Launch Icon - Index: 0\r\nPath: " + g_exe,
               "choosing Quick Launch shows its information");
    ::SendDlgItemMessageA(page, IDC_ICONPAGE_SLIDER, TBM_SETPOS, TRUE, 1);
    ::SendMessageA(page, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 1),
                   reinterpret_cast<LPARAM>(::GetDlgItem(page, IDC_ICONPAGE_SLIDER)));
    // TBM_SETPOS moves the slider without telling the parent, so the WM_HSCROLL above stands in
    // for the user's drag and is what leads to this change.
    Check(g_Settings.QuickLaunchIconIndex == 1, "moving the slider sets \"QuickLaunchIconIndex\"");
    CheckEqual(DialogText(page, IDC_ICONPAGE_INFO), "Quick Launch Icon - Index: 1\r\nPath: " + g_exe,
               "and the information text follows");
    // The path is the folder CheckProgramShortcuts set up in the test's AppData, so that check has
    // to run before this one.
    const std::string lnk = ShellFolders().QuickLaunch.Path + "\\QUARTZLOOM.lnk";
    // The same two buttons serve shortcuts and file types; the entry chosen in the list decides
    // which is written or deleted.
    Press(page, IDC_ICONPAGE_REGISTER);
    TLinkFacts facts;
    Check(Exists(lnk) && ReadLink(lnk, facts) && facts.iconIndex == 1,
          "Register Current writes the Quick Launch shortcut with the chosen icon");
    Press(page, IDC_ICONPAGE_UNREGISTER);
    Check(!Exists(lnk), "Un-Register Current deletes it");

    // A missing icon file shows the program's first icon and keeps the setting.
    g_Settings.QuickLaunchIconFile = g_folder + "\\missing.ico";
    ChooseInList(page, 4);
    Check(SliderValue(page, TBM_GETPOS) == 0 && SliderValue(page, TBM_GETRANGEMAX) == icons - 1,
          "a missing icon file shows the program file's icons from the first");
    CheckEqual(DialogText(page, IDC_ICONPAGE_INFO),
               "Quick Launch Icon - Index: 1\r\nPath: " + g_folder + "\\missing.ico",
               "while the settings keep their values");

    // Choosing a file type registers it with its icon.
    ChooseInList(page, 1);
    // Set after the type was chosen, so the button has to use the settings as they are when it is
    // pressed. CheckRestoreAndPerType left index 3 in DefaultIcon; reading 2 shows that it was
    // written anew.
    g_Settings.DizIconFile = g_exe;
    g_Settings.DizIconIndex = 2;
    Press(page, IDC_ICONPAGE_REGISTER);
    CheckEqual(ClassDefault(".diz"), "QUARTZLOOM.DizFile", "Register Current on Diz Files registers .diz");
    CheckEqual(ClassDefault("QUARTZLOOM.DizFile\\DefaultIcon"), g_exe + ",2", "with the page's icon");
    Press(page, IDC_ICONPAGE_UNREGISTER);
    CheckEqual(ClassDefault(".diz"), "", "and Un-Register Current gives the backup back");
    ::DestroyWindow(page);
    ::DestroyWindow(host);
    ::FreeLibrary(resources);
}

void CheckInternetShortcut() {
    const std::string path = g_folder + "\\docs\\link.url";
    const std::string url = "http://example.com/art/index.html?nfo=1";
    // The part of the file that is the same with and without the icon; the icon lines are added in
    // each comparison. The URL appears twice, as BASEURL and as URL.
    const std::string head =
            "\r\n; -------------------------------------------------------\r\n"
            "; Test Comment FavInternetShortcut 0\r\n; Test Comment FavInternetShortcut 1\r\n"
            "; Test Comment FavInternetShortcut 2\r\n; Test Comment FavInternetShortcut 3\r\n"
            "; -------------------------------------------------------\r\n\r\n[DEFAULT]\r\nBASEURL=" +
            url + "\r\n\r\n[InternetShortcut]\r\nURL=" + url + "\r\n";
    // The icon file is passed with quotes here and without them in the second call, and both files
    // must contain exactly one pair.
    Check(WriteInternetShortcut(path, url, true, "\"" + g_exe + "\"", "2"), "the .url file is written");
    CheckBytes(ReadBytes(path), head + "IconIndex=2\r\nIconFile=\"" + g_exe + "\"\r\n",
               "its bytes, with the icon lines active and the icon file in new quotes");
    // Reads the file through the Windows profile functions as an independent reader. The URL
    // contains a second = sign, so this also shows that the value is not cut there.
    char read[520] = {};
    ::GetPrivateProfileStringA("InternetShortcut", "URL", "", read, sizeof(read), path.c_str());
    CheckEqual(read, url, "the system's profile reader finds the URL");
    Check(WriteInternetShortcut(path, url, false, g_exe, ""), "written again without the icon");
    CheckBytes(ReadBytes(path), head + "; IconIndex=\r\n; IconFile=\"" + g_exe + "\"\r\n",
               "the icon lines are commented out");
}

// Prepares the folder, the program's copy and the settings, and saves the registry keys last. If
// it returns false, nothing in the registry has been changed and main skips the checks and the
// restoring.
bool SetUp(const std::string& program) {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    // GetTempPathA returns a path that ends in a backslash, so none is added. The process ID keeps
    // the folders of simultaneous runs apart.
    g_folder = std::string(temp) + "ql-shell-test-" + std::to_string(::GetCurrentProcessId());
    g_settingsFolder = g_folder + "\\settings";
    ::CreateDirectoryA(g_folder.c_str(), nullptr);
    ::CreateDirectoryA(g_settingsFolder.c_str(), nullptr);
    g_exe = g_folder + "\\QUARTZLOOM.exe";
    if (!::CopyFileA(program.c_str(), g_exe.c_str(), FALSE)) {
        Check(false, "the program is copied from " + program);
        return false;
    }
    // The started program: its own instance, and only the check at start-up.
    e2e::WriteFileBytes(g_folder + "\\QUARTZLOOM.INI",
                        "[General Settings]\r\nReuseWindow=0\r\nRegisterShellOnStartUp=0\r\n");

    InitSettingsPlatform();
    // These assignments follow InitSettingsPlatform so that its values are replaced by them. The
    // registration must name the copied program, not the test's own executable, as the layout
    // checks expect g_exe.
    g_SettingsPlatform.ProgramFile = g_exe;
    g_SettingsPlatform.ProgramFolder = g_folder;
    g_SettingsPlatform.ResolveExistingFile = [](const std::string& name) { return ResolveExistingFile(name.c_str()); };
    g_SettingsPlatform.CheckFileTypes = CheckFileTypes;
    // The test's settings have a folder of their own, apart from the QUARTZLOOM.INI beside the
    // copied program, so the rewriting done by WriteSettings does not reach the program started by
    // the shell.
    ComposeIniPaths(g_settingsFolder);
    ApplyLanguage(kLanguageEnglish);

    // A key that a new check writes to has to be added to one of these two lists, unless it lies
    // below a key already listed; otherwise it would not be put back.
    for (const char* key :
         {".nfo", ".diz", "QUARTZLOOM.NfoFile", "QUARTZLOOM.DizFile", "QUARTZLOOM.File", "QLTest.NfoBefore"})
        Keep(HKEY_CLASSES_ROOT, key);
    for (const char* key : {kFileExtsNfo, kFileExtsDiz, kShellFolders, kUserShellFolders, "Software\\QLShellTest"})
        Keep(HKEY_CURRENT_USER, key);
    return true;
}

using inprocess::ProgramBesideThisFolder;

void RemoveFolder(const std::string& folder) {
    std::vector<char> names(folder.begin(), folder.end());
    // SHFileOperationA expects a list of paths that ends with an extra zero. With a single one it
    // would read on past the end of the name.
    names.push_back('\0');
    names.push_back('\0');
    SHFILEOPSTRUCTA op{};
    op.wFunc = FO_DELETE;
    op.pFrom = names.data();
    // These flags keep the deletion from asking or showing anything. Without FOF_ALLOWUNDO the
    // folder is not sent to the recycle bin.
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    ::SHFileOperationA(&op);
}

}  // namespace

int main(int argc, char** argv) {
    // Output is unbuffered, so the lines printed before a crash are not lost.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const std::string program = argc > 1 ? argv[1] : ProgramBesideThisFolder();
    ::OleInitialize(nullptr);
    if (SetUp(program)) {
        // The order is fixed: the later checks use the registrations, the docs folder and the
        // shell folders that earlier ones leave behind.
        CheckStartUpRegistration();
        CheckShellOpen();
        CheckRestoreAndPerType();
        CheckDeleteKeyTree();
        CheckProgramShortcuts();
        CheckIconPage();
        CheckInternetShortcut();
        PutEverythingBack();
        // This key belongs to the test alone and was created by CheckStartUpRegistration, so its
        // absence shows that PutBackKey removed a key that had not existed before.
        CheckEqual(ClassDefault("QLTest.NfoBefore"), "<missing>", "the registry is put back as it was found");
        // The stores are released while the settings folder still exists, before the whole test
        // folder is removed.
        ReleaseAllStores();
        RemoveFolder(g_folder);
    }
    ::OleUninitialize();
    return wine_check::Summary();
}
