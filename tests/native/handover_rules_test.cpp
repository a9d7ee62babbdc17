// Which window takes a second start's file, how the sender makes its path absolute, and
// what the receiver accepts from a copy-data block and from a drop.
#include "app/HandOverRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The class name must match as a whole, ignoring case, so QUARTZLOOM2 and QUARTZLOO are passed
// over. The first enabled match wins at once; disabled ones count only if no enabled one exists,
// and then the last is taken: 4 and 6 disabled give 6. As a result 0 means no window, as the
// excluded handle it excludes nothing.
TEST(FindRunningInstance, FirstEnabledMatchElseLastDisabled) {
    const struct {
        const char* what;
        std::vector<TTopWindow> windows;
        uintptr_t excluded;
        uintptr_t expected;
    } rows[] = {
            {"none", {}, 0, 0},
            {"other classes only",
             {{1, "Shell_TrayWnd", true}, {2, "QUARTZLOOM2", true}, {3, "QUARTZLOO", true}},
             0,
             0},
            {"class name in any case", {{1, "Notepad", true}, {2, "quartzLoom", true}}, 0, 2},
            {"first enabled wins", {{4, "QUARTZLOOM", true}, {5, "QUARTZLOOM", true}}, 0, 4},
            {"enabled after disabled",
             {{4, "QUARTZLOOM", false}, {5, "QUARTZLOOM", true}, {6, "QUARTZLOOM", false}},
             0,
             5},
            {"only disabled: the last", {{4, "QUARTZLOOM", false}, {7, "x", true}, {6, "QUARTZLOOM", false}}, 0, 6},
            {"own window skipped", {{4, "QUARTZLOOM", true}, {5, "QUARTZLOOM", false}}, 4, 5},
            {"own window alone", {{4, "QUARTZLOOM", true}}, 4, 0},
            {"exclusion off", {{4, "QUARTZLOOM", true}}, 0, 4},
    };
    for (const auto& row : rows) EXPECT_EQ(FindRunningInstance(row.windows, row.excluded), row.expected) << row.what;
}

// Builds a platform with fixed answers, so the path rules run without the real environment, search
// path or current folder. Both strings are captured by value because the callbacks are used after
// this function has returned.
THandOverPathPlatform Platform(const std::string& found, const std::string& folder) {
    THandOverPathPlatform p;
    p.expandEnvironment = [](const std::string& s) {
        std::string out = s;
        const size_t at = out.find("%DOCS%");
        if (at != std::string::npos) out.replace(at, 6, "D:\\docs");
        return out;
    };
    // An empty string means not found, which sends the caller on to the current folder.
    p.searchPath = [found](const std::string& name) { return name == "on-path.nfo" ? found : std::string(); };
    p.currentFolder = [folder] { return folder; };
    return p;
}

