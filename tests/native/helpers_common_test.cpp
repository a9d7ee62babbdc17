/*
 * Checks small shared helpers: dialog placement, code pages of character sets, number and text
 * conversions, and path operations. Where a helper goes through a table of platform functions, a
 * test can put its own functions in that table and so choose the answers, including failures. The
 * tables are shared by the whole process, so TPlatformSwap puts the old one back when the test
 * ends. Tests without a swap run against whatever table is in place.
 */
#include "common/GenHelper.h"
#include "common/PathOps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// TRect holds edges, while the cases are easier to read as position and size, so right and bottom
// are computed here.
TRect Rect(int left, int top, int width, int height) { return TRect{left, top, left + width, top + height}; }

// Swaps a platform table for the duration of a test.
template <typename T>
class TPlatformSwap {
public:
    // The slot must be the live table itself, not a copy, or the code under test would not see the
    // change. The replacement is copied, so it need not outlive this call.
    TPlatformSwap(T& slot, const T& replacement) : slot_(slot), saved_(slot) { slot_ = replacement; }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT.
    ~TPlatformSwap() { slot_ = saved_; }

private:
    T& slot_;
    T saved_;
};

}  // namespace

// A dialog is centred in a direction only if the owner has more than 20 to spare there. Otherwise
// it is set off from the owner's corner by 70 across or 60 down: an owner at 100 that is 30
// narrower gives x = 170. Half units go to the even neighbour, so a spare of 23 gives 12.
TEST(CenterOverOwner, PositionRules) {
    const TRect screen = Rect(0, 0, 1024, 768);
    // The position is then kept inside the work area: x = 1000 for a dialog 200 wide on a screen
    // of 1024 becomes 824. If the dialog is larger than the area, the left and top edges win, so
    // its upper left corner stays visible.
    const struct {
        const char* what;
        TRect dialog, owner, work;
        int x, y;
    } cases[] = {
            {"centred both ways", Rect(0, 0, 200, 100), Rect(100, 100, 400, 300), screen, 200, 200},
            {"30 wider than the owner", Rect(0, 0, 330, 100), Rect(100, 50, 300, 300), screen, 170, 150},
            {"spare of exactly 20", Rect(0, 0, 200, 80), Rect(10, 10, 220, 100), screen, 80, 70},
            {"spare 21: 10.5 to even 10", Rect(0, 0, 200, 100), Rect(0, 0, 221, 300), screen, 10, 100},
            {"spare 23: 11.5 to even 12", Rect(0, 0, 200, 100), Rect(0, 0, 223, 300), screen, 12, 100},
            {"spare 25: 12.5 to even 12", Rect(0, 0, 200, 100), Rect(0, 0, 225, 300), screen, 12, 100},
            {"beyond the bottom right", Rect(0, 0, 200, 100), Rect(900, 600, 400, 300), screen, 824, 668},
            {"beyond the top left", Rect(0, 0, 200, 100), Rect(-500, -300, 400, 300), screen, 0, 0},
            {"30 wider, near the right edge", Rect(0, 0, 330, 100), Rect(900, 0, 300, 300), screen, 694, 100},
            {"work area beside a left taskbar", Rect(0, 0, 200, 100), Rect(-100, 0, 300, 300), Rect(60, 0, 964, 768),
             60, 100},
            {"dialog larger than the work area", Rect(0, 0, 1200, 900), Rect(0, 0, 400, 300), screen, 0, 0},
    };
    for (const auto& c : cases) {
        TPoint p = CenterPosition(c.dialog, c.owner, c.work);
        EXPECT_EQ(p.x, c.x) << c.what;
        EXPECT_EQ(p.y, c.y) << c.what;
    }
}

