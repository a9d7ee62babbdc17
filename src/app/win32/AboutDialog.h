// The About dialog: banner, version line and the two links.
#pragma once

#include <windows.h>

#include <string>

// Shows dialog 124 modally over owner and returns when it closes.
void ShowAboutDialog(HWND owner);

// The version line as the dialog shows it.
std::string AboutVersionLine();
