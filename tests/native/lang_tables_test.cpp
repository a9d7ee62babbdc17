/*
 * Checks the two built-in language tables, index 0 English and index 1 Indonesian, and the calls
 * that make one of them active. The first tests read the tables directly through LanguageAt and
 * compare them with each other and with hand-typed samples. The later ones call ApplyLanguage and
 * read the result back by ID. The active language is state shared by the whole process, so each
 * test that changes it ends by applying language 0.
 */
#include "language/LangTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<int32_t> IdsOf(const TLANGUAGE& lang) {
    std::vector<int32_t> ids;
    for (size_t i = 0; i < lang.ItemCount; ++i) ids.push_back(lang.Items[i].ID);
    return ids;
}

// Linear search that returns the first match. It reads the table itself, so the result does not
// depend on which language is active.
std::string TextIn(const TLANGUAGE& lang, int32_t id) {
    for (size_t i = 0; i < lang.ItemCount; ++i)
        if (lang.Items[i].ID == id) return lang.Items[i].Text;
    // A visible marker instead of an empty string, so that an absent ID cannot pass for a blank
    // text such as the single space of 10004.
    return "<missing>";
}

// One ID with its expected text in both languages. Texts are compared character by character, so
// menu ampersands, tabs and trailing spaces count.
struct TTextCase {
    int32_t id;
    const char* english;
    const char* indonesian;
};

// A few texts of every ID range, typed from the translators' table.
const TTextCase kTextCases[] = {
        {44441, "[ FILE ]", "[ &FILE ]"},
        {40001, "&Open...\tCtrl+O", "&Buka...\tCtrl+O"},
        {40003, "File Info\tCtrl+I", "File Info\tCtrl+I"},
        {40028, "Show Option\tF3", "Tampilkan Pengesetan Window\tF3"},
        {40038, "English   (default)", "Inggris   (default)"},
        {40041, "About Translation", "Mengenai Alih Bahasa"},
        {44443, "[ &QUARTZLOOM SETTINGS ]", "[ &PENGESETAN QUARTZLOOM ]"},
        {44446, "Recently Viewed Files", "Daftar Resensi File"},
        {44449, "FILE INFO", "FILE INFO"},
        {40206, "Copy\tCtrl+C", "Salin\tCtrl+C"},
        {40220, "Copy Shortcut to...", "Salin Shortcut Url ke..."},
        {40222, "Cut File (Paste Anywhere)", "Cut lalu Paste Kemana saja"},
        {40700, "Open", "Buka"},
        {40711, "Exit :(", "Keluar :("},
        {10001, "QUARTZLOOM", "QUARTZLOOM"},
        {10004, " ", " "},
        {10007, "Opening \"%s\"...", "Sedang membuka \"%s\"..."},
        {10009, "Error while opening \"%s\"!\nLocked by other application??",
         "Eror saat membuka \"%s\"!\nTerkunci oleh program lain??"},
        {10034, "Shortcut to ", "Shortcut to "},
        {10035, "Error while opening \"%s\"!\nThe file is too large for memory.",
         "Eror saat membuka \"%s\"!\nFile terlalu besar untuk memori."},
        {10029,
         "- Are you sure want to open this file:\n  (\"%s\") ..??\n\n- Please activate your AntiVirus "
         "Program to ensure this file is \"CLEAN\".\n- You can disable this warning message (Look at "
         "Option Window).\n\n\tClick YES to continue, Click NO to Abort.",
         "- Apa kamu yakin mau membuka File ini:\n  (\"%s\") ..??\n\n- Tolong aktifkan Program "
         "AntiVirus kamu agar yakin File ini \"BEBAS\" dari Virus.\n- Kamu bisa Me-NonAktifkan "
         "peringatan ini (Lihat di Pengesetan).\n\n\tPilih YES untuk Lanjut, Pilih NO untuk Batal."},
        {1003, "Yess..!! Every program starts.. please..", "Yaaa..!! Lakukan Setiap Program Start.."},
        {1018, "- Execute on:  - ", "- Fungsikan dengan:  - "},
        {1040, "All", "Semua"},
        {1089, " [ Register Shell Extension ] ", " [ Register Shell Extension ] "},
        {1095, " [ preview ] - Click / Drag Mouse over Preview Box ",
         " [ Tampilan ] - Klik / Geser Mouse di Preview Box "},
        {1107, "Click Icon to browse new Icon file.\n", "Klik Icon untuk pilih file Icon baru\n"},
        {1126, "Un-Register Current", "Un-Register Terpilih"},
};

