// Operations on linked files: the shell request or file operation of every code, the
// lists with their double zero, what follows the Save dialog (including the .url file
// byte for byte), and the rules of the shell's own context menu.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ini_test_support.h"
#include "language/LangTables.h"
#include "language/MessageBoxText.h"
#include "viewer/LinkedFileOps.h"

namespace {

// No fake file system in these tests lists this path itself; at most its folder is listed. The
// plans made for it therefore don't depend on the file being found.
const std::string kFile = "C:\\art\\rel\\readme.txt";

// Stands in for the disk with a fixed set of paths. Both questions get the same answer from that
// set, so a path put there counts as an existing folder and everything else as missing, whatever
// the real machine holds.
class TFakeFiles : public TLinkFiles {
public:
    explicit TFakeFiles(std::set<std::string> folders) : folders_(std::move(folders)) {}
    bool ResolveExistingFile(const std::string& path) override { return folders_.count(path) != 0; }
    bool IsFolder(const std::string& path) override { return folders_.count(path) != 0; }

private:
    std::set<std::string> folders_;
};

// Builds the expected list for a file operation: the name, the zero that ends it, and a second
// zero that ends the list. A name of n characters gives n + 2 bytes; the shell reads names until
// it meets the empty one.
std::vector<char> List(const std::string& name) {
    std::vector<char> list(name.begin(), name.end());
    list.push_back('\0');
    list.push_back('\0');
    return list;
}

using TPlan = TLinkFileOperationPlan;

}  // namespace

// Runs codes 0 to 7 through the planner alone. Nothing is executed, because a plan only describes
// what to do; the table holds the expected step for each code and the fields that matter for that
// step.
TEST(LinkedFileOps, EveryCodeUpToTheDialog) {
    TFakeFiles files({"C:\\art\\rel"});
    // The mask expected of each shell request here. The shell finds verbs such as "properties"
    // through the item's context menu handlers, and it does that only when the ID list flag is
    // set.
    const uint32_t verbMask = kSeeMaskInvokeIdList | kSeeMaskNoCloseProcess;
    const struct {
        int code;
        TPlan::TStep step;
        const char* verb;  // ShellExecute: the verb
        // Zero means the row has no file operation to check, as for the shell verbs and for code
        // 7, which ends in a shortcut instead.
        uint32_t func;     // file operation (now or after the dialog)
        // Compared only in rows whose step is the Save dialog; there it equals the code itself.
        // The zeros in the other rows are not checked.
        int dialogKind;
    } cases[] = {
            {0, TPlan::ShellExecute, "properties", 0, 0}, {1, TPlan::ShellExecute, "copy", 0, 0},
            {2, TPlan::SaveDialog, "", kFoCopy, 2},       {3, TPlan::ShellExecute, "cut", 0, 0},
            {4, TPlan::SaveDialog, "", kFoMove, 4},       {5, TPlan::FileOperation, "", kFoDelete, 0},
            {6, TPlan::ShellExecute, "explore", 0, 0},    {7, TPlan::SaveDialog, "", 0, 7},
    };
    for (const auto& c : cases) {
        const TPlan plan = PlanLinkFileOperation(c.code, kFile, true, files);
        EXPECT_EQ(plan.step, c.step) << c.code;
        EXPECT_TRUE(plan.ask) << c.code;
        EXPECT_EQ(plan.path, kFile) << c.code;
        EXPECT_EQ(plan.code, c.code);
        if (c.step == TPlan::ShellExecute) {
            EXPECT_EQ(plan.execute.verb, c.verb) << c.code;
            EXPECT_EQ(plan.execute.mask, verbMask) << c.code;
            EXPECT_EQ(plan.execute.show, kShowNormal) << c.code;
            // Code 6 opens the folder and not the file: the request names no file and the folder
            // goes into the directory, without a trailing backslash. The other verbs do the
            // reverse, with the file set and the directory empty.
            if (c.code == 6) {
                EXPECT_FALSE(plan.execute.hasFile);
                EXPECT_EQ(plan.execute.directory, "C:\\art\\rel");
            } else {
                EXPECT_TRUE(plan.execute.hasFile) << c.code;
                EXPECT_EQ(plan.execute.file, kFile) << c.code;
                EXPECT_EQ(plan.execute.directory, "") << c.code;
            }
        }
        if (c.func != 0) {
            EXPECT_EQ(plan.operation.func, c.func) << c.code;
            EXPECT_EQ(plan.operation.from, List(kFile)) << c.code;
            // The target list stays empty at this stage. For copy and move it is filled from the
            // name chosen in the dialog; a delete has no target.
            EXPECT_TRUE(plan.operation.to.empty()) << c.code;
            EXPECT_EQ(plan.operation.flags, kFofAllowUndo) << "undo allowed: the recycle bin, " << c.code;
        }
        if (c.step == TPlan::SaveDialog) {
            EXPECT_EQ(plan.dialogKind, c.dialogKind) << c.code;
            EXPECT_EQ(plan.dialogSource, kFile) << c.code;
        }
    }
    // The caller's wish to ask first is carried into the plan unchanged, even for a delete.
    EXPECT_FALSE(PlanLinkFileOperation(5, kFile, false, files).ask);
}

