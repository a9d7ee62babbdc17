// Operations on linked files, among them the shell's own context menu for a file.
#pragma once
#include <windows.h>

#include <string>

class TShellLinks;

// The operation code (TLinkFileOperation) on the linked file or, for code 8, the web
// link; ask: the "WarnExecFile" question comes first.
void RunLinkFileOperation(HWND window, int code, const std::string& path, bool ask);

// The shell's context menu for the file at screen point (x, y; both -1: the window's
// client origin). True when a chosen command was carried out.
bool ShowShellContextMenu(HWND window, const std::string& path, int x, int y);

// The shell context menu that is open, if any, may take menu messages; true when it did.
// ShellContextMenuOpen: such a menu with a handler that draws or fills its items is open.
bool ShellContextMenuOpen();
bool OfferToShellContextMenu(HWND mainWindow, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

// The shell-link object that writes file shortcuts (.lnk), owned by the caller; until
// one is given, Copy Shortcut to... on a file link is not offered.
void SetLinkShellLinks(TShellLinks* links);
bool LinkFileShortcutsAvailable();
