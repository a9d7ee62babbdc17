/*
 * Carries out the registry interface with advapi32 calls, each made relative to the key handle its
 * object holds. TWin32Registry keeps one object for each of its two roots; Open and Create hand
 * out further key objects that belong to the caller and close their handles when destroyed.
 * Failures come back as null, false or an enumeration result, and the output arguments are written
 * only on success.
 */
#include "shell/win32/RegistryWin32.h"

#include <shlobj.h>

#include <vector>

namespace {

class TWin32RegKey : public TRegKey {
public:
    // A root key is never closed; an opened one is closed when this goes.
    TWin32RegKey(HKEY key, bool owned) : key_(key), owned_(owned) {}
    ~TWin32RegKey() override {
        if (owned_) RegCloseKey(key_);
    }
    // A copy would close the same handle a second time.
    TWin32RegKey(const TWin32RegKey&) = delete;
    TWin32RegKey& operator=(const TWin32RegKey&) = delete;

    std::unique_ptr<TRegKey> Open(const std::string& path, bool fullAccess) override {
        HKEY opened = nullptr;
        // Opens existing keys only. Full access is refused where the user may not write, so a
        // caller that only reads should pass false.
        if (RegOpenKeyExA(key_, path.c_str(), 0, fullAccess ? KEY_ALL_ACCESS : KEY_READ, &opened) != ERROR_SUCCESS)
            return nullptr;
        return std::make_unique<TWin32RegKey>(opened, true);
    }

    std::unique_ptr<TRegKey> Create(const std::string& path) override {
        HKEY created = nullptr;
        // Opens the key when it exists, otherwise creates it with any missing parents; it outlasts
        // a restart.
        if (RegCreateKeyExA(key_, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &created,
                            nullptr) != ERROR_SUCCESS)
            return nullptr;
        return std::make_unique<TWin32RegKey>(created, true);
    }

    // RegDeleteKeyA refuses a key that still has subkeys, so a tree has to be deleted from its
    // leaves upwards.
    bool DeleteSubkey(const std::string& path) override { return RegDeleteKeyA(key_, path.c_str()) == ERROR_SUCCESS; }

    TRegEnum EnumSubkey(uint32_t index, size_t nameBufferSize, std::string& name) override {
        std::vector<char> buffer(nameBufferSize + 1, '\0');
        // Goes in as the room including the zero and comes back as the length without it: with
        // 256, a name of up to 255 characters fits, and "shell" returns 5.
        DWORD length = static_cast<DWORD>(nameBufferSize);
        const LONG result = RegEnumKeyExA(key_, index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
        switch (result) {
        case ERROR_SUCCESS:
            name.assign(buffer.data(), length);
            return TRegEnum::Found;
        case ERROR_NO_MORE_ITEMS:
            return TRegEnum::NoMore;
        case ERROR_MORE_DATA:
            return TRegEnum::NameTooLong;
        default:
            return TRegEnum::Failed;
        }
    }

    bool ReadString(const std::string& valueName, size_t bufferSize, std::string& value) override {
        // A value may be stored without its zero; it fits only with room left for one.
        std::vector<char> buffer(bufferSize + 1, '\0');
        DWORD type = 0;
        DWORD size = static_cast<DWORD>(bufferSize);
        if (RegQueryValueExA(key_, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
            ERROR_SUCCESS)
            return false;
        // The text of a REG_EXPAND_SZ value is returned with its environment references
        // unexpanded.
        if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
        size_t length = size;
        while (length > 0 && buffer[length - 1] == '\0') --length;
        // With bufferSize 522, 521 characters and their zero fit. 522 characters stored without a
        // zero are read in full but refused here.
        if (length >= bufferSize) return false;
        value.assign(buffer.data(), length);
        return true;
    }

    bool WriteString(const std::string& valueName, const std::string& value) override {
        // The size written includes the terminating zero.
        return RegSetValueExA(key_, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
    }

    bool ReadInteger(const std::string& valueName, uint32_t& value) override {
        DWORD type = 0, data = 0, size = sizeof data;
        // Data longer than four bytes makes the call fail; the checks after it refuse other types
        // and shorter data.
        if (RegQueryValueExA(key_, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
                    ERROR_SUCCESS ||
            type != REG_DWORD || size != sizeof data)
            return false;
        value = data;
        return true;
    }

    bool WriteInteger(const std::string& valueName, uint32_t value) override {
        const DWORD data = value;
        return RegSetValueExA(key_, valueName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                              sizeof data) == ERROR_SUCCESS;
    }

private:
    HKEY key_;
    // False for the predefined roots, which the destructor must leave open.
    bool owned_;
};

}  // namespace

TWin32Registry::TWin32Registry()
    : classesRoot_(std::make_unique<TWin32RegKey>(HKEY_CLASSES_ROOT, false)),
      currentUser_(std::make_unique<TWin32RegKey>(HKEY_CURRENT_USER, false)) {}

// Any root other than CurrentUser gives the classes root. The reference lives as long as this
// registry object.
TRegKey& TWin32Registry::Root(TRegRoot root) { return root == TRegRoot::CurrentUser ? *currentUser_ : *classesRoot_; }

void TWin32ShellNotify::AssociationsChanged() { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr); }