TEST(LinkedFileOps, InternetShortcutPlanUsesTheAddress) {
    TFakeFiles files({});
    const struct {
        std::string link, url;
    } cases[] = {
            {"www.example.com", "http://www.example.com"},
            {"http://example.org/a b", "http://example.org/a%20b"},
            {"ftp.example.org", "ftp://ftp.example.org"},
            {"mailto:crew@example.com", "mailto:crew@example.com"},
            {"example.com", ""},
            {"C:\\art\\rel\\readme.txt", ""},
    };
    for (const auto& c : cases) {
        const TPlan plan = PlanLinkFileOperation(8, c.link, false, files);
        // An empty expected address marks a refused link: a bare "example.com" has no prefix to
        // tell the protocol by, and a disk path is no address. The remaining checks would have
        // nothing to look at.
        if (c.url.empty()) {
            EXPECT_EQ(plan.step, TPlan::None) << c.link;
            continue;
        }
        EXPECT_EQ(plan.step, TPlan::SaveDialog) << c.link;
        EXPECT_FALSE(plan.ask);
        EXPECT_EQ(plan.url, c.url);
        EXPECT_EQ(plan.dialogKind, 8);
        // The source keeps the link as typed, without the added protocol or the escaped space;
        // only the url field holds the completed address.
        EXPECT_EQ(plan.dialogSource, c.link) << "the dialog proposes a name from the link as shown";
    }
}

TEST(LinkedFileOps, PathsThatAreNoSingleFileAreRefused) {
    // The drive root is listed so that code 6 can succeed for a file directly in it, while
    // "C:\gone" is left out so that the same code fails there.
    TFakeFiles files({"C:\\art\\rel", "C:\\"});
    // Three characters of drive and backslash plus 516 letters make 519, the longest path
    // accepted. One more letter gives the 520 that is refused.
    const std::string name519 = "C:\\" + std::string(516, 'a');
    const struct {
        const char* what;
        int code;
        std::string path;
        bool runs;
    } cases[] = {
            {"empty", 5, "", false},
            {"a wildcard would delete every match", 5, "C:\\art\\rel\\*.txt", false},
            {"a question mark too", 5, "C:\\art\\rel\\read?e.txt", false},
            {"relative: the current folder's file", 5, "readme.txt", false},
            {"a web address is no file", 5, "www.example.com", false},
            {"a line end", 0, "C:\\art\\rel\\a\nb.txt", false},
            {"519 characters", 5, name519, true},
            {"520 characters", 5, name519 + "a", false},
            {"unknown code", 9, kFile, false},
            {"negative code", -1, kFile, false},
            {"a share", 5, "\\\\srv\\art\\readme.txt", true},
            {"Goto Folder of a file in a removed folder", 6, "C:\\gone\\readme.txt", false},
            {"Goto Folder of a file in a drive's root", 6, "C:\\readme.txt", true},
    };
    for (const auto& c : cases) {
        const TPlan plan = PlanLinkFileOperation(c.code, c.path, true, files);
        // Any step other than None counts as accepted, so this table checks only whether a path
        // passes, not which step it leads to.
        EXPECT_EQ(plan.step != TPlan::None, c.runs) << c.what;
    }
    // The root keeps its backslash, unlike other folders. On Windows "C:" alone means the current
    // directory of that drive, which could be a different folder.
    EXPECT_EQ(PlanLinkFileOperation(6, "C:\\readme.txt", true, files).execute.directory, "C:\\");

    // The list of a 519-character name has its zero and the list's zero: 521 bytes.
    const TPlan longest = PlanLinkFileOperation(5, name519, true, files);
    // Stops the test on a wrong size, since the next two lines read bytes 519 and 520 directly and
    // would run past a shorter list.
    ASSERT_EQ(longest.operation.from.size(), kFileOperationListSize);
    EXPECT_EQ(longest.operation.from[519], '\0');
    EXPECT_EQ(longest.operation.from[520], '\0');
}

