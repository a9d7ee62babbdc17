// Shell links (.lnk) through the shell's link object (IShellLinkA with IPersistFile),
// the deletion of a link file, and the desktop folder.
#pragma once

#include <windows.h>

#include "shell/Shortcuts.h"

// Each call makes its own link object, and COM ready on the calling thread for as long
// as the call takes (the main thread has it already through OleInitialize).
class TWin32ShellLinks : public TShellLinks {
public:
    bool Save(const TShellLinkData& link, const std::string& path) override;
    bool LoadTarget(const std::string& path, size_t bufferSize, std::string& target) override;
    bool DeleteLinkFile(const std::string& path) override;
};

// CSIDL_DESKTOP: the desktop folder of the current user as a file-system path.
class TWin32SpecialFolders : public TSpecialFolders {
public:
    bool DesktopFolder(std::string& path) override;
};
