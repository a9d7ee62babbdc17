/*
 * Keeps a list of paths in memory and moves it between there and one section of the settings file.
 * Items and AddFile load the section on first use; the removals, Clear and WriteSection work on
 * whatever is in memory, so a load must come before them, or WriteSection would replace the stored
 * entries by an empty list. SaveIfShared and SaveRecentFilesAtClose decide when the list goes back
 * to the file.
 */
#include "recent/MRUList.h"

#include <algorithm>
#include <cstdint>

#include "common/FileLayer.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

std::unique_ptr<TMRUList> g_RecentFiles;

namespace {

// The position n of an entry named "File" + n (case ignored); false for any other name.
bool PositionOfEntry(const std::string& name, uint64_t& position) {
    const size_t prefix = 4;
    if (name.size() <= prefix || !IniSameText(name.substr(0, prefix), "File")) return false;
    position = 0;
    for (size_t i = prefix; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
        // The value is held at UINT32_MAX, so a long run of digits cannot overflow:
        // "File4294967296" gives 4294967295, and that times 10 plus 9 still fits in 64 bits.
        position = std::min<uint64_t>(position * 10 + static_cast<uint64_t>(name[i] - '0'), UINT32_MAX);
    }
    return true;
}

}  // namespace

TMRUList::TMRUList(const std::string& settingsFile, int capacity)
    : capacity_(std::max(capacity, 0)), settingsFile_(settingsFile) {}

void TMRUList::EnsureLoaded() {
    if (loaded_) return;
    ReadSection();
    loaded_ = true;
}

const std::vector<std::string>& TMRUList::Items() {
    EnsureLoaded();
    return entries_;
}

void TMRUList::AddFile(const std::string& path) {
    EnsureLoaded();
    // The old copy goes before the room is made, so adding a listed path to a full list costs no
    // other entry: with capacity 3, adding B to A, B, C gives B, A, C. With capacity 0 the loop
    // empties the list and nothing is inserted.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const std::string& entry) { return IniSameText(entry, path); }),
                   entries_.end());
    while (!entries_.empty() && static_cast<int>(entries_.size()) >= capacity_) entries_.pop_back();
    if (capacity_ > 0) entries_.insert(entries_.begin(), path);
}

void TMRUList::RemoveAt(int index) {
    if (index >= 0 && index < static_cast<int>(entries_.size())) entries_.erase(entries_.begin() + index);
    TrimToCapacity();
}

void TMRUList::RemoveMissing() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const std::string& entry) { return !FileExists(entry); }),
                   entries_.end());
    TrimToCapacity();
}

void TMRUList::Clear() { entries_.clear(); }

void TMRUList::WriteSection() {
    // Without the erase a shorter list would leave old keys behind: after going from five entries
    // to three, "File3" and "File4" would come back at the next read.
    EraseSection(settingsFile_, kRecentFilesSection);
    for (size_t i = 0; i < entries_.size(); ++i)
        WriteString(settingsFile_, kRecentFilesSection, "File" + std::to_string(i), entries_[i]);
}

void TMRUList::SaveAndReload() {
    WriteSection();
    ReleaseStore(settingsFile_);
    // Calls ReadSection directly, as EnsureLoaded does nothing once the list is loaded. The
    // entries are replaced, so references to them from before the call are no longer valid.
    ReadSection();
}

void TMRUList::SetCapacity(int capacity) { capacity_ = std::max(capacity, 0); }

void TMRUList::ReadSection() {
    struct TStored {
        uint64_t Position;
        std::string Path;
    };
    std::vector<std::string> lines;
    ReadSectionLines(settingsFile_, kRecentFilesSection, lines);
    std::vector<TStored> stored;
    for (const std::string& line : lines) {
        size_t eq = line.find('=');
        uint64_t position = 0;
        // Hand-edited keys of another form, and empty values, name no file.
        if (eq == std::string::npos || eq + 1 == line.size() || !PositionOfEntry(line.substr(0, eq), position))
            continue;
        stored.push_back({position, line.substr(eq + 1)});
    }
    // Sorts by number, so "File10" follows "File2". Keys with equal numbers, such as "File1" and
    // "File01", keep their order in the section.
    std::stable_sort(stored.begin(), stored.end(),
                     [](const TStored& a, const TStored& b) { return a.Position < b.Position; });
    entries_.clear();
    for (TStored& entry : stored) entries_.push_back(std::move(entry.Path));
}

// Trimming after a removal keeps as many entries as the capacity allows; only adding
// makes room for the new entry first.
void TMRUList::TrimToCapacity() {
    while (static_cast<int>(entries_.size()) > capacity_) entries_.pop_back();
}

void SaveIfShared(TMRUList& list) {
    // The setting is read afresh from the file, with the value in memory as the default.
    g_Settings.ReuseWindow = ReadBool(list.SettingsFile(), kGeneralSection, "ReuseWindow", g_Settings.ReuseWindow);
    if (!g_Settings.ReuseWindow) list.SaveAndReload();
}

void SaveRecentFilesAtClose() {
    if (!g_RecentFiles) return;
    TMRUList& list = *g_RecentFiles;
    if (!list.Items().empty()) {
        // When both settings are on, clearing the whole list wins over removing the missing files.
        if (g_Settings.ClearMRUNoExistNextStart && !g_Settings.ClearRecentFilesOnNextStart) {
            list.RemoveMissing();
        } else if (g_Settings.ClearRecentFilesOnNextStart) {
            list.Clear();
            SaveIfShared(list);
        }
    }
    list.WriteSection();
    g_RecentFiles.reset();
}
