// Maps the component DLL named on the command line through the real Win32
// table and checks that its window class comes and goes with it and that a
// window of that class takes text, and that copies of a probe library planted
// under the names of the component's system libraries, beside this program and
// in the current folder beside a document, are never loaded. Prints one line
// per check and a summary.
#include <windows.h>
#include <psapi.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ILoader.h"
#include "WineCheck.h"
#include "component/ViewerProtocol.h"
#include "component/loader/Core.h"
#include "component/loader/win32/Win32Platform.h"

namespace {

const char* const kViewerClass = kViewerClassName;

using wine_check::Check;
using wine_check::Summary;

// The component registers its classes as global ones with its image base as
// their instance, so either lookup may find them.
bool ViewerClassExists(HINSTANCE base) {
    WNDCLASSEXA info;
    std::memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    return GetClassInfoExA(nullptr, kViewerClass, &info) || GetClassInfoExA(base, kViewerClass, &info);
}

void CheckViewerTakesText() {
    HWND viewer = CreateWindowExA(0, kViewerClass, "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    Check(viewer != nullptr, "a window of the viewer class is created");
    if (!viewer) return;
    const char text[] = "\xDB\xDB\xB2\xB1\xB0 QUARTZLOOM \xB0\xB1\xB2\xDB\xDB\r\n";
    const WPARAM length = sizeof text - 1;
    SendMessageA(viewer, VM_ADDTEXT, length, reinterpret_cast<LPARAM>(text));
    const LRESULT answered = SendMessageA(viewer, VM_GETLENGTH, 0, 0);
    Check(answered == static_cast<LRESULT>(length), "the viewer's length equals the text added");
    Check(DestroyWindow(viewer) != FALSE, "the viewer window is destroyed");
}

double WorkingSetMB() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<double>(counters.WorkingSetSize) / 1048576.0;
}

// Long documents made through the loader, as the viewer makes them: the text comes in
// whole while helper threads touch its block's pages, and a document given up after its
// first piece, while they may still be at work, goes without harm. All their memory is
// given back.
void CheckLongDocumentsComeAndGo() {
    HWND editor = CreateWindowExA(0, kViewerClass, "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    Check(editor != nullptr, "an editor for long documents is created");
    if (!editor) return;
    constexpr size_t kPiece = size_t{1} << 20, kPieces = 40;
    std::vector<std::string> pieces(4);
    for (size_t p = 0; p < pieces.size(); ++p)
        while (pieces[p].size() < kPiece)
            pieces[p] += "piece " + std::to_string(p) + " line " + std::to_string(pieces[p].size()) + "\r\n";
    for (std::string& piece : pieces) piece.resize(kPiece);
    const double before = WorkingSetMB();
    int whole = 0, given = 0, given_up = 0;
    for (int round = 0; round < 12; ++round) {
        auto* loader = reinterpret_cast<Scintilla::ILoader*>(
                SendMessageA(editor, VM_CREATELOADER, kPiece * kPieces, viewer_protocol::kDocumentWithStyles));
        if (!loader) break;
        ++given;
        loader->AddData(pieces[0].data(), kPiece);
        if (round % 2 == 0) {
            loader->Release();
            ++given_up;
            continue;
        }
        for (size_t p = 1; p < kPieces; ++p) loader->AddData(pieces[p % pieces.size()].data(), kPiece);
        void* document = loader->ConvertToDocument();
        SendMessageA(editor, VM_SETDOCPOINTER, 0, reinterpret_cast<LPARAM>(document));
        SendMessageA(editor, VM_RELEASEDOCUMENT, 0, reinterpret_cast<LPARAM>(document));
        const char* text = reinterpret_cast<const char*>(SendMessageA(editor, VM_GETRANGEPOINTER, 0, kPiece * kPieces));
        bool same = text != nullptr && SendMessageA(editor, VM_GETLENGTH, 0, 0) == LRESULT(kPiece * kPieces);
        for (size_t p = 0; same && p < kPieces; ++p)
            same = std::memcmp(text + p * kPiece, pieces[p % pieces.size()].data(), kPiece) == 0;
        if (same) ++whole;
        SendMessageA(editor, VM_SETDOCPOINTER, 0, 0);
    }
    Check(given == 12 && given_up == 6, "twelve 40 MB documents are begun, six given up after their first piece");
    Check(whole == 6, "the six others hold their text byte for byte (" + std::to_string(whole) + " did)");
    // Helpers of a document given up finish their runs before its block goes.
    Sleep(200);
    const double after = WorkingSetMB();
    Check(after < before + 10, "and their memory is given back (" + std::to_string(static_cast<int>(before)) +
                                       " MB before, " + std::to_string(static_cast<int>(after)) + " MB after)");
    DestroyWindow(editor);
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string ModulePath(HMODULE module) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(module, path, MAX_PATH);
    return path;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string SystemFolder() {
    char path[MAX_PATH] = {};
    GetSystemDirectoryA(path, MAX_PATH);
    return path;
}

std::string ProbeRecord() {
    char loaded[4096] = {};
    GetEnvironmentVariableA("QL_PROBE_LOADED", loaded, sizeof loaded);
    return loaded;
}

// Where the probe's copies go: beside this program and in a document folder that
// is made the current folder, as it is when a document is opened from there.
struct TPlantSite {
    std::string programFolder = FolderOf(ModulePath(nullptr));
    std::string documentFolder = programFolder + "\\planted-document";
    std::vector<std::string> planted;

    bool Plant(const char* probe, const std::string& folder, const char* name) {
        const std::string target = folder + "\\" + name;
        if (!CopyFileA(probe, target.c_str(), FALSE)) return false;
        planted.push_back(target);
        return true;
    }
    // Copies that were loaded cannot go while this process runs; the next run removes them.
    void RemoveAll() {
        for (const std::string& p : planted) DeleteFileA(p.c_str());
    }
};

// The names under which a planted copy would have been taken: the system
// libraries the component imports that nothing has loaded yet.
std::vector<const char*> UnloadedComponentLibraries() {
    std::vector<const char*> names;
    for (const char* name : {"MSIMG32.DLL", "COMCTL32.DLL", "OLEAUT32.dll", "ole32.dll", "IMM32.DLL", "GDI32.dll"})
        if (!GetModuleHandleA(name)) names.push_back(name);
    return names;
}

// The module of that name is the system folder's own.
void CheckFromSystemFolder(const char* name, const char* how) {
    const HMODULE module = GetModuleHandleA(name);
    const std::string path = module ? ModulePath(module) : std::string("(not loaded)");
    const bool ok = module && Lower(FolderOf(path)) == Lower(SystemFolder());
    const std::string what = std::string(name) + " " + how + " is the system folder's: " + path;
    Check(ok, what.c_str());
}

void RemoveOldPlants(const TPlantSite& site) {
    for (const char* name : {"MSIMG32.DLL", "COMCTL32.DLL", "OLEAUT32.dll", "ole32.dll", "IMM32.DLL", "GDI32.dll",
                             "msacm32.dll", "dciman32.dll", "mscms.dll"}) {
        DeleteFileA((site.programFolder + "\\" + name).c_str());
        DeleteFileA((site.documentFolder + "\\" + name).c_str());
    }
}

// Runs before anything has mapped the component, while its libraries are still
// to be loaded; maps it into `core`.
void CheckPlantedLibrariesAreNotLoaded(const char* probe, TCore& core, const TStoredImage& stored) {
    TPlantSite site;
    RemoveOldPlants(site);
    CreateDirectoryA(site.documentFolder.c_str(), nullptr);
    {
        std::ofstream note(site.documentFolder + "\\note.nfo", std::ios::binary);
        note << "\xDB\xDB release note \xDB\xDB\r\n";
    }
    Check(SetCurrentDirectoryA(site.documentFolder.c_str()) != FALSE, "the document folder is the current folder");

    // Shows that a planted copy is taken when a library is looked up the ordinary
    // way, so that the checks below can fail.
    const bool plantedForPlainLookup = site.Plant(probe, site.programFolder, "dciman32.dll");
    const HMODULE plain = plantedForPlainLookup ? LoadLibraryA("dciman32.dll") : nullptr;
    // (Wine prefers its own libraries unless told otherwise; ctest runs this with
    // WINEDLLOVERRIDES naming these libraries native-first, which is what Windows does.)
    Check(plain && ProbeRecord().find("dciman32") != std::string::npos,
          "a copy beside the program is what a plain LoadLibraryA takes");
    if (plain) FreeLibrary(plain);

    const std::vector<const char*> names = UnloadedComponentLibraries();
    Check(names.size() >= 2, "at least two of the component's libraries are not loaded before mapping");
    bool planted = names.size() >= 2;
    for (size_t i = 0; i < names.size(); ++i)
        planted = site.Plant(probe, i % 2 ? site.documentFolder : site.programFolder, names[i]) && planted;
    Check(planted, "probe copies planted under those names beside the program and beside the document");

    const std::string before = ProbeRecord();
    SetLoaderPlatform(Win32PlatformOps());
    core.Load(stored, true);
    Check(core.IsLoaded(), "the component maps with the copies planted");
    Check(ProbeRecord() == before, ("no planted copy was loaded; loaded: " + ProbeRecord()).c_str());
    for (size_t i = 0; i < names.size(); ++i)
        CheckFromSystemFolder(names[i], i % 2 ? "(copy beside the document)" : "(copy beside the program)");

    // The lookup old systems get, without the search flag.
    const TPlatformOps byPath = Win32PlatformOps(TLibrarySearch::SystemPath);
    bool plantedMore = true;
    for (const char* name : {"msacm32.dll", "mscms.dll"}) {
        Check(GetModuleHandleA(name) == nullptr, (std::string(name) + " is not loaded before the lookup").c_str());
        plantedMore = site.Plant(probe, site.programFolder, name) && site.Plant(probe, site.documentFolder, name) &&
                      plantedMore;
    }
    Check(plantedMore, "probe copies planted for the lookup by the system folder's path");
    for (const char* name : {"msacm32.dll", "mscms.dll"}) {
        Check(byPath.LoadSystemLibrary(name) != nullptr, (std::string(name) + " loads by the system path").c_str());
        CheckFromSystemFolder(name, "(by the system folder's path)");
    }
    Check(byPath.LoadSystemLibrary("ql-no-such-library.dll") == nullptr, "a library the system lacks is not found");
    Check(ProbeRecord() == before, ("still no planted copy loaded; loaded: " + ProbeRecord()).c_str());

    SetCurrentDirectoryA(site.programFolder.c_str());
    site.RemoveAll();
    DeleteFileA((site.documentFolder + "\\note.nfo").c_str());
    RemoveDirectoryA(site.documentFolder.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::printf("usage: loader_wine_test <component dll> <probe dll>\n");
        Check(false, "component path given");
        return Summary();
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Check(!file.empty(), "the component file is read");
    if (file.empty()) return Summary();

    TStoredImage stored;
    stored.data = file.data();
    stored.size = file.size();

    TCore core;
    CheckPlantedLibrariesAreNotLoaded(argv[2], core, stored);
    char mapped[96];
    std::snprintf(mapped, sizeof mapped, "the component is mapped (at 0x%08lx) and its entry point accepts attach",
                  static_cast<unsigned long>(core.ImageBase()));
    Check(core.IsLoaded(), mapped);
    if (!core.IsLoaded()) return Summary();
    HINSTANCE base = reinterpret_cast<HINSTANCE>(core.Image().memory);
    Check(ViewerClassExists(base), "the viewer class is registered after mapping");
    CheckViewerTakesText();
    CheckLongDocumentsComeAndGo();

    // The old image must be detached first, or its classes would still be
    // registered and the new image's attach would fail to register them again.
    core.Load(stored, true);
    Check(core.IsLoaded(), "loading again with unload-first maps the component again");
    base = reinterpret_cast<HINSTANCE>(core.Image().memory);
    Check(ViewerClassExists(base), "the viewer class is registered after mapping again");
    CheckViewerTakesText();

    core.Unload();
    Check(!core.IsLoaded() && core.ImageBase() == 0, "after unloading there is no image base");
    Check(!ViewerClassExists(base), "the viewer class is gone after unloading");
    MEMORY_BASIC_INFORMATION memory;
    const bool queried = VirtualQuery(base, &memory, sizeof memory) == sizeof memory;
    Check(queried && memory.State == MEM_FREE, "the image's memory is released");
    return Summary();
}