// Covers the second stage: a plan that asked for a dialog and the name chosen there become the
// final request. The expected description is English text, so the language is set first.
TEST(LinkedFileOps, AfterTheSaveDialog) {
    ApplyLanguage(kLanguageEnglish);
    // No folder is known here, yet the copy, move and shortcut plans must still complete. The
    // shortcut's working directory is thus cut from the path's text and not looked up.
    TFakeFiles files({});
    TSettings settings;

    const TPlan copy = PlanLinkFileOperation(2, kFile, true, files);
    TLinkFileOperationFinish finish = CompleteLinkFileOperation(copy, "D:\\backup\\readme.txt", settings);
    EXPECT_EQ(finish.step, TLinkFileOperationFinish::FileOperation);
    EXPECT_EQ(finish.operation.func, kFoCopy);
    EXPECT_EQ(finish.operation.from, List(kFile));
    EXPECT_EQ(finish.operation.to, List("D:\\backup\\readme.txt"));
    EXPECT_EQ(finish.operation.flags, kFofAllowUndo);

    const TPlan move = PlanLinkFileOperation(4, kFile, true, files);
    finish = CompleteLinkFileOperation(move, "D:\\moved.txt", settings);
    EXPECT_EQ(finish.operation.func, kFoMove);
    EXPECT_EQ(finish.operation.to, List("D:\\moved.txt"));

    const TPlan shortcut = PlanLinkFileOperation(7, kFile, true, files);
    finish = CompleteLinkFileOperation(shortcut, "D:\\Shortcut to readme.lnk", settings);
    EXPECT_EQ(finish.step, TLinkFileOperationFinish::FileShortcut);
    EXPECT_EQ(finish.shortcutPath, "D:\\Shortcut to readme.lnk");
    EXPECT_EQ(finish.shortcut.Target, kFile);
    EXPECT_EQ(finish.shortcut.WorkingDirectory, "C:\\art\\rel");
    EXPECT_EQ(finish.shortcut.Description, "Shortcut to readme");
    EXPECT_FALSE(finish.shortcut.HasIcon);

    // The chosen name must obey the same rules as a source path. The table points at the plans
    // above, so they have to stay alive while it is used. The "too long" name is 3 + 517 = 520
    // characters.
    const struct {
        const char* what;
        const TPlan* plan;
        std::string chosen;
    } refused[] = {
            {"empty name", &copy, ""},
            {"a wildcard", &copy, "D:\\*.txt"},
            {"a line end", &shortcut, "D:\\a\r\n.lnk"},
            {"too long", &move, "D:\\" + std::string(517, 'm')},
    };
    for (const auto& c : refused)
        EXPECT_EQ(CompleteLinkFileOperation(*c.plan, c.chosen, settings).step, TLinkFileOperationFinish::None)
                << c.what;
    // A delete is complete as planned and never went through a dialog, so a name offered for it
    // must lead to no operation at all.
    const TPlan deleting = PlanLinkFileOperation(5, kFile, true, files);
    EXPECT_EQ(CompleteLinkFileOperation(deleting, "D:\\x.txt", settings).step, TLinkFileOperationFinish::None)
            << "only a dialog's plan takes a chosen name";
}

