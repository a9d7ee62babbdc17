/*
 * Parses INI text into sections of "name=value" lines, answers typed reads from memory and writes
 * changed stores back. The accessors at the end ask GetStore for a store, which looks the path up
 * in a sorted cache and loads the file on the first request; the integer, boolean and binary forms
 * are built on ReadString and WriteString. A write alters the stored lines and sets changed_; the
 * file follows when UpdateFile runs, through ReleaseStore or a WriteString with empty section, key
 * and value. Section lookup, cache keys and line order all rest on one case table. Nothing here
 * locks, so calls must not overlap between threads.
 */
#include "settings/IniFile.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace {

// Upper-case letters of code page 1252, the system ANSI code page the program targets.
struct TCaseTable {
    unsigned char Upper[256];
    TCaseTable() {
        for (int c = 0; c < 256; ++c) Upper[c] = static_cast<unsigned char>(c);
        for (int c = 'a'; c <= 'z'; ++c) Upper[c] = static_cast<unsigned char>(c - 32);
        // Accented capitals sit 32 below their small letters, so 0xE9 becomes 0xC9. 0xF7 is the
        // division sign, and folding it would make it equal to the multiplication sign 0xD7.
        for (int c = 0xE0; c <= 0xFE; ++c)
            if (c != 0xF7) Upper[c] = static_cast<unsigned char>(c - 32);
        // These letters and 0xFF lie outside the regular block, so their capitals are set one by
        // one.
        Upper[0x9A] = 0x8A;
        Upper[0x9C] = 0x8C;
        Upper[0x9E] = 0x8E;
        Upper[0xFF] = 0x9F;
    }
};

// Has no destructor to run, so Fold still works when the cache's destructor upper-cases paths at
// the program's end.
const TCaseTable kCase;

unsigned char Fold(char c) { return kCase.Upper[static_cast<unsigned char>(c)]; }

// Expects a byte that Fold has already upper-cased; a small "a" would be refused.
bool IsLetter(unsigned char upper) {
    return (upper >= 'A' && upper <= 'Z') || upper == 0x8A || upper == 0x8C || upper == 0x8E || upper == 0x9F ||
           (upper >= 0xC0 && upper != 0xD7 && upper != 0xF7);
}