// A full path, with a drive or as a network share, comes back unchanged, also when it only becomes
// full by expansion. A bare name is searched first and gets the sender's folder only if the search
// finds nothing. The joining backslash is added only where the folder lacks one, as "C:\" shows,
// and ".." elements are left in place.
TEST(MakeHandOverPath, ExpandsSearchesOrPrefixesTheSendersFolder) {
    const struct {
        const char *name, *folder, *expected;
    } rows[] = {
            {"a.nfo", "C:\\work", "C:\\work\\a.nfo"},
            {"a.nfo", "C:\\", "C:\\a.nfo"},
            {"sub\\..\\a.nfo", "C:\\work", "C:\\work\\sub\\..\\a.nfo"},
            {"C:\\abs\\a.nfo", "C:\\work", "C:\\abs\\a.nfo"},
            {"\\\\server\\share\\a.nfo", "C:\\work", "\\\\server\\share\\a.nfo"},
            {"%DOCS%\\a.nfo", "C:\\work", "D:\\docs\\a.nfo"},
            {"on-path.nfo", "C:\\work", "E:\\found\\on-path.nfo"},
            {"C:rel.nfo", "C:\\work", "C:\\work\\C:rel.nfo"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MakeHandOverPath(row.name, Platform("E:\\found\\on-path.nfo", row.folder)), row.expected) << row.name;
}

TEST(HandOverBlock, SenderPadsAndReceiverReadsBackThePath) {
    const std::string path = "C:\\some folder\\release.nfo";
    const std::vector<char> block = ComposeHandOverBlock(path);
    ASSERT_EQ(block.size(), kHandOverBlockSize);
    EXPECT_EQ(std::string(block.data()), path);
    // The padding must be zeros: the first of them ends the path for the receiver, and the block
    // has the same size for every path.
    for (size_t i = path.size(); i < block.size(); ++i) ASSERT_EQ(block[i], '\0') << i;
    std::string read;
    EXPECT_EQ(ParseHandOverBlock(kHandOverDataId, block.data(), block.size(), read), THandOverVerdict::Open);
    EXPECT_EQ(read, path);
    // 519 characters still fit the receiver's buffers, 520 do not.
    EXPECT_EQ(ComposeHandOverBlock(std::string(519, 'x')).size(), kHandOverBlockSize);
    // An empty block is the sender's sign that the path is too long; it is not cut to fit.
    EXPECT_TRUE(ComposeHandOverBlock(std::string(520, 'x')).empty());
}

TEST(HandOverBlock, ReceiverNeverReadsPastTheBlock) {
    // The old text shows that the output is cleared even when the block is refused for its id.
    std::string read = "stale";
    EXPECT_EQ(ParseHandOverBlock(1234, "C:\\a.nfo", 9, read), THandOverVerdict::OtherId);
    EXPECT_TRUE(read.empty());
    // A null pointer must be refused although the size claims 522 bytes.
    EXPECT_EQ(ParseHandOverBlock(kHandOverDataId, nullptr, 522, read), THandOverVerdict::NoPath);
    EXPECT_EQ(ParseHandOverBlock(kHandOverDataId, "C:\\a.nfo", 0, read), THandOverVerdict::NoPath);
    const char zeros[16] = {};
    EXPECT_EQ(ParseHandOverBlock(kHandOverDataId, zeros, sizeof zeros, read), THandOverVerdict::NoPath);

    // A block without a terminator, on the heap so that the sanitizer sees a read past it.
    for (size_t size : {size_t{1}, size_t{8}, size_t{519}, size_t{520}, size_t{4096}}) {
        // The array is exactly as large as the size passed on, so one byte read too many already
        // leaves the allocation.
        std::unique_ptr<char[]> bytes(new char[size]);
        std::memset(bytes.get(), 'A', size);
        const THandOverVerdict v = ParseHandOverBlock(kHandOverDataId, bytes.get(), size, read);
        EXPECT_NE(v, THandOverVerdict::Open) << size;
        // Without a terminator the verdict depends on size: a block that could fill the path
        // buffer is TooLong, a smaller one is NoPath.
        EXPECT_EQ(v, size >= kReceivedPathBufferSize ? THandOverVerdict::TooLong : THandOverVerdict::NoPath) << size;
    }
    // A path that ends exactly at the block's end, and one too long for the buffers.
    const char tight[] = {'C', ':', '\\', 'x', '\0'};
    // The array's size includes its terminator, so a zero in the very last byte still counts.
    EXPECT_EQ(ParseHandOverBlock(kHandOverDataId, tight, sizeof tight, read), THandOverVerdict::Open);
    EXPECT_EQ(read, "C:\\x");
    std::vector<char> longer(600, 'B');
    // There is a terminator, but after 550 characters, beyond what the buffers hold. The path is
    // refused, not shortened.
    longer[550] = '\0';
    EXPECT_EQ(ParseHandOverBlock(kHandOverDataId, longer.data(), longer.size(), read), THandOverVerdict::TooLong);
    // Megabytes cost no more than the path buffers.
    std::vector<char> huge(8u << 20, '\0');
    // Copies the 10 characters without a terminator; the zeros already in the vector end the path.
    std::memcpy(huge.data(), "C:\\big.nfo", 10);
    EXPECT_EQ(ParseHandOverBlock(kHandOverDataId, huge.data(), huge.size(), read), THandOverVerdict::Open);
    EXPECT_EQ(read, "C:\\big.nfo");
}

// The three answers are not exclusive. The warning depends on the count alone and the refusal on
// the length of the first path, so two files with a 700 character path set both. Opening needs a
// first path that is neither empty nor over 519 characters.
TEST(DecideDrop, OneFileOpensSeveralWarnFirstTooLongIsRefused) {
    const struct {
        size_t count;
        std::string first;
        bool warn, refuse, open;
    } rows[] = {
            {0, "", false, false, false},
            {1, "C:\\a.nfo", false, false, true},
            {3, "C:\\a.nfo", true, false, true},
            {1, std::string(519, 'p'), false, false, true},
            {1, std::string(520, 'p'), false, true, false},
            {2, std::string(700, 'p'), true, true, false},
            {2, "", true, false, false},
    };
    for (const auto& row : rows) {
        const TDropDecision d = DecideDrop(row.count, row.first);
        EXPECT_EQ(d.warnSeveral, row.warn) << row.count << " " << row.first.size();
        EXPECT_EQ(d.refuseTooLong, row.refuse) << row.count << " " << row.first.size();
        EXPECT_EQ(d.open, row.open) << row.count << " " << row.first.size();
    }
}

}  // namespace
