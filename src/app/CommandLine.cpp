// Command-line scanning at start-up: the platform's splitting rule, the choice of the start-up file
// and the clean-up of its text.
#include "app/CommandLine.h"

#include <cstring>

#include "common/PathOps.h"

namespace {

inline bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= ' '; }

void TrimSpaces(char* text) {
    size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ') --length;
    text[length] = '\0';
    size_t start = 0;
    while (text[start] == ' ') ++start;
    std::memmove(text, text + start, length - start + 1);
}

}  // namespace

std::vector<std::string> SplitCommandLine(const char* commandLine) {
    std::vector<std::string> arguments;
    if (!commandLine) return arguments;
    const char* p = commandLine;
    while (*p) {
        while (*p && IsSeparator(*p)) ++p;
        if (!*p) break;
        std::string argument;
        bool quoted = false;
        // Inside quotes only the end of the line ends the argument, so tabs in a quoted path survive too.
        for (; *p && (quoted || !IsSeparator(*p)); ++p) {
            if (*p == '"')
                quoted = !quoted;
            else
                argument += *p;
        }
        if (!argument.empty()) arguments.push_back(std::move(argument));
    }
    return arguments;
}

TStartupSelection SelectStartupFile(const std::vector<std::string>& arguments,
                                    const std::function<bool(const std::string&)>& accepts,
                                    const std::function<void(const std::string&)>& reportMissing) {
    TStartupSelection selection;
    size_t accepted = 0;
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (accepts(arguments[i])) {
            if (accepted == 0) selection.startupFile = arguments[i];
            ++accepted;
        } else if (i == 1 && reportMissing) {
            reportMissing(FileNamePart(arguments[i]));
        }
    }
    selection.found = accepted > 0;
    selection.severalFiles = accepted > 1;
    return selection;
}

bool NormalizeStartupFile(const std::string& text, char (&buffer)[kStartupFileBufferSize]) {
    buffer[0] = '\0';
    if (text.empty() || text.size() >= kStartupFileBufferSize) return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    TrimSpaces(buffer);
    size_t length = std::strlen(buffer);
    if (length >= 2 && buffer[0] == '"' && buffer[length - 1] == '"') {
        buffer[length - 1] = '\0';
        std::memmove(buffer, buffer + 1, length - 1);
    }
    if (buffer[0] == '"') {
        buffer[0] = ' ';
        TrimSpaces(buffer);
    }
    // Nothing left is no start-up file; an empty name would ask for one with the Open dialog.
    return buffer[0] != '\0';
}
