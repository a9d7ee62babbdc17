// The internet shortcut (.url) file the program writes for a web link: a fixed comment
// block, the URL twice and the icon lines. Platform-free over the file layer.
#pragma once

#include <functional>
#include <string>

// The URL as it goes into the file: bytes that would end the line or otherwise are
// no part of a URL (control characters) are percent-encoded, everything else stays as
// it is. Without this, a URL with a line break could add lines of its own to the file,
// such as another URL or icon file.
std::string InternetShortcutUrl(const std::string& url);

// The file's fifteen lines, each ending with CR LF. The icon lines are active only when
// useIcon is on and iconFileExists says the icon file (its double quotes removed) is
// there; otherwise they are written commented out with "; ".
std::string InternetShortcutText(const std::string& url, bool useIcon, const std::string& iconFile,
                                 const std::string& iconIndex,
                                 const std::function<bool(const std::string& path)>& iconFileExists);

// Writes the file, creating or replacing it; the icon file's existence is checked with
// the program's name resolution (g_SettingsPlatform.ResolveExistingFile). False when the
// file could not be written.
bool WriteInternetShortcut(const std::string& path, const std::string& url, bool useIcon, const std::string& iconFile,
                           const std::string& iconIndex);