TEST(LinkedFileOps, InternetShortcutIsWrittenByteForByte) {
    TTempFolder folder;
    TFakeFiles files({});
    TSettings settings;
    // With the icon switched off the file still shows both icon values, but as comment lines
    // starting with a semicolon, as the last two expected lines show.
    settings.InternetSCutUseIcon = false;
    settings.InternetSCutIconFile = "C:\\icons\\web.ico";
    settings.InternetSCutIconIndex = 3;
    const TPlan plan = PlanLinkFileOperation(8, "www.example.com", false, files);
    const std::string path = folder.File("Shortcut to www_example_com.url");
    const TLinkFileOperationFinish finish = CompleteLinkFileOperation(plan, path, settings);
    // Stops here if the step is wrong, so that nothing is written from a request that was never
    // filled in.
    ASSERT_EQ(finish.step, TLinkFileOperationFinish::InternetShortcut);
    EXPECT_EQ(finish.internetShortcut.iconIndex, "3");
    ASSERT_TRUE(WriteLinkInternetShortcut(finish.internetShortcut));
    EXPECT_EQ(ReadWholeFile(path),
              "\r\n"
              "; -------------------------------------------------------\r\n"
              "; Test Comment FavInternetShortcut 0\r\n"
              "; Test Comment FavInternetShortcut 1\r\n"
              "; Test Comment FavInternetShortcut 2\r\n"
              "; Test Comment FavInternetShortcut 3\r\n"
              "; -------------------------------------------------------\r\n"
              "\r\n"
              "[DEFAULT]\r\n"
              "BASEURL=http://www.example.com\r\n"
              "\r\n"
              "[InternetShortcut]\r\n"
              "URL=http://www.example.com\r\n"
              "; IconIndex=3\r\n"
              "; IconFile=\"C:\\icons\\web.ico\"\r\n");
    // A request with nothing filled in must report failure.
    EXPECT_FALSE(WriteLinkInternetShortcut({}));
}

TEST(LinkedFileOps, ShellContextMenuRules) {
    // The fallback position, used only when both coordinates are -1, which is how Windows reports
    // a context menu opened from the keyboard. A single -1 is a real screen position, possible
    // with several monitors, and must pass through.
    const TPoint origin{120, 340};
    const struct {
        int x, y, px, py;
    } points[] = {{-1, -1, 120, 340}, {-1, 5, -1, 5}, {5, -1, 5, -1}, {0, 0, 0, 0}, {800, 600, 800, 600}};
    for (const auto& c : points) {
        const TPoint p = ShellMenuPoint(c.x, c.y, origin);
        EXPECT_EQ(p.x, c.px);
        EXPECT_EQ(p.y, c.py);
    }

    // Menu ids start at 1 because 0 means that nothing was chosen, while the shell counts its
    // commands from 0. So id 1 gives offset 0 and 32767 gives 32766; ids outside 1 to 32767 give
    // no offset.
    const struct {
        int chosen, offset;  // -1: nothing is invoked
    } commands[] = {{0, -1}, {1, 0}, {2, 1}, {32767, 32766}, {32768, -1}, {-1, -1}, {65535, -1}};
    for (const auto& c : commands) {
        const std::optional<int> offset = ShellMenuCommandOffset(c.chosen);
        EXPECT_EQ(offset.has_value(), c.offset >= 0) << c.chosen;
        // The offset is read only when there is one, since dereferencing an empty optional is
        // undefined behaviour.
        if (offset) EXPECT_EQ(*offset, c.offset) << c.chosen;
    }

    // Draw and measure messages are forwarded only with a wParam of zero, which is how Windows
    // marks them as coming from a menu; otherwise it holds a control's id. The popup and menu
    // character messages are forwarded even with a nonzero wParam.
    const struct {
        unsigned message;
        uintptr_t wParam;
        bool forwarded;
    } messages[] = {
            {kWmInitMenuPopup, 0x1234, true},
            {kWmMenuChar, 0x10061, true},
            {kWmDrawItem, 0, true},
            {kWmDrawItem, 64259, false},
            {kWmMeasureItem, 0, true},
            {kWmMeasureItem, 7, false},
            {0x0111, 0, false},
            {0x011F, 0, false},
            {0x0000, 0, false},
    };
    for (const auto& c : messages)
        EXPECT_EQ(IsShellMenuMessage(c.message, c.wParam), c.forwarded) << std::hex << c.message << " " << c.wParam;
}

