// The folder a file lies in, as the file manager is asked to open it.
#pragma once

#include <string>

// The path before its last "\" or "/"; a file in a drive's root gives the root with
// its backslash ("X:\", since "X:" alone names the drive's current folder). "" when
// the path has no folder part.
std::string FolderOfFile(const std::string& path);
