#include "viewer/win32/StandInFont.h"

#include <windows.h>

namespace {

struct TStandIn {
	const char *face;
	const char *resource;
};

// "Lucida Console" sits beside "Terminal" because the viewer's line height is
// the tallest style's ascent plus the deepest descent: a substitute with a
// taller cell would open gaps between stacked block lines.
const TStandIn standIns[] = {
	{"Terminal", "TERMINALFON"},
	{"Lucida Console", "LUCIDAFON"},
};
const int standInCount = sizeof standIns / sizeof standIns[0];

HANDLE registered[standInCount] = {};
bool attempted = false;

int CALLBACK NoteFamily(const LOGFONTA *, const TEXTMETRICA *, DWORD, LPARAM found) {
	*reinterpret_cast<bool *>(found) = true;
	return 0;
}

// Asked before registering, so that a real font of the face always wins and
// the stand-in never hides it.
bool SystemHasFamily(HDC screen, const char *face) {
	LOGFONTA query = {};
	query.lfCharSet = DEFAULT_CHARSET;
	lstrcpynA(query.lfFaceName, face, LF_FACESIZE);
	bool found = false;
	EnumFontFamiliesExA(screen, &query, NoteFamily, reinterpret_cast<LPARAM>(&found), 0);
	return found;
}

HANDLE RegisterResource(HMODULE module, const char *name) {
	HRSRC resource = FindResourceA(module, name, MAKEINTRESOURCEA(10)); // RT_RCDATA
	if (!resource)
		return nullptr;
	HGLOBAL loaded = LoadResource(module, resource);
	void *image = loaded ? LockResource(loaded) : nullptr;
	DWORD size = SizeofResource(module, resource);
	if (!image || size == 0)
		return nullptr;
	DWORD fonts = 0;
	// GDI copies the image, so the resource need not outlive the call.
	return AddFontMemResourceEx(image, size, nullptr, &fonts);
}

} // namespace

void RegisterStandInFonts(void *instance) {
	if (attempted)
		return;
	attempted = true;
	// Every face is looked up before any stand-in exists, so that one stand-in
	// can never be mistaken for a system font of another face.
	// Without a screen to ask, a missing face is the likelier case.
	bool present[standInCount] = {};
	if (HDC screen = GetDC(nullptr)) {
		for (int i = 0; i < standInCount; ++i)
			present[i] = SystemHasFamily(screen, standIns[i].face);
		ReleaseDC(nullptr, screen);
	}
	HMODULE module = static_cast<HMODULE>(instance);
	for (int i = 0; i < standInCount; ++i)
		if (!present[i])
			registered[i] = RegisterResource(module, standIns[i].resource);
}

void ReleaseStandInFonts() {
	for (int i = 0; i < standInCount; ++i) {
		if (registered[i]) {
			RemoveFontMemResourceEx(registered[i]);
			registered[i] = nullptr;
		}
	}
	attempted = false;
}
