/*
 * Cuts a path at its last separator of either kind; "C:\a.txt" first gives "C:", which gets its
 * backslash back.
 */
#include "common/FolderOfFile.h"

std::string FolderOfFile(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    if (separator == std::string::npos) return "";
    std::string folder = path.substr(0, separator);
    if (folder.size() == 2 && folder[1] == ':') folder += '\\';
    if (folder.empty()) folder = path.substr(0, 1);  // the root of a rooted path
    return folder;
}
