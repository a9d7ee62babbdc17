// The recent-files list: order, capacity, the stored section and the shared-instance write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recent/MRUList.h"
#include "settings/IniFile.h"
#include "settings_test_support.h"

namespace {

using Paths = std::vector<std::string>;

class MRUListTest : public TSettingsWorld {
protected:
    // A list loaded from a section holding paths in order.
    TMRUList ListOf(const Paths& paths, int capacity) {
        // Keys are numbered from 0 in the given order: {"A", "B"} gives File0=A and File1=B.
        std::string text = "[Recently Viewed Files]\r\n";
        for (size_t i = 0; i < paths.size(); ++i) text += "File" + std::to_string(i) + "=" + paths[i] + "\r\n";
        GivenSettingsFile(text);
        TMRUList list(ini_, capacity);
        // Loaded here so that the contents come from this text even if a later call rewrites the
        // settings file.
        list.EnsureLoaded();
        return list;
    }
};

TEST_F(MRUListTest, AddingMovesToTheFrontAndTrimsTheOldest) {
    // Before is what the file holds, not what the capacity allows. A duplicate is matched without
    // regard to case, and the newly added spelling replaces the old one.
    struct TCase {
        const char* What;
        Paths Before;
        int Capacity;
        std::string Added;
        Paths After;
    } cases[] = {
            {"new path", {"A", "B"}, 99, "C", {"C", "A", "B"}},
            {"capacity 3", {"A", "B", "C"}, 3, "D", {"D", "A", "B"}},
            {"case-only duplicate at 5",
             {"a", "b", "c", "d", "e", "C:\\Docs\\X.nfo", "g"},
             99,
             "c:\\docs\\x.NFO",
             {"c:\\docs\\x.NFO", "a", "b", "c", "d", "e", "g"}},
            {"present at the end of a full list", {"A", "B", "C"}, 3, "c", {"c", "A", "B"}},
            {"loaded beyond a lowered capacity", {"A", "B", "C", "D", "E"}, 2, "F", {"F", "A"}},
            {"capacity 0", {"A", "B"}, 0, "C", {}},
            {"capacity 0, empty", {}, 0, "C", {}},
    };
    for (const TCase& c : cases) {
        TMRUList list = ListOf(c.Before, c.Capacity);
        // Loading does not trim: with capacity 2 all five entries are still there, and only
        // AddFile cuts them down to F and A.
        EXPECT_EQ(list.Items(), c.Before) << c.What << ": loading keeps every entry";
        list.AddFile(c.Added);
        EXPECT_EQ(list.Items(), c.After) << c.What;
    }
}

TEST_F(MRUListTest, RemovalsKeepTheOrderAndTrimToTheCapacity) {
    std::string here = folder_.File("here.nfo");
    std::string gone = folder_.File("gone.nfo");
    WriteWholeFile(here, "x");
    TMRUList list = ListOf({"A", "B", "C", "D", "E"}, 3);
    // Five entries were loaded over a capacity of 3. Removing A leaves B, C, D, E, and the trim
    // that follows drops E.
    list.RemoveAt(0);
    EXPECT_EQ(list.Items(), (Paths{"B", "C", "D"}));
    // Indexes outside the list, here -1 and 3 with three entries, remove nothing.
    list.RemoveAt(-1);
    list.RemoveAt(3);
    EXPECT_EQ(list.Items(), (Paths{"B", "C", "D"}));
    list.RemoveAt(2);
    EXPECT_EQ(list.Items(), (Paths{"B", "C"}));

    // Neither gone nor gone + "2" is ever written to disk. The existing file is listed twice and
    // stays twice, as neither loading nor RemoveMissing merges duplicates.
    TMRUList files = ListOf({gone, here, gone + "2", here}, 99);
    files.RemoveMissing();
    EXPECT_EQ(files.Items(), (Paths{here, here}));
    files.Clear();
    EXPECT_TRUE(files.Items().empty());
    files.AddFile("Z");
    EXPECT_EQ(files.Items(), (Paths{"Z"}));  // still loaded: the section is not read again
}

TEST_F(MRUListTest, LoweringTheCapacityLeavesTheListUntilTheNextChange) {
    TMRUList list = ListOf({"A", "B", "C", "D"}, 99);
    list.SetCapacity(2);
    EXPECT_EQ(list.Items().size(), 4u);
    // The index removes nothing, yet the call still trims to the capacity set above.
    list.RemoveAt(-1);
    EXPECT_EQ(list.Items(), (Paths{"A", "B"}));
}

TEST_F(MRUListTest, TwelveEntriesLoadInNumericOrderAndWriteByNumber) {
    // The keys are out of numeric order and in mixed case. A key with no number or a bad one, and
    // File12 with its empty value, give no entry, which leaves p0 to p11.
    GivenSettingsFile(
            "[Recently Viewed Files]\r\n"
            "File0=p0\r\nFile1=p1\r\nFile10=p10\r\nFile11=p11\r\nFile2=p2\r\nFile3=p3\r\nFILE4=p4\r\n"
            "Other=not a file entry\r\nFile=no number\r\nFile5x=bad number\r\n"
            "File5=p5\r\nFile6=p6\r\nFile7=p7\r\nfile8=p8\r\nFile9=p9\r\nFile12=\r\n");
    TMRUList list(ini_);
    const Paths& items = list.Items();
    ASSERT_EQ(items.size(), 12u);
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i], "p" + std::to_string(i));

    // Every old entry moves up one number, so p0 is written as File1 and p11 as File12.
    list.AddFile("new");
    list.SaveAndReload();
    EXPECT_EQ(list.Items().front(), "new");
    EXPECT_EQ(list.Items().size(), 13u);
    // Keys are written in text order, so File10 stands before File2 although the list itself runs
    // by number. The lines that were not file entries are gone from the section.
    EXPECT_EQ(ReadWholeFile(ini_),
              "[Recently Viewed Files]\r\n"
              "File0=new\r\nFile1=p0\r\nFile10=p9\r\nFile11=p10\r\nFile12=p11\r\nFile2=p1\r\nFile3=p2\r\n"
              "File4=p3\r\nFile5=p4\r\nFile6=p5\r\nFile7=p6\r\nFile8=p7\r\nFile9=p8\r\n\r\n");
}

