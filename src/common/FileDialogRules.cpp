/*
 * Works out what the file dialogs start with from plain strings and a directory test supplied by
 * the caller. SplitLastElement underlies the proposed names and the copy filter, so both cut a
 * path at the same places. Filter numbers count from 1 and fall back to 1 when out of range, so
 * the first entry of a list is its default.
 */
#include "common/FileDialogRules.h"

#include <algorithm>

namespace {

bool IsElementSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

}  // namespace

std::string TDialogFilter::PlatformText() const {
    std::string text;
    for (const auto& entry : entries) {
        text += entry.first;
        // Appended as a character, because a "\0" literal would add nothing. One entry "A", "*.a"
        // gives A, zero, *.a, zero, zero: seven characters.
        text += '\0';
        text += entry.second;
        text += '\0';
    }
    text += '\0';
    return text;
}

TDialogFilter DocumentOpenFilter() {
    return {{{"All Supported Files (*.nfo,*.diz,*.asc)", "*.nfo;*.diz;*.asc"},
             {"Text Files (*.txt)", "*.txt"},
             {"All Files (*.*)", "*.*"}},
            ".nfo"};
}

TDialogFilter ExportSaveFilter() {
    return {{{"Text Files (*.txt)", "*.txt"}, {"Info Files (*.nfo)", "*.nfo;*.diz;*.asc"}, {"All Files (*.*)", "*.*"}},
            ".txt"};
}

TDialogFilter CopySaveFilter(const std::string& source, int kind) {
    switch (kind) {
    case kSaveKindFileShortcut:
        return {{{"Shortcut Default Extension (*.lnk)", "*.lnk"}}, ".lnk"};
    case kSaveKindInternetShortcut:
        return {{{"Shortcut Default Extension (*.url)", "*.url"}}, ".url"};
    default: {
        // For "b.tar.gz" this is ".gz" and the pattern "*.gz"; without an extension the pattern
        // becomes "*" and the default extension stays empty.
        const std::string e = SplitLastElement(source).extension;
        return {{{"Default Extension (*" + e + ")", "*" + e}, {"All Files (*.*)", "*.*"}}, e};
    }
    }
}

TNameParts SplitLastElement(const std::string& source) {
    size_t end = source.size();
    while (end > 0 && (source[end - 1] == '\\' || source[end - 1] == '/')) --end;
    size_t start = end;
    while (start > 0 && !IsElementSeparator(source[start - 1])) --start;
    const std::string element = source.substr(start, end - start);
    // Searched in the element alone, so the dot in "C:\v1.2\readme" makes no extension; "a.b.nfo"
    // splits into "a.b" and ".nfo".
    const size_t dot = element.rfind('.');
    if (dot == std::string::npos) return {element, ""};
    return {element.substr(0, dot), element.substr(dot)};
}

std::string ProposedExportName(const std::string& documentPath) {
    return SplitLastElement(documentPath).name + "_Info";
}

std::string ProposedCopyName(const std::string& source, int kind, const std::string& shortcutPrefix) {
    const TNameParts parts = SplitLastElement(source);
    if (kind == kSaveKindFileShortcut) return shortcutPrefix + parts.name;
    if (kind == kSaveKindInternetShortcut) {
        std::string name = shortcutPrefix + parts.name + parts.extension;
        // Dots in the prefix change too; "To " with "index.html" gives "To index_html".
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    }
    return parts.name;
}

int FirstRememberedFilter(int remembered) {
    return remembered >= 1 && remembered <= kRememberedFilterCount ? remembered : 1;
}

// With lowest 0 a chosen 0 is kept; with lowest 1 it becomes 1.
int FirstChosenFilter(int chosen, int lowest, int count) { return chosen >= lowest && chosen <= count ? chosen : 1; }

std::string OpenDialogStartFolder(const std::string& givenFolder, const std::string& documentPath,
                                  const TIsDirectory& isDirectory) {
    // An empty folder leaves the choice to the platform even when a document is shown.
    if (givenFolder.empty()) return "";
    if (isDirectory(givenFolder)) return givenFolder;
    return documentPath.empty() ? "" : FolderOfPath(documentPath);
}

std::string SaveDialogStartFolder(const std::string& lastPathSaveDialog, const std::string& programFolder,
                                  const TIsDirectory& isDirectory) {
    return !lastPathSaveDialog.empty() && isDirectory(lastPathSaveDialog) ? lastPathSaveDialog : programFolder;
}

std::string FolderOfPath(const std::string& path) {
    // Only the backslash counts here, unlike in SplitLastElement, so "docs/a.nfo" has no folder
    // part.
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}
