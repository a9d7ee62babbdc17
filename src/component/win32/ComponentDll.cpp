// The component library's entry point and the window classes it registers.
// The editor window is Scintilla's own window procedure behind ours: we renumber the
// messages (published + 20000, lexer + 40000), add the viewer's own messages, and
// relay Scintilla's notifications to the parent with their codes + 20000.
#include <windows.h>
#include <commctrl.h>

#include "ScintillaTypes.h"
#include "ScintillaMessages.h"
#include "ScintillaStructures.h"
#include "ILexer.h"
#include "Scintilla.h"
#include "ScintillaWin.h"

#include "QlLexers.h"
#include "component/win32/EditorWindow.h"

namespace {

const char kEditorClass[] = "TNFO_Or_DIEClass";

HINSTANCE g_instance;
WNDPROC g_scintillaProc;
ATOM g_editorAtom;

bool RegisterEditorClass() {
	WNDCLASSEXW sci{};
	sci.cbSize = sizeof(sci);
	if (!::GetClassInfoExW(g_instance, L"Scintilla", &sci))
		return false;
	g_scintillaProc = sci.lpfnWndProc;
	SetScintillaWindowProc(g_scintillaProc);

	WNDCLASSEXA wc{};
	wc.cbSize = sizeof(wc);
	wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
	wc.lpfnWndProc = EditorWindowProc;
	wc.cbWndExtra = sci.cbWndExtra;
	wc.hInstance = g_instance;
	wc.lpszClassName = kEditorClass;
	g_editorAtom = ::RegisterClassExA(&wc);
	// Only our narrow class is offered; Scintilla's own class name stays private.
	::UnregisterClassW(L"Scintilla", g_instance);
	return g_editorAtom != 0;
}

void UnregisterEditorClass() {
	if (g_editorAtom)
		::UnregisterClassA(kEditorClass, g_instance);
	g_editorAtom = 0;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
	if (reason == DLL_PROCESS_ATTACH) {
		g_instance = instance;
		if (!Scintilla::Internal::RegisterClasses(instance))
			return FALSE;
		if (!RegisterEditorClass())
			return FALSE;
	} else if (reason == DLL_PROCESS_DETACH) {
		UnregisterEditorClass();
		if (reserved == nullptr)
			Scintilla::Internal::ResourcesRelease(true);
	}
	return TRUE;
}
