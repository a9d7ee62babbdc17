#include "viewer/win32/StandInFont.h"

#include <windows.h>

namespace {

HANDLE standInFont = nullptr;

int CALLBACK NoteFamily(const LOGFONTA *, const TEXTMETRICA *, DWORD, LPARAM found) {
	*reinterpret_cast<bool *>(found) = true;
	return 0;
}

// Asked before registering, so that a real "Terminal" always wins and the
// stand-in never hides it.
bool SystemHasTerminal() {
	HDC screen = GetDC(nullptr);
	if (!screen)
		return false;
	LOGFONTA query = {};
	query.lfCharSet = DEFAULT_CHARSET;
	lstrcpynA(query.lfFaceName, "Terminal", LF_FACESIZE);
	bool found = false;
	EnumFontFamiliesExA(screen, &query, NoteFamily,
	                    reinterpret_cast<LPARAM>(&found), 0);
	ReleaseDC(nullptr, screen);
	return found;
}

} // namespace

void RegisterStandInFonts(void *instance) {
	if (standInFont || SystemHasTerminal())
		return;
	HMODULE module = static_cast<HMODULE>(instance);
	HRSRC resource = FindResourceA(module, "TERMINALFON", MAKEINTRESOURCEA(10)); // RT_RCDATA
	if (!resource)
		return;
	HGLOBAL loaded = LoadResource(module, resource);
	void *image = loaded ? LockResource(loaded) : nullptr;
	DWORD size = SizeofResource(module, resource);
	if (!image || size == 0)
		return;
	DWORD fonts = 0;
	// GDI copies the image, so the resource need not outlive the call.
	standInFont = AddFontMemResourceEx(image, size, nullptr, &fonts);
}

void ReleaseStandInFonts() {
	if (!standInFont)
		return;
	RemoveFontMemResourceEx(standInFont);
	standInFont = nullptr;
}
