// Temp folders and whole-file helpers for the INI, settings and recent-files tests.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <unistd.h>

#include "settings/IniFile.h"

class TTempFolder {
public:
    TTempFolder() {
        // mkdtemp writes the final name into this array, so it must be writable and not a pointer
        // to a literal.
        char pattern[] = "/tmp/ql_ini_XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made ? made : "/tmp";
    }
    ~TTempFolder() {
        // Stores go first: releasing a changed writable one writes its file, which needs the
        // folder to exist still.
        ReleaseAllStores();
        std::string command = "rm -rf '" + path_ + "'";
        if (std::system(command.c_str()) != 0) {}
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file that cannot be opened also gives an empty string, so a comparison with "" does not tell
// empty from missing.
inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool PathExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
