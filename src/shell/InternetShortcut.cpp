/*
 * Builds the text of a .url file and writes it. InternetShortcutText passes the URL through
 * InternetShortcutUrl and filters the icon values, so that no value can add a line to the file,
 * then joins a fixed array of lines. WriteInternetShortcut supplies the check for the icon file
 * and hands the finished text to the file layer in one piece.
 */
#include "shell/InternetShortcut.h"

#include "common/FileLayer.h"
#include "settings/Settings.h"

namespace {

const char kRule[] = "; -------------------------------------------------------";

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A file name cannot hold control characters; dropping them keeps a commented-out
// icon line from being broken into an active one.
std::string WithoutControls(const std::string& text) {
    std::string kept;
    for (unsigned char c : text)
        if (!IsControl(c)) kept += static_cast<char>(c);
    return kept;
}

// The icon path is written between double quotes, so a quote inside it would end it early.
std::string WithoutQuotes(const std::string& text) {
    std::string kept;
    for (char c : text)
        if (c != '"') kept += c;
    return kept;
}

}  // namespace

std::string InternetShortcutUrl(const std::string& url) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string safe;
    for (unsigned char c : url) {
        if (IsControl(c)) {
            // A line feed, 0x0A, becomes "%0A": its high half 0 and low half 10 pick the two
            // digits. A "%" already in the URL is copied unchanged, so existing escapes are not
            // encoded twice.
            safe += '%';
            safe += kDigits[c >> 4];
            safe += kDigits[c & 15];
        } else {
            safe += static_cast<char>(c);
        }
    }
    return safe;
}

std::string InternetShortcutText(const std::string& url, bool useIcon, const std::string& iconFile,
                                 const std::string& iconIndex,
                                 const std::function<bool(const std::string& path)>& iconFileExists) {
    const std::string safeUrl = InternetShortcutUrl(url);
    const std::string file = WithoutControls(WithoutQuotes(iconFile));
    std::string index = WithoutControls(iconIndex);
    bool active = false;
    if (useIcon) {
        // Only an icon in use gets the default 0; with useIcon off, an empty index stays empty in
        // its commented-out line.
        if (index.empty()) index = "0";
        active = iconFileExists && iconFileExists(file);
    }
    const std::string comment = active ? "" : "; ";
    const std::string lines[] = {
            "",
            kRule,
            "; Test Comment FavInternetShortcut 0",
            "; Test Comment FavInternetShortcut 1",
            "; Test Comment FavInternetShortcut 2",
            "; Test Comment FavInternetShortcut 3",
            kRule,
            "",
            "[DEFAULT]",
            "BASEURL=" + safeUrl,
            "",
            "[InternetShortcut]",
            "URL=" + safeUrl,
            comment + "IconIndex=" + index,
            comment + "IconFile=\"" + file + "\"",
    };
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

bool WriteInternetShortcut(const std::string& path, const std::string& url, bool useIcon, const std::string& iconFile,
                           const std::string& iconIndex) {
    const std::string text = InternetShortcutText(url, useIcon, iconFile, iconIndex, [](const std::string& name) {
        // Without a ResolveExistingFile callback the plain file check decides, since calling an
        // empty std::function would throw.
        const auto& resolve = g_SettingsPlatform.ResolveExistingFile;
        return resolve ? resolve(name) : FileExists(name);
    });
    TFileHandle file = TFileHandle::OpenForUpdate(path, true);
    return file.IsOpen() && file.Rewrite(text);
}