// Both ends of a range belong to it: 44447 and 44449 pass, 44448 does not. The ranges span 240
// numbers while a table has 161 items, so passing here does not mean that an ID exists.
bool InAListedRange(int32_t id) {
    const std::pair<int32_t, int32_t> ranges[] = {{40001, 40041}, {44441, 44447}, {44449, 44449}, {40206, 40224},
                                                  {40700, 40711}, {10001, 10035}, {1003, 1127}};
    return std::any_of(std::begin(ranges), std::end(ranges), [id](auto r) { return id >= r.first && id <= r.second; });
}

}  // namespace

TEST(LangTables, RecordsAreNumberedByTheirPlaceInTheList) {
    EXPECT_EQ(LanguageAt(0).Number, 0);
    EXPECT_STREQ(LanguageAt(0).Name, "English");
    EXPECT_EQ(LanguageAt(1).Number, 1);
    EXPECT_STREQ(LanguageAt(1).Name, "Indonesia");
    EXPECT_STREQ(LanguageAt(0).Date, "06 Oct 2oo6");
    EXPECT_STREQ(LanguageAt(1).Date, "06 Oct 2oo6");
}

TEST(LangTables, BothTablesHoldTheSameUniqueIdsInTheListedRanges) {
    std::vector<int32_t> en = IdsOf(LanguageAt(0));
    std::vector<int32_t> id = IdsOf(LanguageAt(1));
    EXPECT_EQ(en.size(), 161u);
    // A set drops repeats, so the sizes agree only when no ID occurs twice.
    EXPECT_EQ(std::set<int32_t>(en.begin(), en.end()).size(), en.size()) << "duplicate ID";
    // Only the copies are sorted, so the two tables may list their IDs in different orders.
    // Equality with the duplicate-free English list also rules out duplicates in the Indonesian
    // one.
    std::sort(en.begin(), en.end());
    std::sort(id.begin(), id.end());
    EXPECT_EQ(en, id);
    for (int32_t v : en) EXPECT_TRUE(InAListedRange(v)) << v;
    // The loaded record has a slot for every ID, in the English table's order.
    ASSERT_EQ(LangIdCount(), LanguageAt(0).ItemCount);
    // Compares with the table's own items, because en is sorted by now and no longer has the
    // table's order.
    for (size_t i = 0; i < LangIdCount(); ++i) EXPECT_EQ(LangIdAt(i), LanguageAt(0).Items[i].ID);
}

TEST(LangTables, TextsOfBothLanguages) {
    for (const TTextCase& c : kTextCases) {
        EXPECT_EQ(TextIn(LanguageAt(0), c.id), c.english) << c.id;
        EXPECT_EQ(TextIn(LanguageAt(1), c.id), c.indonesian) << c.id;
    }
}

TEST(LangTables, ApplyLanguageRefillsEveryLoadedText) {
    ApplyLanguage(1);
    EXPECT_EQ(ActiveLanguageIndex(), 1);
    for (size_t i = 0; i < LanguageAt(1).ItemCount; ++i) {
        const TLangItem& item = LanguageAt(1).Items[i];
        EXPECT_EQ(LangText(item.ID), item.Text) << item.ID;
    }
    ApplyLanguage(0);
    // A text left over from language 1 would show here wherever the two languages differ.
    for (const TTextCase& c : kTextCases) EXPECT_EQ(LangText(c.id), c.english) << c.id;
    // Applying the active language again changes nothing.
    ApplyLanguage(0);
    EXPECT_EQ(LangText(40001), "&Open...\tCtrl+O");
}

TEST(LangTables, OutOfRangeLanguageIndexIsLimited) {
    const struct {
        int index;
        // The limited indexes run 1, 0, 1, 0, so each step after the first has to switch the
        // language and cannot pass on what the step before loaded.
        int expected;
    } cases[] = {{7, 1}, {-3, 0}, {1, 1}, {0, 0}};
    for (auto c : cases) {
        ApplyLanguage(c.index);
        EXPECT_EQ(ActiveLanguageIndex(), c.expected) << c.index;
        EXPECT_EQ(LangText(40004), c.expected ? "&Keluar\tAlt+F4" : "E&xit\tAlt+F4");
    }
    ApplyLanguage(0);
}

TEST(LangTables, MissingIdReadsEmpty) {
    ApplyLanguage(1);
    // 40014, 40224 and 10002 lie inside listed ranges but have no item; 0, -1 and 99999 lie
    // outside all of them.
    for (int32_t missing : {0, -1, 40014, 40224, 10002, 99999}) {
        EXPECT_EQ(LookupLangText(missing), "") << missing;
        EXPECT_EQ(LangText(missing), "") << missing;
    }
    // An ID present in both tables with different texts shows that the lookup follows the active
    // language.
    EXPECT_EQ(LookupLangText(40039), "Indonesia");
    ApplyLanguage(0);
    EXPECT_EQ(LookupLangText(40039), "Indonesian");
}