TEST(CodePageOfCharset, PlatformAnswersAndFallbacks) {
    // The functions are, in order: code page of a character set, the ANSI code page, whether a
    // page is valid, and whether it can be described.
    TCodePagePlatform fake = {
            [](int charset, unsigned* cp) {
                // Returns without writing the output, so the code under test may not use that
                // value after a failure.
                if (charset == 1) return false;  // no code page of its own
                *cp = charset == 2 ? 42u : charset == 7 ? 777u : 1251u;
                return true;
            },
            []() { return 1252u; },
            [](unsigned cp) { return cp == 1251 || cp == 1252; },
            [](unsigned cp) { return cp == 777; },
    };
    TPlatformSwap<TCodePagePlatform> swap(CodePagePlatform(), fake);
    EXPECT_EQ(CodePageOfCharset(204), 1251u);
    EXPECT_EQ(CodePageOfCharset(1), 1252u);  // the ANSI code page stands in
    EXPECT_EQ(CodePageOfCharset(2), 0u);     // neither valid nor described
    EXPECT_EQ(CodePageOfCharset(7), 777u);   // described is enough
}

TEST(CodePageOfCharset, NativeTableOfCharacterSets) {
    const struct {
        int charset;
        unsigned codePage;
    } cases[] = {
            {0, 1252}, {1, 1252}, {2, 0}, {128, 932}, {161, 1253}, {204, 1251}, {238, 1250}, {222, 874}, {255, 1252},
    };
    for (auto c : cases) EXPECT_EQ(CodePageOfCharset(c.charset), c.codePage) << c.charset;
}

TEST(GenHelper, LimitsAndTexts) {
    EXPECT_EQ(IntMin(3, -4), -4);
    EXPECT_EQ(IntMax(3, -4), 3);
    EXPECT_EQ(LimitRange(12, 1, 10), 10);
    EXPECT_EQ(LimitRange(-3, 0, 1), 0);
    EXPECT_EQ(LimitRange(7, 0, 1), 1);
    EXPECT_EQ(LimitRange(5, 1, 10), 5);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type.
    EXPECT_EQ(IntToStr(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(PCharToStr(nullptr), "");
    EXPECT_EQ(PCharToStr("abc"), "abc");
}

// The frame's insets and the dialog placement halve a total this way.
TEST(GenHelper, HalvesGoToTheEvenNeighbour) {
    // Plain integer division would fail here: 7 is 3.5 and goes to 4, while 5 is 2.5 and goes to
    // 2. Negative totals follow the same rule, so -3 gives -2.
    const struct {
        int total, half;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 3}, {7, 4}, {-3, -2}};
    for (const auto& c : cases) EXPECT_EQ(HalfRoundedToEven(c.total), c.half) << c.total;
}

TEST(PathOps, FileNamePartFollowsTheLastBackslash) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
            {"C:\\folder\\file.nfo", "file.nfo"},
            {"file.nfo", "file.nfo"},
            {"C:\\folder\\", ""},
            {"", ""},
            {"a/b\\c.diz", "c.diz"},
            {"\\\\server\\share", "share"},
    };
    for (const auto& c : cases) EXPECT_EQ(FileNamePart(c.path), c.name) << c.path;
}

TEST(PathOps, ExpandEnvVarsKeepsThePathWhenTheExpansionIsTooLong) {
    // Static because the lambdas below capture nothing and so cannot reach an ordinary local
    // variable. Each step assigns a new value before it expands again.
    static std::string value;
    TPathPlatform fake = PathPlatform();
    fake.expandEnvironmentStrings = [](const char* src, char* dst, unsigned size) {
        return ExpandByRules(src, dst, size, [](const char* name) -> const char* {
            return std::strcmp(name, "V") == 0 ? value.c_str() : nullptr;
        });
    };
    TPlatformSwap<TPathPlatform> swap(PathPlatform(), fake);

    char path[kPathOpsBufferSize];
    value = "C:\\art";
    std::strcpy(path, "%V%\\x.nfo");
    ExpandEnvVars(path, sizeof path);
    EXPECT_STREQ(path, "C:\\art\\x.nfo");

    value = std::string(306, 'a');  // with "\\x.nfo" 312 characters: too long
    std::strcpy(path, "%V%\\x.nfo");
    ExpandEnvVars(path, sizeof path);
    EXPECT_STREQ(path, "%V%\\x.nfo");

    value = std::string(305, 'a');  // 311 characters: the longest that is taken
    // The path needs no new copy here, since the refused expansion before left %V% in it.
    ExpandEnvVars(path, sizeof path);
    EXPECT_EQ(std::string(path), std::string(305, 'a') + "\\x.nfo");

    value = "abcdefgh";
    // A result under the length limit but too big for the caller's buffer is cut, here to five
    // characters and the zero.
    char small[6] = "%V%";
    ExpandEnvVars(small, sizeof small);
    EXPECT_STREQ(small, "abcde");
}

