// File checksums: CRC-32 and MD5 of files on disk, their texts, the read loop's end
// and failure rules, against references computed here by other means.
#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "common/FileLayer.h"
#include "fileinfo/FileChecksums.h"
#include "ini_test_support.h"

namespace {

// Bit by bit, without any table: the definition of the reflected CRC-32.
uint32_t BitwiseCrc32(const std::string& bytes) {
    // The register starts with all bits set, so leading zero bytes still change the sum. For an
    // empty string the loop does not run, and inverting 0xFFFFFFFF gives 0, the value expected for
    // the empty file further down.
    uint32_t reg = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        reg ^= byte;
        // The term 0 - (reg & 1) is all ones when the low bit is set and zero otherwise, so it
        // masks the polynomial in or out without a branch. A register of 1 becomes 0 ^ 0xEDB88320
        // in one step, a register of 2 just becomes 1.
        for (int bit = 0; bit < 8; ++bit) reg = (reg >> 1) ^ (0xEDB88320u & (0u - (reg & 1u)));
    }
    return ~reg;
}

// The system's md5sum, in upper case; "" when it cannot be run.
std::string SystemMd5(const std::string& path) {
    std::string command = "md5sum '" + path + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    // md5sum prints the 32 hex digits before the file name, so a long path cut off by this buffer
    // does not harm the digest.
    char line[128] = {};
    std::string out = fgets(line, sizeof line, pipe) ? std::string(line, 32) : "";
    pclose(pipe);
    // md5sum writes lower case while Md5HexText gives upper case. The inner cast matters because
    // toupper is undefined for negative char values.
    for (char& c : out) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string Md5Of(const std::string& bytes) {
    TMd5 md5;
    md5.Update(bytes.data(), bytes.size());
    return Md5HexText(md5.Finish());
}

// The mt19937 sequence is fixed by the standard, so a seed gives the same bytes on each run and a
// failure can be repeated. The cast keeps the low 8 bits of each number.
std::string Bytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// Hands out its bytes in reads of a fixed short length, and can fail after a number of reads.
class TShortReads : public TByteSource {
public:
    // A negative failAfter, the default, means the source does not fail.
    TShortReads(std::string bytes, size_t step, int failAfter = -1)
        : bytes_(std::move(bytes)), step_(step), failAfter_(failAfter) {}
    int64_t Read(void* buffer, size_t size) override {
        // The count advances only when a failure is asked for. With failAfter 2 the first two
        // calls see 0 and 1 and deliver bytes, and the third sees 2 and returns -1.
        if (failAfter_ >= 0 && reads_++ >= failAfter_) return -1;
        // Once the bytes are used up the last term is 0, so this and later reads return 0, the end
        // signal. Since n is at most what is left, at_ cannot pass the size and the subtraction
        // cannot wrap.
        size_t n = std::min({size, step_, bytes_.size() - at_});
        bytes_.copy(static_cast<char*>(buffer), n, at_);
        at_ += n;
        return static_cast<int64_t>(n);
    }

private:
    std::string bytes_;
    size_t step_, at_ = 0;
    int failAfter_, reads_ = 0;
};

}  // namespace

