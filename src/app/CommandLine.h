// The process command line: its arguments, the start-up file among them, and that file's normalisation.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The start-up file buffer: at most 521 characters and a terminating zero.
constexpr size_t kStartupFileBufferSize = 522;

// Splits at spaces and control characters; a double quote opens or closes a stretch in which they do
// not split, and is dropped. Arguments that come out empty (a bare "") are left out. Element 0 is the
// program as written.
std::vector<std::string> SplitCommandLine(const char* commandLine);

struct TStartupSelection {
    bool found = false;         // an argument was accepted
    std::string startupFile;    // the first accepted argument, as written
    bool severalFiles = false;  // more than one argument was accepted
};

// Walks arguments 1, 2, ... through accepts (ResolveExistingFile). An argument 1 that is not accepted
// is reported by its file-name part, what follows its last backslash; later ones are skipped silently.
TStartupSelection SelectStartupFile(const std::vector<std::string>& arguments,
                                    const std::function<bool(const std::string&)>& accepts,
                                    const std::function<void(const std::string&)>& reportMissing);

// Puts text into buffer, trims spaces, removes one pair of enclosing double quotes, and turns a quote
// still leading into a space trimmed off again. False for an empty text or one longer than 521
// characters (a cut path would name another file), and when nothing is left.
bool NormalizeStartupFile(const std::string& text, char (&buffer)[kStartupFileBufferSize]);
