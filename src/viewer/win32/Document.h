// The shown document: how a file name becomes the viewer's text, and what the main
// window keeps about it.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>

#include "settings/Settings.h"  // kPathBufferSize

struct CurrentDocumentState {
    char path[kPathBufferSize] = {};
    int32_t encoding = 0;
    int32_t encodingAtLoad = 0;
    int32_t lineEndMode = 0;
    bool modified = false;
    bool readOnly = false;
    char lastFolder[kPathBufferSize] = {};
};

// Facts about the shown file; an empty fullPath means no file is shown. The checksum,
// attribute, time, size, icon and type fields are gathered by the file-information side.
struct TCurrentFileINFO {
    char displayName[kPathBufferSize] = {};
    char fullPath[kPathBufferSize] = {};
    std::string md5Text;
    std::string crc32HexText;
    std::string crc32DecText;
    char checksumLine[64] = {};
    DWORD attributes = 0;
    FILETIME creationTime{}, lastAccessTime{}, lastWriteTime{};
    DWORD sizeHigh = 0, sizeLow = 0;
    bool attrArchive = false, attrHidden = false, attrReadOnly = false;
    std::string attributeText;
    char creationText[kPathBufferSize] = {}, lastAccessText[kPathBufferSize] = {}, lastWriteText[kPathBufferSize] = {};
    uint64_t size = 0;
    char sizeText[64] = {};
    HICON largeIcon = nullptr, smallIcon = nullptr;
    char typeName[80] = {};
};

// Both live with the document's owner, which binds them before the first document.
void BindDocumentOwner(CurrentDocumentState& document, TCurrentFileINFO& fileInfo);
CurrentDocumentState& DocumentState();
TCurrentFileINFO& CurrentFileInfo();

// Shows the file; an empty name asks with the Open dialog first.
bool OpenDocument(const char* name, bool skipExistenceCheck);
// Shows the empty document.
bool OpenEmptyDocument();
// Resolves name as OpenDocument does and tells whether a file or folder exists there.
// resolved (optional, kPathBufferSize bytes) receives the resolved path.
bool ResolveExistingFile(const char* name, char* resolved = nullptr);
// The start-up file's name as the start resolved it, before the window was made: the
// next OpenDocument takes it for that name instead of resolving the name again (the
// shell's parser takes milliseconds under Wine), and drops it whatever it opens, so that
// every later open resolves afresh. ForgetStartupResolution drops it unused.
void OfferStartupResolution(const char* name, const char* resolved);
void ForgetStartupResolution();
// Reads the shown file again, keeping the view position and the selection.
void ReloadDocument();
// The title of the main window from the document's state, through the listener.
void RefreshDocumentTitle();
// The save point's report: sets the modified flag and tells the listener.
void SetDocumentModified(bool modified);
