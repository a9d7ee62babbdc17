// Without shell integration the file types stay as the system has them.
#include "shell/win32/Shell.h"

void CheckFileTypes(bool) {}
