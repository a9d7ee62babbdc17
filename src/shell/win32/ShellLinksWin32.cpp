/*
 * Works with .lnk files through the shell's COM object, deletes them through the shell's file
 * operation and looks up the desktop folder. Save and LoadTarget take the same route: COM for the
 * call, a new link object, the name as wide characters, then the work. They stop with false if one
 * of these is not to be had.
 */
#include "shell/win32/ShellLinksWin32.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <vector>

namespace {

// COM for the span of one call. A thread that has it already keeps it as it was.
class TComScope {
public:
    // On a thread that has COM already this gives S_FALSE, a success that needs its own
    // CoUninitialize. If the thread uses another threading model it fails, and then nothing may be
    // undone.
    TComScope() : hr_(CoInitialize(nullptr)) {}
    ~TComScope() {
        if (SUCCEEDED(hr_)) CoUninitialize();
    }
    TComScope(const TComScope&) = delete;
    TComScope& operator=(const TComScope&) = delete;

private:
    HRESULT hr_;
};

// The link object with its file interface; empty when either is missing.
struct TLinkObject {
    IShellLinkA* link = nullptr;
    IPersistFile* file = nullptr;

    TLinkObject() {
        if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                    reinterpret_cast<void**>(&link))))
            link = nullptr;
        // Both interfaces belong to one object, so a path loaded or saved through file is the one
        // link reads or sets.
        if (link && FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) file = nullptr;
    }
    ~TLinkObject() {
        if (file) file->Release();
        if (link) link->Release();
    }
    TLinkObject(const TLinkObject&) = delete;
    TLinkObject& operator=(const TLinkObject&) = delete;

    bool Ready() const { return link && file; }
};

// The file name for IPersistFile, converted with the system code page; empty when it
// does not convert.
std::wstring WideName(const std::string& path) {
    // The length -1 counts the ending zero too: "a.lnk" gives 6. An empty path gives 1 and ends as
    // an empty name, which the callers refuse.
    const int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::vector<wchar_t> wide(static_cast<size_t>(length));
    if (MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), length) != length) return std::wstring();
    return std::wstring(wide.data());
}

}  // namespace

bool TWin32ShellLinks::Save(const TShellLinkData& data, const std::string& path) {
    // Declared before the link object so that it is destroyed after it: the interfaces must be
    // released while COM is still there.
    TComScope com;
    TLinkObject object;
    const std::wstring name = WideName(path);
    if (!object.Ready() || name.empty()) return false;
    IShellLinkA* link = object.link;
    if (FAILED(link->SetPath(data.Target.c_str()))) return false;
    // Only the target and the save decide the result; a link whose icon, description or folder was
    // not accepted is still saved.
    if (data.HasIcon) link->SetIconLocation(data.IconFile.c_str(), data.IconIndex);
    link->SetDescription(data.Description.c_str());
    link->SetWorkingDirectory(data.WorkingDirectory.c_str());
    return SUCCEEDED(object.file->Save(name.c_str(), TRUE));
}

bool TWin32ShellLinks::LoadTarget(const std::string& path, size_t bufferSize, std::string& target) {
    TComScope com;
    TLinkObject object;
    const std::wstring name = WideName(path);
    // A size of 0 is refused because buffer.back() below needs at least one byte.
    if (!object.Ready() || name.empty() || bufferSize == 0) return false;
    if (FAILED(object.file->Load(name.c_str(), STGM_READ))) return false;
    std::vector<char> buffer(bufferSize, '\0');
    // A link without a file path gives S_FALSE, which passes here; target is then empty, and
    // ResolveShortcut turns that down.
    if (FAILED(object.link->GetPath(buffer.data(), static_cast<int>(bufferSize), nullptr, 0))) return false;
    buffer.back() = '\0';
    target = buffer.data();
    return true;
}

bool TWin32ShellLinks::DeleteLinkFile(const std::string& path) {
    // The shell's list of names ends with an empty one.
    std::vector<char> names(path.begin(), path.end());
    names.push_back('\0');
    names.push_back('\0');
    SHFILEOPSTRUCTA operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = names.data();
    operation.fFlags = FOF_NOERRORUI | FOF_NOCONFIRMATION | FOF_SILENT;
    // The call can return 0 although the operation was aborted, so both are checked.
    return SHFileOperationA(&operation) == 0 && !operation.fAnyOperationsAborted;
}

bool TWin32SpecialFolders::DesktopFolder(std::string& path) {
    LPITEMIDLIST item = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &item)) || !item) return false;
    // SHGetPathFromIDListA takes no size and expects room for at least MAX_PATH characters.
    char buffer[MAX_PATH * 2] = {};
    const bool ok = SHGetPathFromIDListA(item, buffer) != FALSE && buffer[0] != '\0';
    // The item list is the caller's to free, whether or not it gave a path.
    CoTaskMemFree(item);
    if (ok) path = buffer;
    return ok;
}
