// Without file information only the names OpenDocument sets are known.
#include "fileinfo/win32/FileInfo.h"

bool FileInfoAvailable() { return false; }
void GatherFileFacts() {}
void ShowFileInfoDialog(HWND) {}
