// What the Open and Save dialogs offer and remember, without the platform: their
// filters, default extensions, proposed names, start folders and first filters.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// A file dialog's filter list: (description, patterns) entries and the extension the
// dialog appends to a name typed without one (with its dot, "" for none).
struct TDialogFilter {
    std::vector<std::pair<std::string, std::string>> entries;
    std::string defaultExtension;

    // The platform's filter text: every description and pattern list ended by a zero,
    // the whole ended by a second zero.
    std::string PlatformText() const;
    int Count() const { return static_cast<int>(entries.size()); }
};

// Kinds of the copy and shortcut Save dialog; any other kind is a copy or move.
constexpr int kSaveKindFileShortcut = 7;
constexpr int kSaveKindInternetShortcut = 8;

// The remembered filter indexes are used when they lie in 1..3.
constexpr int kRememberedFilterCount = 3;

// The platform's file dialogs take these many characters for the chosen name.
constexpr size_t kOpenNameBufferSize = 521;
constexpr size_t kSaveNameBufferSize = 519;

TDialogFilter DocumentOpenFilter();
TDialogFilter ExportSaveFilter();
// The filter of the copy and shortcut Save dialog for a source path (or URL, kind 8).
TDialogFilter CopySaveFilter(const std::string& source, int kind);

// The last element of a path or URL (after "\", "/" or ":"; a trailing "\" or "/"
// ends no element, so a URL's host counts) split at its last dot: name and extension
// with the dot.
struct TNameParts {
    std::string name;
    std::string extension;
};
TNameParts SplitLastElement(const std::string& source);

// The export dialog proposes the document's name without folder and extension + "_Info".
std::string ProposedExportName(const std::string& documentPath);
// The copy dialog: kind 7 shortcutPrefix + N; kind 8 shortcutPrefix + N + E with every
// "." made "_"; otherwise N.
std::string ProposedCopyName(const std::string& source, int kind, const std::string& shortcutPrefix);

// The remembered index when it lies in 1..3, otherwise 1.
int FirstRememberedFilter(int remembered);
// The caller's index when it lies in lowest..count, otherwise 1.
int FirstChosenFilter(int chosen, int lowest, int count);

using TIsDirectory = std::function<bool(const std::string& path)>;

// The document Open dialog starts in the given folder when it is a directory; when it
// is not, and a document is shown, in the document's folder; otherwise where the
// platform chooses ("").
std::string OpenDialogStartFolder(const std::string& givenFolder, const std::string& documentPath,
                                  const TIsDirectory& isDirectory);
// Both Save dialogs start in "LastPathSaveDialog" when it is a directory, else in the
// program's folder.
std::string SaveDialogStartFolder(const std::string& lastPathSaveDialog, const std::string& programFolder,
                                  const TIsDirectory& isDirectory);

// The folder part of a path (before its last backslash), "" when there is none.
std::string FolderOfPath(const std::string& path);
