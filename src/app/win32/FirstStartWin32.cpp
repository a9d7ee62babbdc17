#include "app/win32/FirstStartWin32.h"

#include <windows.h>

#include "app/StartGeometry.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "viewer/win32/StandInFont.h"

bool FirstStartWindowRect(int &x, int &y, int &w, int &h, int minWidth, int minHeight) {
	if (!ReadString(g_SettingsFilePath, "WindowPlacements", "MainWindow", "").empty())
		return false;
	RECT work{};
	::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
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
	return true;
}
