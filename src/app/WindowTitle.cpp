/*
 * Builds the title left to right; a changed, read-only document gives an asterisk, its name, the
 * read-only text, a dash and the program name.
 */
#include "app/WindowTitle.h"

#include "language/LangTables.h"
#include "language/TextIds.h"

std::string ComposeWindowTitle(bool readOnly, bool changed, const std::string& documentName) {
    std::string title = changed ? "* " : "";
    title += documentName.empty() ? LangText(kTextEmptyDocument) : documentName;
    if (readOnly) {
        title += ' ';
        title += LangText(kTextReadOnly);
    }
    title += " - ";
    title += LangText(kTextProgramName);
    return title;
}