namespace {

// Notes each shortcut as one line of text and creates no file. It writes into a log owned by
// someone else, so that shortcuts appear in sequence with the host's other calls; that log must
// outlive it.
class TRecordingLinks : public TShellLinks {
public:
    explicit TRecordingLinks(std::vector<std::string>& log) : log_(log) {}
    bool Save(const TShellLinkData& link, const std::string& path) override {
        log_.push_back("shortcut " + path + " -> " + link.Target + " in " + link.WorkingDirectory + " \"" +
                       link.Description + "\"");
        return true;
    }
    bool LoadTarget(const std::string&, size_t, std::string&) override { return false; }
    bool DeleteLinkFile(const std::string&) override { return false; }

private:
    std::vector<std::string>& log_;
};

// Makes a list readable in a log by showing each zero as a bar. A correct list for "D:\x.txt"
// reads "D:\x.txt||", so a missing final zero is visible, and an empty list gives an empty text.
std::string ListText(const std::vector<char>& list) {
    std::string text;
    for (char c : list) text += c == '\0' ? std::string("|") : std::string(1, c);
    return text;
}

// Plays the user and the shell: it gives a fixed answer to each question, returns a fixed name
// from the dialog, and logs each request in the order it arrives without carrying it out.
class TRecordingFileHost : public TLinkFileHost {
public:
    TRecordingFileHost(int answer, std::string chosen) : answer_(answer), chosen_(std::move(chosen)) {}
    int ShowMessage(const TLinkMessage& m) override {
        log.push_back("message " + std::to_string(m.kind) + " " + std::to_string(m.textId) + " " + m.argument);
        return answer_;
    }
    void ShellExecute(const TShellExecuteRequest& r) override {
        log.push_back("execute " + r.verb + " " + (r.hasFile ? r.file : "(no file)") + " in " + r.directory);
    }
    void FileOperation(const TFileOperationRequest& r) override {
        log.push_back("operation " + std::to_string(r.func) + " " + ListText(r.from) + " to " + ListText(r.to));
    }
    bool SaveDialog(int kind, const std::string& source, std::string& chosen) override {
        log.push_back("dialog " + std::to_string(kind) + " " + source);
        chosen = chosen_;
        // An empty name stands for a cancelled dialog, so a test can't use this host to confirm
        // the dialog with an empty name.
        return !chosen_.empty();
    }
    TShellLinks& ShellLinks() override { return links_; }
    // Declared before links_, which keeps a reference to it, so the log is constructed first and
    // destroyed last.
    std::vector<std::string> log;

private:
    int answer_;
    std::string chosen_;
    TRecordingLinks links_{log};
};

}  // namespace

