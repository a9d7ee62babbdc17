/*
 * Checks the rules behind the file dialogs (filters, proposed names, filter indexes, start
 * folders) and the window title as plain functions, with no dialog opened. Most tests walk a local
 * table of cases and stream the case into the failure message. The folder tests get their
 * knowledge of existing folders through a predicate, so the results do not depend on the disk.
 * Only the title test changes shared state, the current language, and it sets language 0 again at
 * its end.
 */
#include "app/WindowTitle.h"
#include "common/FileDialogRules.h"
#include "language/LangTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using TEntries = std::vector<std::pair<std::string, std::string>>;

// The trailing space belongs to the prefix, because the proposed name follows it directly. Only
// kinds 7 and 8 show it in the results below.
const std::string kPrefix = "Shortcut to ";

// The set is captured by value, so the predicate stays usable after the argument is gone. Matching
// is exact, so a case must spell a folder just as it is listed here, without a trailing backslash.
TIsDirectory DirectoriesAre(std::set<std::string> folders) {
    return [folders](const std::string& path) { return folders.count(path) != 0; };
}

}  // namespace

// Kinds 7 and 8 give one filter with a fixed extension, .lnk or .url, whatever the source is. The
// other kinds tested take the extension after the last dot of the file name and add All Files:
// pack.tar.gz gives ".gz". Without an extension the pattern becomes "*" and the default extension
// is empty.
TEST(FileDialogFilters, FixedDialogs) {
    const struct {
        const char* what;
        TDialogFilter filter;
        TEntries entries;
        const char* extension;
    } cases[] = {
            {"document Open",
             DocumentOpenFilter(),
             {{"All Supported Files (*.nfo,*.diz,*.asc)", "*.nfo;*.diz;*.asc"},
              {"Text Files (*.txt)", "*.txt"},
              {"All Files (*.*)", "*.*"}},
             ".nfo"},
            {"export Save",
             ExportSaveFilter(),
             {{"Text Files (*.txt)", "*.txt"}, {"Info Files (*.nfo)", "*.nfo;*.diz;*.asc"}, {"All Files (*.*)", "*.*"}},
             ".txt"},
            {"file shortcut",
             CopySaveFilter("C:\\art\\readme.nfo", 7),
             {{"Shortcut Default Extension (*.lnk)", "*.lnk"}},
             ".lnk"},
            {"internet shortcut",
             CopySaveFilter("http://www.quartzloom.org/news.html", 8),
             {{"Shortcut Default Extension (*.url)", "*.url"}},
             ".url"},
            {"copy of readme.nfo",
             CopySaveFilter("C:\\art\\readme.nfo", 0),
             {{"Default Extension (*.nfo)", "*.nfo"}, {"All Files (*.*)", "*.*"}},
             ".nfo"},
            {"move of a .tar.gz",
             CopySaveFilter("D:\\dl\\pack.tar.gz", 3),
             {{"Default Extension (*.gz)", "*.gz"}, {"All Files (*.*)", "*.*"}},
             ".gz"},
            {"copy of a file without extension",
             CopySaveFilter("C:\\art\\README", 1),
             {{"Default Extension (*)", "*"}, {"All Files (*.*)", "*.*"}},
             ""},
            {"a dot in a folder is no extension",
             CopySaveFilter("C:\\my.art\\README", 1),
             {{"Default Extension (*)", "*"}, {"All Files (*.*)", "*.*"}},
             ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.filter.entries, c.entries) << c.what;
        EXPECT_EQ(c.filter.defaultExtension, c.extension) << c.what;
        // Count is the number of label and pattern pairs, not of single strings.
        EXPECT_EQ(c.filter.Count(), static_cast<int>(c.entries.size())) << c.what;
    }
}

TEST(FileDialogFilters, PlatformTextEndsEveryPartWithZero) {
    const std::string text = CopySaveFilter("C:\\art\\readme.nfo", 0).PlatformText();
    const char raw[] = "Default Extension (*.nfo)\0*.nfo\0All Files (*.*)\0*.*\0";  // + the literal's zero
    // The length is passed explicitly because a string built from the pointer alone would stop at
    // the first zero. The literal's own terminator serves as the extra zero that closes the whole
    // list.
    const std::string expected(raw, sizeof(raw));
    EXPECT_EQ(text, expected);
    EXPECT_EQ(TDialogFilter{}.PlatformText(), std::string(1, '\0'));
}

