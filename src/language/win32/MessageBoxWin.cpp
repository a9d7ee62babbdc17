/*
 * Shows the prepared message boxes and holds the one TLanguageHost that the language side shares.
 */
#include "language/win32/LangWin32.h"

#include "language/LangTables.h"
#include "language/MessageBoxText.h"

TLanguageHost& LanguageHost() {
    static TLanguageHost host;
    return host;
}

int ShowMessageBox(int kind, const std::string& templateText, const std::string& argument) {
    TMessageBoxContent box = PrepareMessageBox(kind, templateText, argument);
    HWND owner = GetFocus();
    // Before the main window exists this is still null, and the box then has no owner.
    if (owner == nullptr) owner = LanguageHost().mainWindow;
    return MessageBoxExA(owner, box.text.c_str(), box.caption.c_str(), box.style, kMessageBoxLanguage);
}

int ShowMessageBox(int kind, int textId, const std::string& argument) {
    return ShowMessageBox(kind, LangText(textId), argument);
}
