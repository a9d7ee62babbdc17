/*
 * Places the main window on a start without a stored placement, in two steps that share
 * g_firstStart and g_measures. FirstStartWindowRect gathers the system's measures before the
 * window exists and keeps them. FitFirstStartToDocument later adds the document's line count to a
 * copy and runs the same geometry again, which it can do only after the first step has returned
 * true.
 */
#include "app/win32/FirstStartWin32.h"

#include <windows.h>

#include "app/StartGeometry.h"
#include "component/ViewerProtocol.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "schemes/win32/StandInFont.h"

namespace {
bool g_firstStart = false;
TFirstStartMeasures g_measures;
}  // namespace

bool FirstStartWindowRect(int& x, int& y, int& w, int& h, int minWidth, int minHeight) {
    if (!ReadString(g_SettingsFilePath, "WindowPlacements", "MainWindow", "").empty()) return false;
    RECT work{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // Adjusting an empty client rectangle leaves the frame alone: borders, caption and, through
    // TRUE, a menu bar of one line.
    RECT frame{0, 0, 0, 0};
    ::AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, TRUE, 0);
    const int edgeX = ::GetSystemMetrics(SM_CXEDGE), edgeY = ::GetSystemMetrics(SM_CYEDGE);
    TFirstStartMeasures m;
    m.WorkArea = {work.left, work.top, work.right, work.bottom};
    m.CellWidth = GridCellWidth();
    m.CellHeight = GridCellHeight();
    // The viewer sits in a frame, both with an edge of their own; its text has a left
    // margin of 5 pixels and a right one of 1.
    m.ChromeWidth = (frame.right - frame.left) + 4 * edgeX + ::GetSystemMetrics(SM_CXVSCROLL) + 6;
    m.ChromeHeight = (frame.bottom - frame.top) + 4 * edgeY + ::GetSystemMetrics(SM_CYHSCROLL);
    m.MinWidth = minWidth;
    m.MinHeight = minHeight;
    const TStartRect r = FirstStartGeometry(m);
    x = r.X;
    y = r.Y;
    w = r.Width;
    h = r.Height;
    g_firstStart = true;
    g_measures = m;
    return true;
}

void FitFirstStartToDocument(HWND mainWindow, HWND viewer) {
    if (!g_firstStart || !mainWindow || !viewer || ::IsZoomed(mainWindow)) return;
    // Cleared before the length check, so an empty viewer uses up the one attempt too.
    g_firstStart = false;
    // The empty document says nothing about the files to come.
    if (::SendMessageA(viewer, VM_GETLENGTH, 0, 0) == 0) return;
    TFirstStartMeasures m = g_measures;
    m.Lines = static_cast<int>(::SendMessageA(viewer, VM_GETLINECOUNT, 0, 0));
    const int lineHeight = static_cast<int>(::SendMessageA(viewer, VM_TEXTHEIGHT, 0, 0));
    // The viewer's own line height replaces the grid's cell height; zero keeps the earlier
    // measure.
    if (lineHeight > 0) m.CellHeight = lineHeight;
    const TStartRect r = FirstStartGeometry(m);
    ::SetWindowPos(mainWindow, nullptr, r.X, r.Y, r.Width, r.Height, SWP_NOZORDER | SWP_NOACTIVATE);
}