TEST(Md5, Rfc1321TestSuite) {
    // The first seven inputs are the suite of the RFC. The last one is the check string whose
    // digest the file tests below expect again.
    const struct {
        const char* input;
        const char* digest;
    } cases[] = {
            {"", "D41D8CD98F00B204E9800998ECF8427E"},
            {"a", "0CC175B9C0F1B6A831C399E269772661"},
            {"abc", "900150983CD24FB0D6963F7D28E17F72"},
            {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
            {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
            {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
            {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
             "57EDF4A22BE3C955AC49DA2E2107B67A"},
            {"123456789", "25F9E794323B453885F5181F1B624D0B"},
    };
    for (const auto& c : cases) EXPECT_EQ(Md5Of(c.input), c.digest) << '"' << c.input << '"';
}

TEST(Md5, PiecesGiveTheDigestOfTheWhole) {
    // Lengths around the 56-byte padding edge and the 64-byte block, fed in uneven pieces.
    for (size_t length : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u}) {
        // Padding adds at least 9 bytes, one marker byte and eight for the length. So 55 + 9 = 64
        // fits one block while 56 needs a second, and 119 + 9 = 128 fits two while 120 needs a
        // third.
        std::string bytes = Bytes(length, static_cast<unsigned>(length));
        const std::string whole = Md5Of(bytes);
        // Pieces of 1, 3 and 13 leave partly filled blocks between calls, 64 is exactly one block,
        // and 100 completes one block and leaves a rest.
        for (size_t piece : {1u, 3u, 13u, 64u, 100u}) {
            TMd5 md5;
            for (size_t at = 0; at < bytes.size(); at += piece)
                md5.Update(bytes.data() + at, std::min(piece, bytes.size() - at));
            EXPECT_EQ(Md5HexText(md5.Finish()), whole) << length << " bytes in pieces of " << piece;
        }
    }
}

TEST(Crc32, TableAndCheckValue) {
    const uint32_t* table = Crc32Table();
    EXPECT_EQ(table[0], 0u);
    EXPECT_EQ(table[1], 0x77073096u);
    // Seven shifts bring 128 down to 1, and the eighth shifts that bit out and leaves the bare
    // polynomial.
    EXPECT_EQ(table[128], 0xEDB88320u);
    EXPECT_EQ(table[255], 0x2D02EF8Du);
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t reg = n;
        // An entry is its index after eight register steps, without the inversions at the start
        // and end that belong to a whole sum.
        for (int bit = 0; bit < 8; ++bit) reg = (reg & 1) ? 0xEDB88320u ^ (reg >> 1) : reg >> 1;
        ASSERT_EQ(table[n], reg) << n;
    }
    TCrc32 crc;
    crc.Update("123456789", 9);
    EXPECT_EQ(crc.Value(), 0xCBF43926u);
}

TEST(Crc32, EveryPathAgreesWithTheBitwiseDefinition) {
    // Lengths around the 8-byte slices and the 16/64-byte folds, at every alignment.
    std::string bytes = Bytes(5000, 7);
    // The furthest slice ends at 15 + 4096 = 4111, inside the 5000 bytes, so substr does not
    // shorten a length.
    for (size_t offset = 0; offset < 16; ++offset) {
        for (size_t length : {0u,  1u,   7u,   8u,   15u,  16u,  63u,  64u,   65u,   79u,
                              80u, 127u, 128u, 129u, 255u, 256u, 257u, 1000u, 4095u, 4096u}) {
            std::string part = bytes.substr(offset, length);
            const uint32_t expected = BitwiseCrc32(part);
            const uint8_t* data = reinterpret_cast<const uint8_t*>(part.data());
            TCrc32 crc;
            crc.Update(part.data(), part.size());
            ASSERT_EQ(crc.Value(), expected) << "offset " << offset << " length " << length;
            // These two functions work on the raw register: the caller supplies the starting ones
            // and inverts the result, both of which TCrc32 does itself.
            ASSERT_EQ(~Crc32RegisterByTable(0xFFFFFFFFu, data, part.size()), expected) << length;
            ASSERT_EQ(~Crc32RegisterSliced(0xFFFFFFFFu, data, part.size()), expected) << length;
        }
    }
    // Pieces carry the register across calls.
    TCrc32 pieces;
    // 333 is no multiple of 8, 16 or 64, so the pieces end inside a slice or fold. Fifteen of them
    // make 4995 bytes and the last holds 5.
    for (size_t at = 0; at < bytes.size(); at += 333)
        pieces.Update(bytes.data() + at, std::min<size_t>(333, bytes.size() - at));
    EXPECT_EQ(pieces.Value(), BitwiseCrc32(bytes));
    // Printed and not asserted, because the test has to pass with folding and without it.
    std::printf("CRC-32 folding with carry-less multiplication: %s\n", Crc32HasFolding() ? "used" : "not available");
}

TEST(Crc32, Texts) {
    // The decimal text reads the same 32 bits as a signed number: 0xCBF43926 is 3421780262, and
    // minus 4294967296 that is -873187034. The hex text is padded to eight digits.
    const struct {
        uint32_t crc;
        const char* hex;
        const char* decimal;
    } cases[] = {
            {0xCBF43926u, "CBF43926", "-873187034"},
            {0x0000FFFFu, "0000FFFF", "65535"},
            {0u, "00000000", "0"},
            {0x7FFFFFFFu, "7FFFFFFF", "2147483647"},
            {0x80000000u, "80000000", "-2147483648"},
            {0xFFFFFFFFu, "FFFFFFFF", "-1"},
            {0x000A0B0Cu, "000A0B0C", "658188"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Crc32HexText(c.crc), c.hex);
        EXPECT_EQ(Crc32DecimalText(c.crc), c.decimal);
    }
}

TEST(SumSource, ShortReadsNeitherEndThePassNorRepeatBytes) {
    // A read shorter than the block (here 100 or 255 bytes) is not the end: only a read
    // of 0 bytes is. Every byte counts once.
    std::string bytes = Bytes(10000, 3);
    // Steps of 254 to 257 lie just around the two smaller blocks. A step above the block is capped
    // by the requested size, so step 9999 with block 4096 reads 4096, 4096 and 1808 bytes, then 0.
    for (size_t step : {1u, 100u, 254u, 255u, 256u, 257u, 9999u}) {
        for (size_t block : {255u, 256u, 4096u}) {
            TShortReads source(bytes, step);
            TCrc32 crc;
            TMd5 md5;
            ASSERT_TRUE(SumSource(source, &crc, &md5, block));
            EXPECT_EQ(crc.Value(), BitwiseCrc32(bytes)) << "reads of " << step << ", block " << block;
            EXPECT_EQ(Md5HexText(md5.Finish()), Md5Of(bytes)) << "reads of " << step << ", block " << block;
        }
    }
}

TEST(SumSource, AFailedReadOrACancelFailsThePass) {
    // Two reads deliver 2000 of the 5000 bytes before the third fails, so a partial sum must not
    // pass for a result. The null MD5 pointer asks for the CRC alone.
    TShortReads failing(Bytes(5000, 4), 1000, 2);
    TCrc32 crc;
    EXPECT_FALSE(SumSource(failing, &crc, nullptr, 1000));
    // The flag is set before the pass begins and this source does not fail by itself, so the false
    // result has to come from the cancel.
    std::atomic<bool> cancel{true};
    TShortReads cancelled(Bytes(5000, 4), 1000);
    EXPECT_FALSE(SumSource(cancelled, &crc, nullptr, 1000, &cancel));
}

class FileChecksumsTest : public ::testing::Test {
protected:
    std::string Given(const std::string& name, const std::string& bytes) {
        std::string path = folder_.File(name);
        WriteWholeFile(path, bytes);
        return path;
    }
    // GoogleTest builds a new fixture for each test, so tests do not see each other's files.
    TTempFolder folder_;
};

TEST_F(FileChecksumsTest, FilesOfEdgeLengths) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
            {"empty", ""},
            {"check string", "123456789"},
            {"255 bytes", Bytes(255, 1)},
            {"256 bytes", Bytes(256, 2)},
            {"257 bytes", Bytes(257, 3)},
            {"511 bytes", Bytes(511, 4)},
            {"512 bytes", Bytes(512, 5)},
            {"a block and one", Bytes(kChecksumBlockSize + 1, 6)},
            {"two blocks exactly", Bytes(2 * kChecksumBlockSize, 7)},
            {"3 MB and a bit", Bytes(3 * 1024 * 1024 + 77, 8)},
    };
    for (const auto& c : cases) {
        std::string path = Given("file.bin", c.bytes);
        TFileChecksums sums = ComputeFileChecksums(path);
        EXPECT_TRUE(sums.crcRead && sums.md5Read) << c.what;
        // The two references are independent: the CRC comes from the bytes in memory, the MD5 from
        // md5sum reading the file. Where md5sum cannot run its text is "", so the comparison fails
        // and is not skipped.
        const uint32_t crc = BitwiseCrc32(c.bytes);
        EXPECT_EQ(sums.crcHex, Crc32HexText(crc)) << c.what;
        EXPECT_EQ(sums.crcDecimal, Crc32DecimalText(crc)) << c.what;
        EXPECT_EQ(sums.md5Hex, SystemMd5(path)) << c.what;
    }
    TFileChecksums empty = ComputeFileChecksums(Given("empty", ""));
    EXPECT_EQ(empty.crcHex, "00000000");
    EXPECT_EQ(empty.crcDecimal, "0");
    EXPECT_EQ(empty.md5Hex, "D41D8CD98F00B204E9800998ECF8427E");
    TFileChecksums check = ComputeFileChecksums(Given("check", "123456789"));
    EXPECT_EQ(check.crcHex, "CBF43926");
    EXPECT_EQ(check.crcDecimal, "-873187034");
    EXPECT_EQ(check.md5Hex, "25F9E794323B453885F5181F1B624D0B");
}

