// Without the hand-over: copy data is refused, and no drops reach the window.
#include "app/win32/HandOver.h"

bool HandOverAvailable() { return false; }
LRESULT HandleCopyData(HWND, const COPYDATASTRUCT *) { return 0; }
void HandleDroppedFiles(HWND, HDROP drop) { ::DragFinish(drop); }
void ApplyInstancePlacementRule(HWND) {}
