// The program's own INI engine: one cached in-memory store per file, read once, written
// back whole when the store is released. Platform-free apart from the file layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/FileLayer.h"

// Names compare ignoring case; letters beyond ASCII fold as in code page 1252.
bool IniSameText(const std::string& a, const std::string& b);
std::string IniUpperCase(const std::string& text);
// The order in which a written section lists its lines: case ignored, and blanks and
// punctuation before digits before letters, so "File1=" < "File10=" < "File2=".
bool IniLessText(const std::string& a, const std::string& b);

// Section names, each owning its entry lines ("name=value" exactly as stored).
class TSectionList {
public:
    int Count() const { return static_cast<int>(sections_.size()); }
    const std::string& Name(int index) const { return sections_[index].Name; }
    std::vector<std::string>& Lines(int index) { return sections_[index].Lines; }
    const std::vector<std::string>& Lines(int index) const { return sections_[index].Lines; }

    // Index of the section, ignoring case, or -1. The search starts where the previous
    // one succeeded and wraps around, so runs of accesses to one section cost nothing.
    int Find(const std::string& name);
    // Appends an empty section and makes it the lookup start.
    int Add(const std::string& name);
    void Erase(int index);
    void Clear();
    // Sorts one section's lines as they are written.
    void SortLines(int index);

private:
    struct TSection {
        std::string Name;
        std::vector<std::string> Lines;
    };
    std::vector<TSection> sections_;
    int lookupStart_ = 0;
};

// Parses the bytes of an INI file into sections; true when sections that differ only
// in letter case were merged (the later ones dropped), which makes the store changed.
bool ParseIniText(const std::string& bytes, TSectionList& sections);
// The file text as written; sorts every section's lines in place first.
std::string FormatIniText(TSectionList& sections);

// Index of the first line of the section whose name (text before its first "=")
// equals key ignoring case, or -1.
int FindEntryLine(const std::vector<std::string>& lines, const std::string& key);

class TagIniFile {
public:
    TagIniFile(const std::string& path, bool writable);
    ~TagIniFile();
    TagIniFile(const TagIniFile&) = delete;
    TagIniFile& operator=(const TagIniFile&) = delete;

    const std::string& Path() const { return path_; }
    bool Writable() const { return writable_; }
    TSectionList& Sections() { return sections_; }

    void Load();
    // Writes the store to its file if it has changes; clears the changed flag even when
    // writing was impossible, so a failed write is not retried.
    void UpdateFile();
    void CloseFile() { file_.Close(); }

    // nullptr when the section or entry is missing.
    const std::string* FindLine(const std::string& section, const std::string& key);
    void WriteLine(const std::string& section, const std::string& key, const std::string& line);
    void EraseSection(const std::string& section);

private:
    std::string path_;
    TFileHandle file_;
    bool changed_ = false;
    bool writable_;
    bool openFailed_ = false;
    TSectionList sections_;
};

// Accessors: every caller names the file, never a store.
std::string ReadString(const std::string& path, const std::string& section, const std::string& key,
                       const std::string& defaultValue);
int32_t ReadInteger(const std::string& path, const std::string& section, const std::string& key, int32_t defaultValue);
bool ReadBool(const std::string& path, const std::string& section, const std::string& key, bool defaultValue);
// Fills at most count bytes of buffer; the rest keep their contents. Returns the bytes filled.
size_t ReadBinary(const std::string& path, const std::string& section, const std::string& key, size_t count,
                  void* buffer);
// Appends the values (not the names) of the section's entries, in written order.
void ReadSectionValues(const std::string& path, const std::string& section, std::vector<std::string>& list);
// Appends the section's entry lines ("name=value") in stored order.
void ReadSectionLines(const std::string& path, const std::string& section, std::vector<std::string>& list);
void WriteString(const std::string& path, const std::string& section, const std::string& key, const std::string& value);
void WriteInteger(const std::string& path, const std::string& section, const std::string& key, int32_t value);
void WriteBool(const std::string& path, const std::string& section, const std::string& key, bool value);
void WriteBinary(const std::string& path, const std::string& section, const std::string& key, size_t count,
                 const void* buffer);
void EraseSection(const std::string& path, const std::string& section);
void ReleaseStore(const std::string& path);
void ReleaseAllStores();

// The integer syntax of ReadInteger: leading spaces, a sign, then decimal digits or
// hexadecimal digits after "$", "x", "X", "0x" or "0X".
bool ParseIniInteger(const std::string& text, int32_t& value);
