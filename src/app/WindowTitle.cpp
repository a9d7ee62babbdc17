#include "app/WindowTitle.h"

#include "language/LangTables.h"

namespace {

enum : int {
    kTextProgramName = 10001,
    kTextEmptyDocument = 10003,
    kTextReadOnly = 10004,
};

}  // namespace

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