// Sort weight: blanks and punctuation, then digits, then letters, each by its code.
int Weight(char c) {
    unsigned char upper = Fold(c);
    // The offsets keep the three groups apart: a plain byte weighs at most 0xFF, digits 0x130 to
    // 0x139, and letters start at 0x241 for "A".
    if (IsLetter(upper)) return 0x200 + upper;
    if (upper >= '0' && upper <= '9') return 0x100 + upper;
    return upper;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsControlOrBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Steps a-c of reading an entry line; the caller stores it only when it has an "=".
void ProcessEntryCandidate(std::string& line) {
    size_t eq = line.find('=');
    if (eq != std::string::npos) {
        // Blanks around the first "=" go, so the line Key = "a b" becomes Key="a b"; a later "="
        // belongs to the value and is left alone.
        size_t from = eq;
        while (from > 0 && IsBlank(line[from - 1])) --from;
        line.erase(from, eq - from);
        eq = from;
        size_t to = eq + 1;
        while (to < line.size() && IsBlank(line[to])) ++to;
        line.erase(eq + 1, to - (eq + 1));
    }
    // The trim cannot pass the "=", which is above 32, so eq stays a valid index and the length
    // taken from it below cannot wrap.
    size_t end = line.size();
    while (end > 0 && IsControlOrBlank(line[end - 1])) --end;
    line.resize(end);
    // Two characters are needed, or a lone quote would count as both the opening and the closing
    // one. One matching pair is removed, giving Key=a b; an entry with an empty name keeps its
    // quotes.
    if (eq != std::string::npos && eq > 0 && line.size() - (eq + 1) >= 2) {
        char open = line[eq + 1];
        if ((open == '"' || open == '\'') && line.back() == open) {
            line.pop_back();
            line.erase(eq + 1, 1);
        }
    }
}

std::string LineValue(const std::string& line) {
    size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

// The process-wide store cache, sorted by upper-cased path. Its destructor is the
// program's end: every store that still has changes reaches its file then.
struct TStoreCache {
    std::vector<std::pair<std::string, std::unique_ptr<TagIniFile>>> Stores;
    // Runs before the member Stores is destroyed, so the release functions, which come back
    // through Cache(), still find the vector whole.
    ~TStoreCache() { ReleaseAllStores(); }

    using TIter = decltype(Stores)::iterator;
    // Gives the first entry not below key, which is also the place to insert it; the caller must
    // still test for equality. The key has to be upper-cased already, since this compares bytes.
    TIter LowerBound(const std::string& key) {
        return std::lower_bound(Stores.begin(), Stores.end(), key,
                                [](const auto& entry, const std::string& k) { return entry.first < k; });
    }
};

TStoreCache& Cache() {
    static TStoreCache cache;
    return cache;
}

// Returns the cached store for path, loading it if needed. A read may get a writable store and so
// sees writes not yet in the file. The pointer survives insertions, because the vector moves only
// the owning pointers, but ends with ReleaseStore or a change from read-only to writable.
TagIniFile* GetStore(const std::string& path, bool writable) {
    TStoreCache& cache = Cache();
    std::string key = IniUpperCase(path);
    auto it = cache.LowerBound(key);
    if (it != cache.Stores.end() && it->first == key) {
        if (!writable || it->second->Writable()) return it->second.get();
        // A read-only store cannot take writes: the writable one loads the file afresh.
        ReleaseStore(path);
        // The release erased an entry, so the old iterator is no longer valid.
        it = cache.LowerBound(key);
    }
    auto store = std::make_unique<TagIniFile>(path, writable);
    // A store whose file could not be read is cached too, and stays empty until it is released or
    // replaced by a writable one.
    store->Load();
    it = cache.Stores.insert(it, {key, std::move(store)});
    return it->second.get();
}

}  // namespace

bool IniSameText(const std::string& a, const std::string& b) {
    // Folding works byte for byte and never changes the length, so unequal sizes settle it.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

std::string IniUpperCase(const std::string& text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(Fold(c));
    return upper;
}

bool IniLessText(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // For "File1=" and "File10=" the first difference is "=" (0x3D) against "0" (0x130), so
        // the shorter name comes first.
        int wa = Weight(a[i]), wb = Weight(b[i]);
        if (wa != wb) return wa < wb;
    }
    return a.size() < b.size();
}

// --- TSectionList ---------------------------------------------------------------

int TSectionList::Find(const std::string& name) {
    int count = Count();
    if (count == 0) return -1;
    int start = (lookupStart_ >= 0 && lookupStart_ < count) ? lookupStart_ : 0;
    for (int i = 0; i < count; ++i) {
        // With three sections and a start of 2, the order tried is 2, 0, 1.
        int j = (start + i) % count;
        if (IniSameText(sections_[j].Name, name)) {
            lookupStart_ = j;
            return j;
        }
    }
    return -1;
}

int TSectionList::Add(const std::string& name) {
    sections_.push_back({name, {}});
    lookupStart_ = Count() - 1;
    return lookupStart_;
}

void TSectionList::Erase(int index) {
    if (index < 0 || index >= Count()) return;
    sections_.erase(sections_.begin() + index);
    // Later sections have moved down by one, so the remembered index could name another section or
    // lie past the end.
    lookupStart_ = 0;
}

void TSectionList::Clear() {
    sections_.clear();
    lookupStart_ = 0;
}

void TSectionList::SortLines(int index) {
    std::vector<std::string>& lines = sections_[index].Lines;
    // Stable, so lines that differ only in case keep their relative order.
    std::stable_sort(lines.begin(), lines.end(), IniLessText);
}

// --- file text ----------------------------------------------------------------------

bool ParseIniText(const std::string& bytes, TSectionList& sections) {
    sections.Clear();
    // Holds the folded names, so "[Files]" and "[FILES]" count as one section.
    std::unordered_set<std::string> seen;  // upper-cased names, so merging stays linear
    int current = -1;
    bool dropping = false;
    bool merged = false;

    auto takeLine = [&](std::string& line) {
        // A line holding just the Ctrl-Z byte is the old DOS end-of-file mark, not an entry.
        if (line.size() == 1 && line[0] == '\x1a') return;
        if (line.empty()) return;
        // The header test sees the line untrimmed: with a blank after the "]" it is handled as an
        // entry candidate instead.
        if (line.front() == '[' && line.back() == ']') {
            std::string name = line.substr(1, line.size() - 2);
            if (!seen.insert(IniUpperCase(name)).second) {
                // Entries that follow are discarded until a header with a new name appears; the
                // first section of a name keeps its own lines.
                dropping = true;
                merged = true;
            } else {
                current = sections.Add(name);
                dropping = false;
            }
            return;
        }
        ProcessEntryCandidate(line);
        // Entries before the first header have no section to go to and are dropped, as are lines
        // without "=", comments included.
        if (current >= 0 && !dropping && line.find('=') != std::string::npos)
            sections.Lines(current).push_back(std::move(line));
    };

    std::string line;
    for (char c : bytes) {
        // CR ends a line and LF is skipped, so a CR LF pair gives one line end.
        if (c == '\n') continue;
        if (c == '\r') {
            takeLine(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // The last line may lack its CR; when it had one, line is empty here and is ignored.
    takeLine(line);
    // The file's sections are found in file order, whatever the last lookup was.
    if (sections.Count() > 0) sections.Find(sections.Name(0));
    return merged;
}

std::string FormatIniText(TSectionList& sections) {
    std::string text;
    for (int i = 0; i < sections.Count(); ++i) {
        // A section without entries is left out, so it is gone after the next load.
        if (sections.Lines(i).empty()) continue;
        sections.SortLines(i);
        text += "[" + sections.Name(i) + "]\r\n";
        for (const std::string& line : sections.Lines(i)) text += line + "\r\n";
        text += "\r\n";
    }
    return text;
}

int FindEntryLine(const std::vector<std::string>& lines, const std::string& key) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        size_t eq = line.find('=');
        // A line without "=" is taken as all name. Comparing lengths first keeps "File1" from
        // matching "File10=".
        size_t nameLength = eq == std::string::npos ? line.size() : eq;
        if (nameLength != key.size()) continue;
        size_t k = 0;
        while (k < nameLength && Fold(line[k]) == Fold(key[k])) ++k;
        if (k == nameLength) return static_cast<int>(i);
    }
    return -1;
}

// --- TagIniFile ---------------------------------------------------------------------

TagIniFile::TagIniFile(const std::string& path, bool writable) : path_(path), writable_(writable) {}

TagIniFile::~TagIniFile() { file_.Close(); }

void TagIniFile::Load() {
    sections_.Clear();
    changed_ = false;
    openFailed_ = false;
    file_.Close();
    // A missing file is no failure: openFailed_ stays false, so UpdateFile can still write to this
    // path later.
    if (!FileExists(path_)) return;
    file_ = writable_ ? TFileHandle::OpenForUpdate(path_, false) : TFileHandle::OpenForReading(path_);
    std::string bytes;
    if (!file_.IsOpen() || !file_.ReadAll(bytes)) {
        // Another instance holds the file, or it is no file at all: this store stays
        // empty and must never write over what it could not read.
        file_.Close();
        SleepMilliseconds(100);
        openFailed_ = true;
        return;
    }
    // Merged sections count as a change, so a writable store is rewritten on release even if
    // nobody wrote to it.
    changed_ = ParseIniText(bytes, sections_);
    // A writable store keeps its handle open from here until it is released, and UpdateFile
    // rewrites through it.
    if (!writable_) file_.Close();
}

void TagIniFile::UpdateFile() {
    if (changed_ && !path_.empty() && writable_ && !openFailed_) {
        if (!file_.IsOpen()) file_ = TFileHandle::OpenForUpdate(path_, true);
        if (file_.IsOpen()) file_.Rewrite(FormatIniText(sections_));
    }
    changed_ = false;
}

// The pointer leads into the section's own lines, so copy the text before anything writes, sorts
// or releases the store.
const std::string* TagIniFile::FindLine(const std::string& section, const std::string& key) {
    int index = sections_.Find(section);
    if (index < 0) return nullptr;
    const std::vector<std::string>& lines = sections_.Lines(index);
    int entry = FindEntryLine(lines, key);
    return entry < 0 ? nullptr : &lines[entry];
}

void TagIniFile::WriteLine(const std::string& section, const std::string& key, const std::string& line) {
    int index = sections_.Find(section);
    if (index < 0) index = sections_.Add(section);
    std::vector<std::string>& lines = sections_.Lines(index);
    int entry = FindEntryLine(lines, key);
    if (entry < 0) {
        lines.push_back(line);
        // Writing an identical line changes nothing and causes no rewrite. The whole line is
        // compared, so a key in different letter case does replace the stored one.
        changed_ = true;
    } else if (lines[entry] != line) {
        lines[entry] = line;
        changed_ = true;
    }
}

void TagIniFile::EraseSection(const std::string& section) {
    int index = sections_.Find(section);
    if (index >= 0) {
        sections_.Erase(index);
        changed_ = true;
    }
}

// --- accessors ----------------------------------------------------------------------

bool ParseIniInteger(const std::string& text, int32_t& value) {
    // The output value is set only on success. Blanks other than spaces, and anything after the
    // digits, make the text invalid.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    bool hex = false;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // No digits left: "", "-", "$" and "0x" all end here.
    if (i >= text.size()) return false;
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        int digit = hex ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (digit < 0) return false;
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
        // Checked after each digit, so the 64-bit magnitude cannot overflow however long the text
        // is.
        if (magnitude > 0xFFFFFFFFull) return false;
    }
    if (hex) {
        // Hexadecimal text gives a bit pattern, so "$FFFFFFFF" and "-$1" both yield -1.
        uint32_t bits = static_cast<uint32_t>(magnitude);
        if (negative) bits = 0u - bits;
        value = static_cast<int32_t>(bits);
        return true;
    }
    // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
    if (magnitude > (negative ? 2147483648ull : 2147483647ull)) return false;
    int64_t signedValue = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    value = static_cast<int32_t>(signedValue);
    return true;
}

std::string ReadString(const std::string& path, const std::string& section, const std::string& key,
                       const std::string& defaultValue) {
    const std::string* line = GetStore(path, false)->FindLine(section, key);
    if (line == nullptr) return defaultValue;
    std::string value = LineValue(*line);
    // An empty value reads as missing, so an entry stored as "Key=" gives the default.
    return value.empty() ? defaultValue : value;
}

int32_t ReadInteger(const std::string& path, const std::string& section, const std::string& key, int32_t defaultValue) {
    int32_t value = 0;
    // The default serves twice: as text when the entry is missing, and directly when the stored
    // text is no integer.
    return ParseIniInteger(ReadString(path, section, key, std::to_string(defaultValue)), value) ? value : defaultValue;
}

bool ReadBool(const std::string& path, const std::string& section, const std::string& key, bool defaultValue) {
    // Any stored text other than "1" is false, even "true" and even when the default is true.
    return ReadString(path, section, key, defaultValue ? "1" : "0") == "1";
}

size_t ReadBinary(const std::string& path, const std::string& section, const std::string& key, size_t count,
                  void* buffer) {
    // A missing entry reads as "0", so with a count of at least 1 the first byte becomes 0 and the
    // result is 1.
    std::string text = ReadString(path, section, key, "0");
    // An odd length gets a leading zero: "ABC" becomes "0ABC" and fills 0x0A, 0xBC.
    if (text.size() % 2 != 0) text.insert(text.begin(), '0');
    size_t filled = std::min(count, text.size() / 2);
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    for (size_t i = 0; i < filled; ++i) {
        int high = HexDigit(text[2 * i]), low = HexDigit(text[2 * i + 1]);
        // A pair with a character that is no hexadecimal digit becomes a zero byte, and the
        // following pairs are still read.
        bytes[i] = (high < 0 || low < 0) ? 0 : static_cast<unsigned char>(high * 16 + low);
    }
    return filled;
}

void ReadSectionValues(const std::string& path, const std::string& section, std::vector<std::string>& list) {
    TSectionList& sections = GetStore(path, false)->Sections();
    int index = sections.Find(section);
    if (index < 0) return;
    // Sorts the stored lines themselves, so a later ReadSectionLines sees this order too; the
    // store is not marked as changed.
    sections.SortLines(index);
    for (const std::string& line : sections.Lines(index)) list.push_back(LineValue(line));
}

void ReadSectionLines(const std::string& path, const std::string& section, std::vector<std::string>& list) {
    TSectionList& sections = GetStore(path, false)->Sections();
    int index = sections.Find(section);
    if (index < 0) return;
    const std::vector<std::string>& lines = sections.Lines(index);
    list.insert(list.end(), lines.begin(), lines.end());
}

void WriteString(const std::string& path, const std::string& section, const std::string& key,
                 const std::string& value) {
    // An empty key is a command: with a section or a value given it erases the section, with
    // neither it writes pending changes now and keeps the store cached.
    if (key.empty()) {
        if (!section.empty() || !value.empty())
            EraseSection(path, section);
        else
            GetStore(path, true)->UpdateFile();
        return;
    }
    GetStore(path, true)->WriteLine(section, key, key + "=" + value);
}

void WriteInteger(const std::string& path, const std::string& section, const std::string& key, int32_t value) {
    WriteString(path, section, key, std::to_string(value));
}

void WriteBool(const std::string& path, const std::string& section, const std::string& key, bool value) {
    WriteString(path, section, key, value ? "1" : "0");
}

void WriteBinary(const std::string& path, const std::string& section, const std::string& key, size_t count,
                 const void* buffer) {
    static const char kDigits[] = "0123456789ABCDEF";
    const unsigned char* bytes = static_cast<const unsigned char*>(buffer);
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    WriteString(path, section, key, text);
}

void EraseSection(const std::string& path, const std::string& section) { GetStore(path, true)->EraseSection(section); }

void ReleaseStore(const std::string& path) {
    TStoreCache& cache = Cache();
    std::string key = IniUpperCase(path);
    auto it = cache.LowerBound(key);
    if (it == cache.Stores.end() || it->first != key) return;
    // Ownership leaves the cache before the entry is erased, so the store lives on to be written.
    // It also keeps path valid when that refers to the store's own Path().
    std::unique_ptr<TagIniFile> store = std::move(it->second);
    cache.Stores.erase(it);
    // Must come before CloseFile, since it rewrites through the handle held since Load.
    store->UpdateFile();
    store->CloseFile();
}

// Takes stores from the back, so erasing shifts no others. The loop ends because each store's
// Path() folds to the key it is cached under, so ReleaseStore finds and removes it.
void ReleaseAllStores() {
    TStoreCache& cache = Cache();
    while (!cache.Stores.empty()) ReleaseStore(cache.Stores.back().second->Path());
}
