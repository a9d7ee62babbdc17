// The few registry operations the shell integration needs, as an interface: the Win32
// side implements it over the real registry (advapi32), the tests over a tree in
// memory. Keys are named by paths relative to an open key; "" names a key's default
// (unnamed) value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// What RegEnumKeyExA reports for one index.
enum class TRegEnum {
    Found,        // the name is in the out string
    NoMore,       // ERROR_NO_MORE_ITEMS
    NameTooLong,  // ERROR_MORE_DATA: the name and its zero do not fit the buffer
    Failed,
};

// One open key; destroying it closes it (RegCloseKey). Root keys are never closed.
class TRegKey {
public:
    virtual ~TRegKey() = default;

    // RegOpenKeyExA with KEY_READ, or KEY_ALL_ACCESS when fullAccess; nullptr on failure.
    virtual std::unique_ptr<TRegKey> Open(const std::string& path, bool fullAccess) = 0;
    // RegCreateKeyExA with KEY_ALL_ACCESS: opens the key, making it (and the keys on
    // its way) when missing; nullptr on failure.
    virtual std::unique_ptr<TRegKey> Create(const std::string& path) = 0;
    // RegDeleteKeyA: removes a key that has no subkeys; fails while it has any.
    virtual bool DeleteSubkey(const std::string& path) = 0;
    // RegEnumKeyExA: the name of the subkey at index, given a name buffer of
    // nameBufferSize characters including the terminating zero.
    virtual TRegEnum EnumSubkey(uint32_t index, size_t nameBufferSize, std::string& name) = 0;

    // RegQueryValueExA of a REG_SZ value into a buffer of bufferSize bytes; fails when
    // the value is missing, of another type, or does not fit with its zero.
    virtual bool ReadString(const std::string& valueName, size_t bufferSize, std::string& value) = 0;
    // RegSetValueExA with REG_SZ; needs a key opened or created with full access.
    virtual bool WriteString(const std::string& valueName, const std::string& value) = 0;
    // The same for REG_DWORD values.
    virtual bool ReadInteger(const std::string& valueName, uint32_t& value) = 0;
    virtual bool WriteInteger(const std::string& valueName, uint32_t value) = 0;
};

enum class TRegRoot { ClassesRoot, CurrentUser };  // HKEY_CLASSES_ROOT, HKEY_CURRENT_USER

class TRegistry {
public:
    virtual ~TRegistry() = default;
    virtual TRegKey& Root(TRegRoot root) = 0;
};

// Subkey names the tree deletion can take: 63 characters and the terminating zero.
constexpr size_t kSubkeyNameBufferSize = 64;

// Deletes root\path with all its subkeys, deepest first. A subkey whose name is longer
// than 63 characters, or one that cannot be deleted, stops the deletion of its parent,
// which then stays in place (and so do the keys above it). False when root\path could
// not be opened or is still there.
bool DeleteKeyTree(TRegKey& root, const std::string& path);
