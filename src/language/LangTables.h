// The two built-in interface languages and the loaded texts of the active one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One text of a language table; Text may hold "\t" (label / shortcut) and "&" (mnemonic).
struct TLangItem {
    int32_t ID;
    const char* Text;
};

struct TLANGUAGE {
    int32_t Number;  // equals the record's index in the language list
    const char* Name;
    const char* Translator;
    const char* Date;
    const TLangItem* Items;
    size_t ItemCount;
};

constexpr int kLanguageEnglish = 0;
constexpr int kLanguageIndonesian = 1;
constexpr int kLanguageCount = 2;

// The fixed language list, English first, indexed by "LanguageIndex".
const TLANGUAGE& LanguageAt(int index);  // index is limited to 0..1

// Every text ID the program reads, in the order of the English table.
size_t LangIdCount();
int32_t LangIdAt(size_t position);

// Texts of the active language, copied from its table by ApplyLanguage.
// Unknown IDs read as an empty text, like IDs the table lacks.
class TLoadedStringLang {
public:
    const std::string& Text(int32_t id) const;
    void Assign(int32_t id, std::string text);

private:
    static constexpr size_t kSlots = 161;
    std::string texts_[kSlots];
};

// The process-wide loaded texts; every text the program shows is read from here.
const TLoadedStringLang& LoadedStringLang();
// Short form of LoadedStringLang().Text(id).
const std::string& LangText(int32_t id);

const TLANGUAGE& ActiveLanguage();
int ActiveLanguageIndex();

// The active table's text for id, or "" when the table has none.
std::string LookupLangText(int32_t id);

// Makes language languageIndex (limited to 0..1) active and refills every loaded text.
// The caller passes the "LanguageIndex" setting and rebuilds the menu bar afterwards.
void ApplyLanguage(int languageIndex);
