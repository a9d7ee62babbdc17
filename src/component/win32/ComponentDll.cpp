// The component library's entry point and the window classes it registers.
// The editor window is Scintilla's own window procedure behind ours: we renumber the
// messages (published + 20000, lexer + 40000), add the viewer's own messages, and
// relay Scintilla's notifications to the parent with their codes + 20000. The call-tip
// and list classes carry the names the host knows, in front of Scintilla's procedures.
#include <windows.h>
#include <commctrl.h>

#include <mutex>

#include "ScintillaTypes.h"
#include "ScintillaMessages.h"
#include "ScintillaStructures.h"
#include "ILexer.h"
#include "Scintilla.h"
#include "ScintillaWin.h"

#include "QlLexers.h"
#include "common/win32/CallbackGuard.h"
#include "component/ViewerProtocol.h"
#include "component/win32/EditorWindow.h"

namespace {

const char* const kEditorClass = kViewerClassName;
const char kCallTipClass[] = "dummyclass2";
const char kListClass[] = "Tovrin";
// Scintilla's own names for them, registered by Scintilla at the first editor's creation.
const char kScintillaCallTipClass[] = "CallTip";
const char kScintillaListClass[] = "ListBoxX";

HINSTANCE g_instance;
WNDPROC g_scintillaProc;
ATOM g_editorAtom;
ATOM g_callTipAtom;
ATOM g_listAtom;
WNDPROC g_callTipProc;
WNDPROC g_listProc;

LRESULT PassTo(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return StopExceptions(LRESULT{0}, [&] {
        return proc ? ::CallWindowProcA(proc, hwnd, msg, wParam, lParam) : ::DefWindowProcA(hwnd, msg, wParam, lParam);
    });
}

LRESULT CALLBACK CallTipWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return PassTo(g_callTipProc, hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK ListWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return PassTo(g_listProc, hwnd, msg, wParam, lParam);
}

// Both as Scintilla registers its own: global, redrawn on resizing, one pointer per
// window, arrow cursor.
ATOM RegisterPopupClass(const char* name, WNDPROC proc) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = sizeof(void*);
    wc.hInstance = g_instance;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    return ::RegisterClassExA(&wc);
}

WNDPROC TakeOverClass(const char* name) {
    WNDCLASSEXA info{};
    info.cbSize = sizeof(info);
    if (!::GetClassInfoExA(g_instance, name, &info)) return nullptr;
    ::UnregisterClassA(name, g_instance);
    return info.lpfnWndProc;
}

void DropClass(ATOM& atom, const char* name) {
    if (atom) ::UnregisterClassA(name, g_instance);
    atom = 0;
}

bool RegisterEditorClass() {
    WNDCLASSEXW sci{};
    sci.cbSize = sizeof(sci);
    if (!::GetClassInfoExW(g_instance, L"Scintilla", &sci)) return false;
    g_scintillaProc = sci.lpfnWndProc;
    SetScintillaWindowProc(g_scintillaProc);

    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = EditorWindowProc;
    wc.cbWndExtra = sci.cbWndExtra + static_cast<int>(sizeof(LONG_PTR));
    wc.hInstance = g_instance;
    wc.lpszClassName = kEditorClass;
    g_editorAtom = ::RegisterClassExA(&wc);
    SetEditorClass(g_editorAtom, sci.cbWndExtra);
    // Only our narrow class is offered; Scintilla's own class name stays private.
    ::UnregisterClassW(L"Scintilla", g_instance);
    return g_editorAtom != 0;
}

void UnregisterClasses() {
    DropClass(g_editorAtom, kEditorClass);
    SetEditorClass(0, -1);
    DropClass(g_callTipAtom, kCallTipClass);
    DropClass(g_listAtom, kListClass);
    g_callTipProc = g_listProc = nullptr;
}

}  // namespace

void AdoptScintillaPopupClasses() {
    // The viewer and a load's hidden editor are made on two threads at once at start-up:
    // the second to come must find the classes taken over, not take over what is gone.
    static std::mutex one;
    std::lock_guard<std::mutex> hold(one);
    if (!g_callTipProc) g_callTipProc = TakeOverClass(kScintillaCallTipClass);
    if (!g_listProc) g_listProc = TakeOverClass(kScintillaListClass);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_instance = instance;
        if (!Scintilla::Internal::RegisterClasses(instance)) return FALSE;
        if (!RegisterEditorClass()) return FALSE;
        g_callTipAtom = RegisterPopupClass(kCallTipClass, CallTipWindowProc);
        g_listAtom = RegisterPopupClass(kListClass, ListWindowProc);
        if (!g_callTipAtom || !g_listAtom) {
            UnregisterClasses();
            return FALSE;
        }
    } else if (reason == DLL_PROCESS_DETACH) {
        UnregisterClasses();
        if (reserved == nullptr) Scintilla::Internal::ResourcesRelease(true);
    }
    return TRUE;
}
