/*
 * Fills the record of facts about a loaded file, then turns it into report lines for display and
 * export. GatherFileFacts runs at load time and leaves the checksums to a background task.
 * CompleteFileChecksums has to run before BuildFileInfoReport, otherwise both checksum entries
 * read as unreadable. The export functions work on the finished lines and never go back to the
 * facts. Platform queries arrive as callbacks, and the one global touched is g_Settings.
 */
#include "fileinfo/FileInfoReport.h"

#include "common/FileDialogRules.h"
#include "common/FileLayer.h"
#include "common/FolderOfFile.h"
#include "settings/Settings.h"

void BeginFileFacts(TFileFacts& facts, const std::string& fullPath, const std::string& displayName) {
    facts.displayName = displayName;
    facts.fullPath = fullPath;
    // A side effect on the shared settings, made before any query runs, so the folder is
    // remembered even when the attribute query fails.
    g_Settings.LastOpenDir = FolderOfPath(fullPath);
}

void SetFileChecksums(TFileFacts& facts, const TFileChecksums& sums) {
    facts.md5Text = sums.md5Hex;
    facts.crc32HexText = sums.crcHex;
    facts.crc32DecText = sums.crcDecimal;
    // The flags travel with the texts because the report decides by them, not by whether a text is
    // empty.
    facts.crcRead = sums.crcRead;
    facts.md5Read = sums.md5Read;
    facts.checksumLine = ChecksumLine(sums.crcHex, sums.crcDecimal);
}

void ApplyAttributeData(TFileFacts& facts, const TFileAttributeData* data, uint32_t attributesBeforeRead,
                        const TFileInfoLocale& locale) {
    // The raw record is reset even when data is null; the return below then leaves the derived
    // fields untouched.
    facts.attributeData = TFileAttributeData{};
    if (data == nullptr) return;
    facts.attributeData = *data;
    // The flags and the attribute text come from the bits read before the load, not from
    // data->attributes, which may differ by now.
    facts.attrArchive = (attributesBeforeRead & kAttributeArchive) != 0;
    facts.attrHidden = (attributesBeforeRead & kAttributeHidden) != 0;
    facts.attrReadOnly = (attributesBeforeRead & kAttributeReadOnly) != 0;
    facts.attributeText = AttributeText(attributesBeforeRead);
    facts.creationText = FormatFileTime(data->creationTime, locale);
    facts.lastAccessText = FormatFileTime(data->lastAccessTime, locale);
    facts.lastWriteText = FormatFileTime(data->lastWriteTime, locale);
    // Widened before the shift, because shifting a 32-bit value by 32 is undefined. sizeHigh 1
    // with sizeLow 0 gives 4294967296.
    facts.size = (static_cast<uint64_t>(data->sizeHigh) << 32) | data->sizeLow;
    facts.sizeText = FormatByteSize(facts.size, locale.number);
}

void GatherFileFacts(TFileFacts& facts, TChecksumTask& checksums, const std::string& fullPath,
                     const std::string& displayName, uint32_t attributesBeforeRead, const TFileInfoLocale& locale,
                     const std::function<void()>& shellQuery,
                     const std::function<bool(TFileAttributeData& data)>& attributeQuery) {
    BeginFileFacts(facts, fullPath, displayName);
    // The previous document's sums must not be shown while this one's are computed.
    SetFileChecksums(facts, TFileChecksums{});
    // The worker gets its own copy of the path and never touches facts, so the steps below can
    // fill the record without a lock.
    checksums.Start(fullPath);
    if (shellQuery) shellQuery();
    TFileAttributeData data;
    // An empty attributeQuery counts as a failed query, and an empty shellQuery is skipped in the
    // same way.
    const bool queried = attributeQuery && attributeQuery(data);
    ApplyAttributeData(facts, queried ? &data : nullptr, attributesBeforeRead, locale);
}

void CompleteFileChecksums(TFileFacts& facts, TChecksumTask& checksums) {
    // Sums of a task started for another path are ignored, and then there is no wait. Calling this
    // again for the same file stores the same sums.
    if (checksums.Path() == facts.fullPath) SetFileChecksums(facts, checksums.Result());
}

std::vector<std::string> BuildFileInfoReport(const TFileFacts& facts, bool pathExists) {
    std::vector<std::string> lines;
    if (!pathExists) {
        lines.push_back(" ");
        lines.push_back(" ... (Path not Exists..!!!)");
    }
    const std::string crcLine = facts.crcRead ? facts.checksumLine : kChecksumUnreadable;
    const std::string md5Line = facts.md5Read ? facts.md5Text : kChecksumUnreadable;
    const struct {
        const char* label;
        // A reference, not a copy: it points into facts or at crcLine and md5Line, which all
        // outlive the loop. Eight entries of three lines make 24 lines, or 26 when the path is
        // missing.
        const std::string& value;
    } entries[] = {
            {" LongPath:", facts.fullPath},
            {" Attributes:", facts.attributeText},
            {" Created:", facts.creationText},
            {" Accessed:", facts.lastAccessText},
            {" Modified:", facts.lastWriteText},
            {" Size:", facts.sizeText},
            {" CRC32:", crcLine},
            {" MD5:", md5Line},
    };
    for (const auto& entry : entries) {
        lines.push_back(" ");
        lines.push_back(entry.label);
        lines.push_back("  " + entry.value);
    }
    return lines;
}

std::string JoinReportLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string ExportHeaderBlock() {
    const std::string hyphens(53, '-');
    // No line break at the end, because JoinReportLines adds one after every entry.
    return hyphens + "\r\n ; QUARTZLOOMQUARTZLOOMQUARTZLOOMQUARTZLOOMQUARTZLOOM\r\n" + hyphens;
}

std::vector<std::string> ExportReportLines(std::vector<std::string> report) {
    // The first line of a built report is the spacer " ", so replacing it loses no fact. An empty
    // report becomes just the header block. The parameter is a copy, so the caller's lines stay as
    // they were.
    if (!report.empty()) report.erase(report.begin());
    report.insert(report.begin(), ExportHeaderBlock());
    return report;
}

std::string ExportReportText(const std::vector<std::string>& report) {
    return JoinReportLines(ExportReportLines(report));
}

bool WriteReportFile(const std::string& path, const std::string& text) {
    TFileHandle file = TFileHandle::OpenForUpdate(path, true);
    return file.IsOpen() && file.Rewrite(text);
}

std::string GotoFolderTarget(const std::string& fullPath, const std::function<bool(const std::string&)>& fileExists,
                             const std::function<bool(const std::string&)>& isDirectory) {
    // An empty path returns before either callback runs. Both callbacks are called without a test,
    // so they must not be empty std::function objects.
    if (fullPath.empty() || !fileExists(fullPath)) return "";
    const std::string folder = FolderOfFile(fullPath);
    return !folder.empty() && isDirectory(folder) ? folder : "";
}