TEST_F(FileChecksumsTest, EveryCorpusFileMatchesTheReferences) {
    DIR* dir = opendir(QL_CORPUS_DIR);
    ASSERT_NE(dir, nullptr) << QL_CORPUS_DIR;
    int files = 0;
    while (dirent* entry = readdir(dir)) {
        std::string path = std::string(QL_CORPUS_DIR) + "/" + entry->d_name;
        // This also drops "." and "..". On file systems that report no entry type, d_type is
        // DT_UNKNOWN and the files are passed over, which the count after the loop then turns into
        // a failure.
        if (entry->d_name[0] == '.' || entry->d_type != DT_REG) continue;
        TFileChecksums sums = ComputeFileChecksums(path);
        EXPECT_EQ(sums.crcHex, Crc32HexText(BitwiseCrc32(ReadWholeFile(path)))) << path;
        EXPECT_EQ(sums.md5Hex, SystemMd5(path)) << path;
        ++files;
    }
    closedir(dir);
    EXPECT_GT(files, 0);
}

TEST_F(FileChecksumsTest, AFileHeldByAnotherWriterHasNoMd5) {
    std::string path = Given("held.nfo", "123456789");
    // The writer must stay open across the next call. It is what makes the MD5 fail while the CRC
    // of the same file is still read.
    TFileHandle writer = TFileHandle::OpenForUpdate(path, false);
    ASSERT_TRUE(writer.IsOpen());
    TFileChecksums sums = ComputeFileChecksums(path);
    EXPECT_TRUE(sums.crcRead);
    EXPECT_EQ(sums.crcHex, "CBF43926");
    EXPECT_EQ(sums.crcDecimal, "-873187034");
    EXPECT_FALSE(sums.md5Read);
    EXPECT_EQ(sums.md5Hex, "") << "never another document's digest";
    writer.Close();
    EXPECT_EQ(ComputeFileChecksums(path).md5Hex, "25F9E794323B453885F5181F1B624D0B");
}

