// The recent-files dialog's rules without its window: what the view shows, which
// buttons are enabled, the status line, and what each action does to the list.
// The Win32 dialog shows Items(), forwards the user's actions here and carries out
// the effect each action returns.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "recent/MRUList.h"

// The status line's texts (language texts).
constexpr int kStatusFileMissingText = 10031;
constexpr int kStatusFileExistsText = 10032;
constexpr int kStatusNoSelectionText = 10033;
// "File not found or Locked!!\nRemove it from the list?", asked as a Yes/No question.
constexpr int kAskRemoveMissingText = 10011;
constexpr int kAskRemoveMissingKind = 2;
// "Succeed purging Recent Files.", in a plain OK box.
constexpr int kPurgedText = 10022;
constexpr int kPurgedKind = 5;

// One path with its surrounding double quotes removed, as the shell's PathUnquoteSpaces does.
std::string UnquotePath(const std::string& path);

struct TRecentItem {
    std::string path;  // the list's entry as it stands
    bool exists = false;
};

struct TRecentButtons {
    bool removeSelected = false;
    bool clearMissing = false;
    bool clearAll = false;
    bool gotoFolder = false;
    bool ok = false;
    int statusText = kStatusNoSelectionText;
};

enum class TRecentEnd { None, Ok, Cancel };

// What the window does after an action, in this order: refill the view from Items()
// (selection cleared), show the message, open the path in the main window (then
// call Refresh, as opening moves the file to the front of the list), open the folder
// in the file manager, end the dialog.
struct TRecentEffect {
    bool refill = false;
    int messageText = 0;  // 0: no message
    int messageKind = 0;
    bool askRemoveMissing = false;  // ask kAskRemoveMissingText; the answer goes to AnswerRemoveMissing
    std::string openPath;
    std::string exploreFolder;
    TRecentEnd end = TRecentEnd::None;
    std::string resultPath;  // with TRecentEnd::Ok: the path the main window opens
};

struct TRecentQueries {
    // Whether a path names an existing file; the file layer's FileExists when unset.
    std::function<bool(const std::string&)> fileExists;
    // Whether a folder is a directory (PathIsDirectoryA); anything that exists when unset.
    std::function<bool(const std::string&)> isDirectory;
    // The list's write after each change; SaveIfShared when unset.
    std::function<void(TMRUList&)> saveIfShared;
};

enum class TActivateTrigger { OkButton, DoubleClick };

class TRecentFilesModel {
public:
    TRecentFilesModel(TMRUList& list, TRecentQueries queries = {});

    // Opening: the list written or read as other instances need, then the view filled.
    void Open();
    // The view from the list, in its order; no selection, the missing flag recomputed.
    void Fill();
    // Fill, keeping the selection on the same path when it is still listed.
    void Refresh();

    const std::vector<TRecentItem>& Items() const { return items_; }
    bool HasMissingEntries() const { return missing_; }
    int Selection() const { return selection_; }
    // -1, or an index outside the view, selects nothing.
    void Select(int index);
    TRecentButtons Buttons() const;

    // "OK" or a double click on an item.
    TRecentEffect Activate(TActivateTrigger trigger, bool closeAfterAction);
    // The answer to kAskRemoveMissingText after Activate asked it.
    TRecentEffect AnswerRemoveMissing(bool yes);
    TRecentEffect RemoveSelected();
    TRecentEffect ClearMissing();
    // The entry's folder is opened and the entry leaves the list; the view is filled
    // again so that it shows the list as it now is.
    TRecentEffect GotoFolder(bool closeAfterAction);
    // "Succeed purging" is said only when the list reads back empty; otherwise the view
    // shows what the list still holds and the dialog stays open.
    TRecentEffect ClearAll();

private:
    bool Exists(const std::string& path) const;
    const TRecentItem* Selected() const;
    // Removes the entry by its path, so that a list changed since the view was filled
    // never loses another entry; then the shared write and a refill.
    TRecentEffect RemoveEntry(const std::string& path);
    void Save();

    TMRUList& list_;
    TRecentQueries queries_;
    std::vector<TRecentItem> items_;
    bool missing_ = false;
    int selection_ = -1;
    std::string pendingRemoval_;
};
