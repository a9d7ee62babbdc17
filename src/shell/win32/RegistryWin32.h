// The registry interface over the real registry (advapi32), and the shell's
// association notification.
#pragma once

#include <windows.h>

#include <memory>

#include "shell/FileTypes.h"
#include "shell/Registry.h"

// HKEY_CLASSES_ROOT and HKEY_CURRENT_USER of this process.
class TWin32Registry : public TRegistry {
public:
    TWin32Registry();
    TRegKey& Root(TRegRoot root) override;

private:
    std::unique_ptr<TRegKey> classesRoot_;
    std::unique_ptr<TRegKey> currentUser_;
};

// SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST): Explorer reads the file types again.
class TWin32ShellNotify : public TShellNotify {
public:
    void AssociationsChanged() override;
};
