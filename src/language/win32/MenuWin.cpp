#include "language/win32/LangWin32.h"

#include "language/MenuTemplate.h"

#include <algorithm>
#include <cstring>

namespace {

std::u16string AnsiToUtf16(const std::string& ansi) {
    if (ansi.empty()) return std::u16string();
    int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    if (n <= 0) return WidenBytes(ansi);
    std::u16string wide(static_cast<size_t>(n), u'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), reinterpret_cast<wchar_t*>(&wide[0]), n);
    return wide;
}

// The system reads the template from global memory. The block is the usual 2000 bytes;
// a translation whose template outgrows it gets a block of its own size instead of
// being written past the end.
HMENU CreateMenuFromTemplate(const std::vector<uint8_t>& bytes) {
    HGLOBAL block = GlobalAlloc(GPTR, std::max(bytes.size(), kMenuTemplateBlockSize));
    if (block == nullptr) return nullptr;
    std::memcpy(block, bytes.data(), bytes.size());
    HMENU menu = LoadMenuIndirectA(block);
    GlobalFree(block);
    return menu;
}

}  // namespace

void BuildMainMenu() {
    TLanguageHost& host = LanguageHost();
    // The window lets go of the menu before it goes (each change of its menu is a frame change).
    if (host.mainWindow != nullptr && GetMenu(host.mainWindow) != nullptr) SetMenu(host.mainWindow, nullptr);
    if (host.mainMenu != nullptr) DestroyMenu(host.mainMenu);
    host.mainMenu = CreateMenuFromTemplate(MainMenuTemplate(AnsiToUtf16));
    if (host.mainWindow != nullptr) SetMenu(host.mainWindow, host.mainMenu);
    if (host.afterMenuInstalled != nullptr) host.afterMenuInstalled();
}

HMENU BuildMainMenuForNewWindow() {
    TLanguageHost& host = LanguageHost();
    host.mainMenu = CreateMenuFromTemplate(MainMenuTemplate(AnsiToUtf16));
    return host.mainMenu;
}

void MainMenuInstalled(HWND mainWindow) {
    TLanguageHost& host = LanguageHost();
    host.mainWindow = mainWindow;
    if (host.afterMenuInstalled != nullptr) host.afterMenuInstalled();
}

void DiscardMainMenu() {
    TLanguageHost& host = LanguageHost();
    // A window that failed in its creation took its menu with it.
    if (host.mainMenu != nullptr && IsMenu(host.mainMenu)) DestroyMenu(host.mainMenu);
    host.mainMenu = nullptr;
}

HMENU BuildContextMenus() { return CreateMenuFromTemplate(ContextMenusTemplate(AnsiToUtf16)); }
