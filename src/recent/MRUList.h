// The recent-files list, newest first, kept in section "Recently Viewed Files" of the
// settings file as "File0", "File1", ...
#pragma once

#include <memory>
#include <string>
#include <vector>

constexpr const char* kRecentFilesSection = "Recently Viewed Files";
constexpr int kDefaultMRUCapacity = 99;

class TMRUList {
public:
    explicit TMRUList(const std::string& settingsFile, int capacity = kDefaultMRUCapacity);

    // Reads the section once; later calls do nothing.
    void EnsureLoaded();
    const std::vector<std::string>& Items();
    // Puts the path at the front; an entry equal to it ignoring case is replaced.
    void AddFile(const std::string& path);
    // A negative or too large index removes nothing, but the list is still trimmed.
    void RemoveAt(int index);
    // Keeps only the entries whose file exists.
    void RemoveMissing();
    void Clear();
    // Replaces the section's entries by the list (in the store, not yet on disk).
    void WriteSection();
    // WriteSection, write the settings file to disk, and read the section back.
    void SaveAndReload();
    // Takes effect at the next AddFile, RemoveAt or RemoveMissing.
    void SetCapacity(int capacity);
    int Capacity() const { return capacity_; }
    const std::string& SettingsFile() const { return settingsFile_; }

private:
    void ReadSection();
    void TrimToCapacity();

    std::vector<std::string> entries_;
    int capacity_;
    bool loaded_ = false;
    std::string settingsFile_;
};

// The list of the main window, made when the window is created, discarded by SaveSettings.
extern std::unique_ptr<TMRUList> g_RecentFiles;

// The list's rules at close ("ClearRecentFilesOnNextStart", "ClearMRUNoExistNextStart"),
// its section written, and the list discarded; SaveSettings calls it through
// g_SettingsPlatform.SaveRecentFiles.
void SaveRecentFilesAtClose();

// After every change of the list: when the settings file says "ReuseWindow" is off,
// other instances may run, so the list is written to disk at once.
void SaveIfShared(TMRUList& list);
