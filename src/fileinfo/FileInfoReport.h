// The facts about the shown file, gathered after every successful load, and the
// report the file information dialog shows and exports. The shell's part (display
// name, icons, type name) and the file system's attribute query stay with the
// Win32 side, which hands their results in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fileinfo/FileChecksums.h"
#include "fileinfo/FileInfoTexts.h"

// The file system's data for a file (GetFileAttributesExA's record): times in
// 100-nanosecond units since 1601, UTC.
struct TFileAttributeData {
    uint32_t attributes = 0;
    uint64_t creationTime = 0, lastAccessTime = 0, lastWriteTime = 0;
    uint32_t sizeHigh = 0, sizeLow = 0;
};

// The file-information fields of the current-file record, without the icons.
struct TFileFacts {
    std::string displayName, fullPath;
    std::string md5Text, crc32HexText, crc32DecText;
    bool crcRead = false, md5Read = false;
    std::string checksumLine;  // "Hex: %s | Dec: %s"
    TFileAttributeData attributeData;
    bool attrArchive = false, attrHidden = false, attrReadOnly = false;
    std::string attributeText;
    std::string creationText, lastAccessText, lastWriteText;
    uint64_t size = 0;
    std::string sizeText;
    std::string typeName;  // from the shell
};

// The gathering's parts. First the names, and "LastOpenDir" := the path's folder.
void BeginFileFacts(TFileFacts& facts, const std::string& fullPath, const std::string& displayName);
// The three checksum texts and the checksum line.
void SetFileChecksums(TFileFacts& facts, const TFileChecksums& sums);
// Attribute set and text, time texts, size and size text, from the attribute query's
// data (nullptr when the query failed: these fields then keep the previous
// document's values) and the attribute bits read before the document was read.
void ApplyAttributeData(TFileFacts& facts, const TFileAttributeData* data, uint32_t attributesBeforeRead,
                        const TFileInfoLocale& locale);

// GatherFileInfo without the platform, in its order: the names; the checksums,
// started on their own thread and stored by CompleteFileChecksums, so that showing
// the document never waits for them; shellQuery (icons and type name, the Win32
// side's fields); attributeQuery (GetFileAttributesExA, false when it fails) and
// the texts made from its data.
void GatherFileFacts(TFileFacts& facts, TChecksumTask& checksums, const std::string& fullPath,
                     const std::string& displayName, uint32_t attributesBeforeRead, const TFileInfoLocale& locale,
                     const std::function<void()>& shellQuery,
                     const std::function<bool(TFileAttributeData& data)>& attributeQuery);
// Before the report is built: waits for the checksums of the shown file if they are
// still running, and stores them with the checksum line.
void CompleteFileChecksums(TFileFacts& facts, TChecksumTask& checksums);

// The report's lines: when the file no longer exists " " and " ... (Path not
// Exists..!!!)", then for each of the eight facts a spacer " ", its label and "  " +
// its value.
std::vector<std::string> BuildFileInfoReport(const TFileFacts& facts, bool pathExists);
// Every line followed by CR LF.
std::string JoinReportLines(const std::vector<std::string>& lines);

// 53 hyphens, " ; " and the program's name five times, 53 hyphens: one entry of three
// lines joined by CR LF.
std::string ExportHeaderBlock();
// The report with its first line replaced by the header block.
std::vector<std::string> ExportReportLines(std::vector<std::string> report);
// What the export writes: the export lines, each followed by CR LF.
std::string ExportReportText(const std::vector<std::string>& report);
// Creates or replaces the file with text. False when it cannot be created or written,
// so that the dialog can say the export failed instead of leaving the user unaware.
bool WriteReportFile(const std::string& path, const std::string& text);

// GOTO FOLDER: the folder to open with "explore", "" when there is nothing to open
// (the file is gone, or its folder is not a directory).
std::string GotoFolderTarget(const std::string& fullPath, const std::function<bool(const std::string&)>& fileExists,
                             const std::function<bool(const std::string&)>& isDirectory);

// Dialog 122 "FILE INFO".
constexpr int kFileInfoDialogId = 122;
constexpr int kFileInfoCaptionText = 44449;
enum TFileInfoControl : int {
    kFileInfoOk = 1,
    kFileInfoGotoFolder = 1058,
    kFileInfoExport = 1059,
    kFileInfoIcon = 1060,
    kFileInfoName = 1019,
    kFileInfoType = 1024,
    kFileInfoReport = 1069,
};
// The large icon is drawn at the icon control's top left at this size.
constexpr int kFileInfoIconSize = 32;

// The OEM "Terminal" font of the report edit.
struct TFontRequest {
    const char* face;
    int height, width, weight, charset;
};
constexpr TFontRequest kFileInfoReportFont = {"Terminal", -8, -3, 400, 255};

// EXPORT and GOTO FOLDER are enabled only while the file exists.
inline bool FileInfoActionsEnabled(bool pathExists) { return pathExists; }
