// The main window's title from the document's state, in the active language.
#pragma once

#include <string>

// documentName is the shown file's display name, "" when no file is shown (the
// title then names the empty document).
std::string ComposeWindowTitle(bool readOnly, bool changed, const std::string& documentName);
