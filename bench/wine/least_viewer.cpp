// The least viewer of the start-up benchmark: the floor program plus what the viewer's
// window shows at its first paint, done the shortest way. Common controls 6 through the
// same manifest, a menu bar, a flat toolbar of eight stock images, a three-part status bar,
// and the editing component (QLComponent.dll beside the benchmark folder, loaded from the
// file) with the file's bytes in the code page 437 stand-in font, coloured in four styles
// by byte class as the lexer would colour blocks, lines and solids. No settings, no
// language, no schemes. What it takes over the floor is what showing those parts costs
// under this system, whatever program shows them.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "component/ViewerProtocol.h"

namespace {

namespace vp = viewer_protocol;

HWND g_viewer, g_toolbar, g_status;

LRESULT SendViewer(unsigned published, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessageA(g_viewer, vp::Standard(published), wParam, lParam);
}

void Layout(HWND hwnd) {
    if (!g_viewer) return;
    RECT client{}, bar{}, status{};
    ::GetClientRect(hwnd, &client);
    ::SendMessageA(g_toolbar, TB_AUTOSIZE, 0, 0);
    ::SendMessageA(g_status, WM_SIZE, 0, 0);
    ::GetWindowRect(g_toolbar, &bar);
    ::GetWindowRect(g_status, &status);
    const int top = bar.bottom - bar.top, bottom = status.bottom - status.top;
    ::MoveWindow(g_viewer, 0, top, client.right, client.bottom - top - bottom, TRUE);
}

LRESULT CALLBACK LeastProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        Layout(hwnd);
        return 0;
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

// The build folder: the benchmark programs live in its "bench" folder.
std::string BuildFolder() {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    folder.resize(folder.find_last_of('\\') + 1);  // ...\bench\ .
    folder.resize(folder.find_last_of('\\', folder.size() - 2) + 1);
    return folder;
}

std::string FileArgument(const char* commandLine) {
    std::string file(commandLine);
    while (!file.empty() && (file.front() == ' ' || file.front() == '"')) file.erase(0, 1);
    while (!file.empty() && (file.back() == ' ' || file.back() == '"')) file.pop_back();
    return file;
}

std::string ReadFileBytes(const std::string& path) {
    std::string bytes;
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(file, &size) && size.QuadPart < (1 << 30)) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        if (!::ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr)) read = 0;
        bytes.resize(read);
    }
    ::CloseHandle(file);
    return bytes;
}

// Shades, box-drawing lines and solids in styles 1-3, everything else in style 0.
char ByteStyle(unsigned char c) {
    if (c >= 0xB0 && c <= 0xB2) return 1;
    if (c >= 0xB3 && c <= 0xDA) return 2;
    if (c >= 0xDB && c <= 0xDF) return 3;
    return 0;
}

void ShowText(const std::string& bytes, const std::string& folder) {
    ::AddFontResourceExA((folder + "generated\\Terminal.fon").c_str(), FR_PRIVATE, nullptr);
    const unsigned kDefault = 32;
    SendViewer(2056 /* STYLESETFONT */, kDefault, reinterpret_cast<LPARAM>("Terminal"));
    SendViewer(2055 /* STYLESETSIZE */, kDefault, 9);
    SendViewer(2066 /* STYLESETCHARACTERSET */, kDefault, OEM_CHARSET);
    SendViewer(2051 /* STYLESETFORE */, kDefault, RGB(192, 192, 192));
    SendViewer(2052 /* STYLESETBACK */, kDefault, RGB(0, 0, 0));
    SendViewer(2050 /* STYLECLEARALL */);
    const COLORREF colours[3] = {RGB(0, 128, 255), RGB(255, 128, 0), RGB(255, 255, 255)};
    for (int style = 1; style <= 3; ++style) SendViewer(2051, style, colours[style - 1]);
    SendViewer(2242 /* SETMARGINWIDTHN */, 1, 0);
    const std::string text = bytes + '\0';
    SendViewer(2181 /* SETTEXT */, 0, reinterpret_cast<LPARAM>(text.data()));
    std::vector<char> styles(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) styles[i] = ByteStyle(static_cast<unsigned char>(bytes[i]));
    SendViewer(2032 /* STARTSTYLING */, 0);
    SendViewer(2073 /* SETSTYLINGEX */, styles.size(), reinterpret_cast<LPARAM>(styles.data()));
    SendViewer(2171 /* SETREADONLY */, 1);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    ::InitCommonControlsEx(&controls);
    const std::string folder = BuildFolder();
    if (!::LoadLibraryA((folder + "QLComponent.dll").c_str())) return 2;

    WNDCLASSA wc{};
    wc.lpfnWndProc = LeastProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "QLLeastViewer";
    if (!::RegisterClassA(&wc)) return 1;
    HMENU bar = ::CreateMenu();
    for (const char* title : {"&File", "&Edit", "&View", "&Options", "&Help"}) {
        HMENU popup = ::CreatePopupMenu();
        ::AppendMenuA(popup, MF_STRING, 100, "&Item");
        ::AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title);
    }
    // About the size the settled viewer opens the release file at.
    HWND hwnd = ::CreateWindowExA(0, wc.lpszClassName, "least viewer", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 300, 128,
                                  680, 770, nullptr, bar, instance, nullptr);
    if (!hwnd) return 1;

    g_toolbar = ::CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS, 0,
                                  0, 0, 0, hwnd, reinterpret_cast<HMENU>(1), instance, nullptr);
    ::SendMessageA(g_toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    TBADDBITMAP images{HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
    ::SendMessageA(g_toolbar, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&images));
    TBBUTTON buttons[8]{};
    for (int i = 0; i < 8; ++i) {
        buttons[i].iBitmap = i;
        buttons[i].idCommand = 200 + i;
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = BTNS_BUTTON;
    }
    ::SendMessageA(g_toolbar, TB_ADDBUTTONSA, 8, reinterpret_cast<LPARAM>(buttons));
    g_status = ::CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, hwnd,
                                 reinterpret_cast<HMENU>(2), instance, nullptr);
    int parts[3] = {300, 500, -1};
    ::SendMessageA(g_status, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
    const std::string file = FileArgument(commandLine);
    const char* texts[3] = {file.c_str(), "face", "scheme"};
    for (int i = 0; i < 3; ++i) ::SendMessageA(g_status, SB_SETTEXTA, i, reinterpret_cast<LPARAM>(texts[i]));

    g_viewer =
            ::CreateWindowExA(WS_EX_CLIENTEDGE, kViewerClassName, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                              0, 0, 0, 0, hwnd, reinterpret_cast<HMENU>(3), instance, nullptr);
    if (!g_viewer) return 3;
    Layout(hwnd);
    ShowText(ReadFileBytes(file), folder);

    ::ShowWindow(hwnd, show);
    ::UpdateWindow(hwnd);
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return 0;
}