// Checks the whole run from question to final operation. Each expected log lists the calls in
// order: the question, then the dialog if there is one, then the operation. A No or a cancelled
// dialog ends the log at that point.
TEST(LinkedFileOps, OperationsAreCarriedOutInOrder) {
    ApplyLanguage(kLanguageEnglish);
    TFakeFiles files({"C:\\art\\rel"});
    // With this warning off, no question may appear even though the caller asks for one. The row
    // using it answers No, so the copy can only go ahead if the answer was never requested.
    TSettings noWarn;
    noWarn.WarnExecFile = false;
    const std::string ask = "message 2 10029 " + kFile;
    // The source list as the log shows it, the two bars being its two zeros.
    const std::string from = kFile + "||";
    using TLog = std::vector<std::string>;
    const struct {
        const char* what;
        int code;
        std::string path;
        bool ask;
        TSettings settings;
        int answer;
        // The shortcut row picks "D:\s.lnk" yet expects the description "Shortcut to readme",
        // which shows that the description comes from the linked file's name and not from the
        // chosen one.
        std::string chosen;  // "" cancels the dialog
        TLog log;
    } cases[] = {
            {"Properties", 0, kFile, true, TSettings{}, kButtonYes, "", {ask, "execute properties " + kFile + " in "}},
            {"Properties answered No", 0, kFile, true, TSettings{}, kButtonNo, "", {ask}},
            {"Delete answered No", 5, kFile, true, TSettings{}, kButtonNo, "", {ask}},
            {"Goto Folder answered No", 6, kFile, true, TSettings{}, kButtonNo, "", {ask}},
            {"Delete", 5, kFile, true, TSettings{}, kButtonYes, "", {ask, "operation 3 " + from + " to "}},
            {"Goto Folder",
             6,
             kFile,
             true,
             TSettings{},
             kButtonYes,
             "",
             {ask, "execute explore (no file) in C:\\art\\rel"}},
            {"Copy without the warning", 1, kFile, true, noWarn, kButtonNo, "", {"execute copy " + kFile + " in "}},
            {"Copy File to...",
             2,
             kFile,
             true,
             TSettings{},
             kButtonYes,
             "D:\\x.txt",
             {ask, "dialog 2 " + kFile, "operation 2 " + from + " to D:\\x.txt||"}},
            {"Move File to... cancelled", 4, kFile, true, TSettings{}, kButtonYes, "", {ask, "dialog 4 " + kFile}},
            {"Copy Shortcut to...",
             7,
             kFile,
             true,
             TSettings{},
             kButtonYes,
             "D:\\s.lnk",
             {ask, "dialog 7 " + kFile, "shortcut D:\\s.lnk -> " + kFile + " in C:\\art\\rel \"Shortcut to readme\""}},
            {"internet shortcut cancelled asks nothing",
             8,
             "www.example.com",
             false,
             TSettings{},
             kButtonNo,
             "",
             {"dialog 8 www.example.com"}},
            {"a wildcard path asks nothing and does nothing", 5, "C:\\art\\*.*", true, TSettings{}, kButtonYes, "", {}},
    };
    for (const auto& c : cases) {
        TRecordingFileHost host(c.answer, c.chosen);
        CarryOutLinkFileOperation(c.code, c.path, c.ask, c.settings, files, host);
        // Compares the complete log, so an extra call fails the row just as a missing or misplaced
        // one does.
        EXPECT_EQ(host.log, c.log) << c.what;
    }
}

// Here the real file is written, to a temporary folder. The prepared answer is No, which must not
// matter because the caller doesn't ask for a question.
TEST(LinkedFileOps, InternetShortcutIsWrittenAfterTheDialog) {
    TTempFolder folder;
    TFakeFiles files({});
    const std::string path = folder.File("site.url");
    TRecordingFileHost host(kButtonNo, path);
    CarryOutLinkFileOperation(8, "ftp.example.org", false, TSettings{}, files, host);
    // The dialog is the only call the host sees: the .url file is written directly, not through
    // the host's file operation or its shell links.
    EXPECT_EQ(host.log, std::vector<std::string>{"dialog 8 ftp.example.org"});
    const std::string text = ReadWholeFile(path);
    EXPECT_NE(text.find("\r\nBASEURL=ftp://ftp.example.org\r\n"), std::string::npos) << text;
    // The leading line break matters: "BASEURL=" ends in "URL=", so without it this search would
    // be satisfied by the line checked above.
    EXPECT_NE(text.find("\r\nURL=ftp://ftp.example.org\r\n"), std::string::npos) << text;
}
