/*
 * Turns the stored list into rows for the view and each user action into a change of the list plus
 * an effect for the window to carry out. An action that changes the list saves it and then calls
 * Fill, because the save may read the section back and so change the entries. Fill rebuilds the
 * rows and drops the selection and any pending question, so pointers to rows do not outlive it.
 */
#include "recent/RecentFilesModel.h"

#include <utility>

#include "common/FileLayer.h"
#include "common/FolderOfFile.h"

// Takes off one pair of quotes only. A lone quote character is too short to be a pair and stays;
// two quotes with nothing between give an empty string.
std::string UnquotePath(const std::string& path) {
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') return path.substr(1, path.size() - 2);
    return path;
}

// The list is held by reference and must outlive the model. Queries left unset get their defaults
// here, so the other methods call them without a check.
TRecentFilesModel::TRecentFilesModel(TMRUList& list, TRecentQueries queries)
    : list_(list), queries_(std::move(queries)) {
    if (!queries_.fileExists) queries_.fileExists = [](const std::string& path) { return FileExists(path); };
    if (!queries_.isDirectory) queries_.isDirectory = [](const std::string& path) { return FileExists(path); };
    if (!queries_.saveIfShared) queries_.saveIfShared = [](TMRUList& list) { SaveIfShared(list); };
}

bool TRecentFilesModel::Exists(const std::string& path) const { return queries_.fileExists(path); }

void TRecentFilesModel::Save() { queries_.saveIfShared(list_); }

void TRecentFilesModel::Open() {
    // Saving comes first because with "ReuseWindow" off it also reads the section back, and the
    // view must show that result.
    Save();
    Fill();
}

void TRecentFilesModel::Fill() {
    items_.clear();
    missing_ = false;
    selection_ = -1;
    pendingRemoval_.clear();
    for (const std::string& path : list_.Items()) {
        // The missing flag follows the rule that "Clear Non Existing File" removes by.
        const bool exists = Exists(path);
        if (!exists) missing_ = true;
        const std::string unquoted = UnquotePath(path);
        // The row's own flag goes by the unquoted path, so an entry in quotes can exist here and
        // still set the missing flag above. The second query is skipped when there are no quotes
        // to remove.
        items_.push_back({path, unquoted == path ? exists : Exists(unquoted)});
    }
}

void TRecentFilesModel::Refresh() {
    // Copied because Fill clears the rows that Selected points into.
    const std::string selected = Selected() ? Selected()->path : "";
    Fill();
    for (size_t i = 0; i < items_.size(); ++i)
        if (!selected.empty() && items_[i].path == selected) selection_ = static_cast<int>(i);
}

void TRecentFilesModel::Select(int index) {
    selection_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
}

const TRecentItem* TRecentFilesModel::Selected() const {
    return selection_ >= 0 && selection_ < static_cast<int>(items_.size()) ? &items_[selection_] : nullptr;
}

TRecentButtons TRecentFilesModel::Buttons() const {
    TRecentButtons buttons;
    const bool hasEntries = !list_.Items().empty();
    const TRecentItem* selected = Selected();
    // Asks again at each call, so OK and the folder button follow the disk as it is now, while
    // clearMissing keeps the answer of the last Fill.
    const bool selectedExists = selected != nullptr && Exists(UnquotePath(selected->path));
    buttons.removeSelected = hasEntries && selected != nullptr;
    buttons.gotoFolder = buttons.ok = selectedExists;
    buttons.clearMissing = missing_;
    buttons.clearAll = hasEntries;
    buttons.statusText = selected == nullptr ? kStatusNoSelectionText
                         : selectedExists    ? kStatusFileExistsText
                                             : kStatusFileMissingText;
    return buttons;
}

TRecentEffect TRecentFilesModel::RemoveEntry(const std::string& path) {
    const std::vector<std::string>& entries = list_.Items();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == path) {
            list_.RemoveAt(static_cast<int>(i));
            Save();
            // The save may have replaced the entries, so the index and size are not used again.
            // The path may refer into a row that Fill destroys, so it must not be read after that.
            break;
        }
    }
    Fill();
    TRecentEffect effect;
    effect.refill = true;
    return effect;
}

TRecentEffect TRecentFilesModel::Activate(TActivateTrigger trigger, bool closeAfterAction) {
    TRecentEffect effect;
    const TRecentItem* selected = Selected();
    if (selected == nullptr) return effect;
    const std::string path = UnquotePath(selected->path);
    if (!Exists(path)) {
        // The entry is remembered with its quotes, since RemoveEntry compares it with the list's
        // entries exactly.
        pendingRemoval_ = selected->path;
        effect.askRemoveMissing = true;
        effect.messageText = kAskRemoveMissingText;
        effect.messageKind = kAskRemoveMissingKind;
        return effect;
    }
    // OK ends the dialog whatever the setting; a double click ends it only with closeAfterAction,
    // and otherwise opens the file with the dialog still up.
    if (closeAfterAction || trigger == TActivateTrigger::OkButton) {
        effect.end = TRecentEnd::Ok;
        effect.resultPath = path;
    } else {
        effect.openPath = path;
    }
    return effect;
}

TRecentEffect TRecentFilesModel::AnswerRemoveMissing(bool yes) {
    std::string path;
    // Taking the path out makes one question good for one answer; a second call finds it empty and
    // removes nothing.
    std::swap(path, pendingRemoval_);
    if (!yes || path.empty()) return TRecentEffect{};
    return RemoveEntry(path);
}

TRecentEffect TRecentFilesModel::RemoveSelected() {
    const TRecentItem* selected = Selected();
    if (selected == nullptr) return TRecentEffect{};
    return RemoveEntry(selected->path);
}

TRecentEffect TRecentFilesModel::ClearMissing() {
    TRecentEffect effect;
    if (list_.Items().empty() || !missing_) return effect;
    list_.RemoveMissing();
    Save();
    Fill();
    effect.refill = true;
    return effect;
}

TRecentEffect TRecentFilesModel::GotoFolder(bool closeAfterAction) {
    const TRecentItem* selected = Selected();
    if (selected == nullptr) return TRecentEffect{};
    const std::string path = UnquotePath(selected->path);
    if (!Exists(path)) return TRecentEffect{};
    // The folder is worked out and checked before the removal, so a failed check leaves the entry
    // listed, and the strings are copies because RemoveEntry destroys the selected row.
    const std::string folder = FolderOfFile(path);
    if (folder.empty() || !queries_.isDirectory(folder)) return TRecentEffect{};
    TRecentEffect effect = RemoveEntry(selected->path);
    effect.exploreFolder = folder;
    if (closeAfterAction) effect.end = TRecentEnd::Cancel;
    return effect;
}

TRecentEffect TRecentFilesModel::ClearAll() {
    TRecentEffect effect;
    if (list_.Items().empty()) return effect;
    list_.Clear();
    Save();
    Fill();
    effect.refill = true;
    // The save may have brought entries back from the file, so the list is tested again.
    if (list_.Items().empty()) {
        effect.messageText = kPurgedText;
        effect.messageKind = kPurgedKind;
        effect.end = TRecentEnd::Cancel;
    }
    return effect;
}