TEST_F(FileChecksumsTest, AMissingFileHasNoSums) {
    TFileChecksums sums = ComputeFileChecksums(folder_.File("gone.nfo"));
    EXPECT_FALSE(sums.crcRead);
    EXPECT_FALSE(sums.md5Read);
    EXPECT_EQ(sums.crcHex + sums.crcDecimal + sums.md5Hex, "");
}

TEST_F(FileChecksumsTest, TheTaskGivesTheSumsOfTheLastStartedFile) {
    std::string big = Given("big.bin", Bytes(2 * 1024 * 1024, 9));
    std::string small = Given("small.nfo", "123456789");
    TChecksumTask task;
    EXPECT_TRUE(task.Ready());
    EXPECT_EQ(task.Result().crcHex, "");
    task.Start(big);
    task.Start(small);  // replaces the first computation, finished or not
    // Asked for right after Start, Result has to hand back finished sums and not those of the big
    // file, so it covers both waiting and replacing.
    TFileChecksums sums = task.Result();
    EXPECT_TRUE(task.Ready());
    EXPECT_EQ(task.Path(), small);
    EXPECT_EQ(sums.crcHex, "CBF43926");
    EXPECT_EQ(sums.md5Hex, "25F9E794323B453885F5181F1B624D0B");
    // A task can be started again after its result was taken, and here the big file is summed to
    // its end.
    task.Start(big);
    sums = task.Result();
    EXPECT_EQ(sums.md5Hex, SystemMd5(big));
    EXPECT_EQ(sums.crcHex, Crc32HexText(BitwiseCrc32(ReadWholeFile(big))));
}