TEST_F(MRUListTest, SaveIfSharedWritesAtOnceOnlyWhenWindowsAreNotReused) {
    for (bool reuse : {true, false}) {
        const std::string original = std::string("[General Settings]\r\nReuseWindow=") + (reuse ? "1" : "0") +
                                     "\r\n[Recently Viewed Files]\r\nFile0=old\r\n";
        GivenSettingsFile(original);
        // Set to the opposite of the file, so the check after SaveIfShared passes only if the
        // setting was read from the file again.
        g_Settings.ReuseWindow = !reuse;
        TMRUList list(ini_);
        list.AddFile("opened");
        SaveIfShared(list);
        EXPECT_EQ(g_Settings.ReuseWindow, reuse);
        if (reuse) {
            // With windows reused the file must stay identical to the byte, even without the blank
            // lines that a write adds after each section.
            EXPECT_EQ(ReadWholeFile(ini_), original);
        } else {
            EXPECT_EQ(ReadWholeFile(ini_),
                      "[General Settings]\r\nReuseWindow=0\r\n\r\n"
                      "[Recently Viewed Files]\r\nFile0=opened\r\nFile1=old\r\n\r\n");
        }
        // The new entry is in the list in memory either way; only the moment of writing differs.
        EXPECT_EQ(list.Items(), (Paths{"opened", "old"}));
    }
}

TEST_F(MRUListTest, EmptyListEmptiesTheSection) {
    TMRUList list = ListOf({"A", "B"}, 99);
    list.Clear();
    // Reloading shows that the removal reached the file; otherwise A and B would come back.
    list.SaveAndReload();
    EXPECT_TRUE(list.Items().empty());
    // A section without entries loses its header too, and as the file held nothing else, it ends
    // up empty.
    EXPECT_EQ(ReadWholeFile(ini_), "");
}

}  // namespace