// An unknown name keeps its percent signs, while a variable that is set but empty disappears. A
// percent sign without a partner is ordinary text.
TEST(PathOps, ExpansionRules) {
    auto lookup = [](const char* name) -> const char* {
        if (std::strcmp(name, "A") == 0) return "x";
        if (std::strcmp(name, "EMPTY") == 0) return "";
        return nullptr;
    };
    const struct {
        const char* source;
        const char* expected;
    } cases[] = {
            {"%A%\\b", "x\\b"},  {"%A%%A%", "xx"}, {"%NOPE%\\%A%", "%NOPE%\\x"}, {"100%", "100%"}, {"%%", "%%"},
            {"a%EMPTY%b", "ab"}, {"%A", "%A"},
    };
    for (auto c : cases) {
        char out[64];
        unsigned needed = ExpandByRules(c.source, out, sizeof out, lookup);
        EXPECT_STREQ(out, c.expected) << c.source;
        EXPECT_EQ(needed, std::strlen(c.expected) + 1) << c.source;
    }
    char tiny[3];
    // The return value is the size needed, not the size written: four times "x" and the zero make
    // 5, although the buffer holds 3.
    EXPECT_EQ(ExpandByRules("%A%%A%%A%%A%", tiny, sizeof tiny, lookup), 5u);
}

// A ".." removes the element before it but never the root, so C:\a\..\..\b ends as C:\b. A final
// "." goes together with its backslash, whereas a backslash that already ended the path stays. In
// a network path the share is removed like any other element.
TEST(PathOps, CanonicalizeRemovesDotElements) {
    const struct {
        const char* source;
        const char* expected;
    } cases[] = {
            {"C:\\a\\.\\b", "C:\\a\\b"},
            {"C:\\a\\b\\..\\c", "C:\\a\\c"},
            {"C:\\a\\..\\..\\b", "C:\\b"},
            {"C:\\a\\..", "C:\\"},
            {"C:\\a\\b\\", "C:\\a\\b\\"},
            {"C:\\a\\.", "C:\\a"},
            {"C:\\", "C:\\"},
            {"\\\\server\\share\\..\\x", "\\\\server\\x"},
            {"\\a\\..\\b", "\\b"},
            {"a\\.\\b", "a\\b"},
    };
    for (auto c : cases) {
        char path[kPathOpsBufferSize];
        std::strcpy(path, c.source);
        CanonicalizePath(path);
        EXPECT_STREQ(path, c.expected) << c.source;
    }
}

TEST(PathOps, FailedPlatformCallsLeaveThePath) {
    // Failure is 0 for the expansion and false for the other two.
    TPathPlatform failing = {
            [](const char*, char*, unsigned) { return 0u; },
            [](char*, const char*) { return false; },
            [](const char*, char*) { return false; },
    };
    TPlatformSwap<TPathPlatform> swap(PathPlatform(), failing);
    // The path holds both a variable and a "..", so a step that changed it despite the failure
    // would show.
    char path[kPathOpsBufferSize] = "%TEMP%\\..\\x";
    ExpandEnvVars(path, sizeof path);
    CanonicalizePath(path);
    NormalizeShellPath(path, path);
    EXPECT_STREQ(path, "%TEMP%\\..\\x");
}

TEST(PathOps, NormalizeShellPathIntoTheSameBuffer) {
    TPathPlatform fake = PathPlatform();
    fake.shellParsePath = [](const char* src, char* dst) {
        // The result is built in a separate string first, because source and destination are the
        // same buffer here.
        std::string s = std::string("C:\\LONGNAME\\") + (std::strchr(src, '\\') + 1);
        std::strcpy(dst, s.c_str());
        return true;
    };
    TPlatformSwap<TPathPlatform> swap(PathPlatform(), fake);
    char path[kPathOpsBufferSize] = "C:\\LONGNA~1\\file.nfo";
    NormalizeShellPath(path, path);
    EXPECT_STREQ(path, "C:\\LONGNAME\\LONGNA~1\\file.nfo");
}