// Kinds 0, 2 and 7 drop only the last extension, so pack.tar.gz becomes pack.tar. Kind 8 keeps the
// extension but turns dots into underscores, and takes the last part of the address that is not
// empty: with nothing after the closing slash, the host is used.
TEST(FileDialogNames, ProposedNames) {
    const struct {
        const char* source;
        int kind;
        const char* expected;
    } cases[] = {
            {"C:\\art\\readme.nfo", 0, "readme"},
            {"C:\\art\\readme.nfo", 2, "readme"},
            {"C:\\art\\readme.nfo", 7, "Shortcut to readme"},
            {"C:\\art\\pack.tar.gz", 7, "Shortcut to pack.tar"},
            {"http://www.quartzloom.org", 8, "Shortcut to www_quartzloom_org"},
            {"http://www.quartzloom.org/news/index.html", 8, "Shortcut to index_html"},
            {"http://www.quartzloom.org/", 8, "Shortcut to www_quartzloom_org"},
            {"ftp://files.quartzloom.org/art/pack.v2.zip", 8, "Shortcut to pack_v2_zip"},
            {"readme", 0, "readme"},
            {"C:\\", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProposedCopyName(c.source, c.kind, kPrefix), c.expected) << c.source << " kind " << c.kind;
}

TEST(FileDialogNames, CopyDialogForReadmeNfo) {
    // The name field shows "readme"; the dialog appends ".nfo" and offers two filters.
    const TDialogFilter filter = CopySaveFilter("C:\\art\\readme.nfo", 0);
    // The name must come without its extension, otherwise the appended default would give
    // readme.nfo.nfo.
    EXPECT_EQ(ProposedCopyName("C:\\art\\readme.nfo", 0, kPrefix), "readme");
    EXPECT_EQ(filter.defaultExtension, ".nfo");
    EXPECT_EQ(filter.Count(), 2);
}

TEST(FileDialogNames, ExportName) {
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
            {"C:\\art\\readme.nfo", "readme_Info"},
            {"C:\\art\\group.release.diz", "group.release_Info"},
            {"C:\\art\\NOEXT", "NOEXT_Info"},
            {"", "_Info"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProposedExportName(c.path), c.expected) << c.path;
}

// Filter indexes count from 1. A remembered index outside 1 to 3 falls back to 1.
TEST(FileDialogIndexes, RememberedAndChosen) {
    const struct {
        int remembered;
        int expected;
    } remembered[] = {{1, 1}, {2, 2}, {3, 3}, {0, 1}, {4, 1}, {-2, 1}};
    for (const auto& c : remembered) EXPECT_EQ(FirstRememberedFilter(c.remembered), c.expected) << c.remembered;

    // A chosen index is kept when it lies in lowest to count. Anything else gives 1, not the
    // nearest limit: 1 in the range 2..3 stays 1, and 3 in 1..2 also becomes 1.
    const struct {
        int chosen, lowest, count, expected;
    } chosen[] = {{1, 1, 2, 1}, {2, 1, 2, 2}, {3, 1, 2, 1}, {0, 1, 2, 1}, {2, 2, 3, 2}, {1, 2, 3, 1}, {3, 2, 3, 3}};
    for (const auto& c : chosen)
        EXPECT_EQ(FirstChosenFilter(c.chosen, c.lowest, c.count), c.expected)
                << c.chosen << " in " << c.lowest << ".." << c.count;
}

// An existing given folder wins over the document's. The document's folder steps in only when a
// folder was given but is gone; an empty given folder yields an empty result even with a document
// open.
TEST(FileDialogFolders, OpenStartFolder) {
    const TIsDirectory dirs = DirectoriesAre({"C:\\art", "C:\\docs"});
    const struct {
        const char* given;
        const char* document;
        const char* expected;
    } cases[] = {
            {"C:\\art", "", "C:\\art"},
            {"C:\\art", "C:\\docs\\a.nfo", "C:\\art"},
            {"C:\\gone", "C:\\docs\\a.nfo", "C:\\docs"},
            {"C:\\gone", "", ""},
            {"", "C:\\docs\\a.nfo", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenDialogStartFolder(c.given, c.document, dirs), c.expected) << c.given << " / " << c.document;
}

// A missing and an empty folder both lead to the second argument. C:\prog is not in the set, so
// the fallback is returned without having to exist.
TEST(FileDialogFolders, SaveStartFolder) {
    const TIsDirectory dirs = DirectoriesAre({"C:\\out"});
    EXPECT_EQ(SaveDialogStartFolder("C:\\out", "C:\\prog", dirs), "C:\\out");
    EXPECT_EQ(SaveDialogStartFolder("C:\\gone", "C:\\prog", dirs), "C:\\prog");
    EXPECT_EQ(SaveDialogStartFolder("", "C:\\prog", dirs), "C:\\prog");
}

// The title is "* " for a changed text, the name, a space and text 10004 for a read-only file,
// then " - QUARTZLOOM". An empty name is replaced by a text of the current language.
TEST(WindowTitle, Rules) {
    const struct {
        int language;
        bool readOnly, changed;
        const char* name;
        const char* expected;
    } cases[] = {
            {0, false, false, "", "Empty document - QUARTZLOOM"},
            {1, false, false, "", "Dokumen baru - QUARTZLOOM"},
            {0, false, false, "readme.nfo", "readme.nfo - QUARTZLOOM"},
            // A read-only file: its name, a space and text 10004 (itself a space).
            {0, true, false, "readme.nfo", "readme.nfo   - QUARTZLOOM"},
            {0, false, true, "readme.nfo", "* readme.nfo - QUARTZLOOM"},
            {1, true, true, "readme.nfo", "* readme.nfo   - QUARTZLOOM"},
            {0, false, false, "C:\\", "C:\\ - QUARTZLOOM"},
    };
    for (const auto& c : cases) {
        // The title function takes no language argument, so the language must be set before each
        // call.
        ApplyLanguage(c.language);
        EXPECT_EQ(ComposeWindowTitle(c.readOnly, c.changed, c.name), c.expected) << c.name;
    }
    ApplyLanguage(0);
}
