// Where the program under test lies for a Wine test program built beside it.
#pragma once
#include <windows.h>

#include <string>

namespace inprocess {

// The program this test program was built beside: build/win/QUARTZLOOM.exe for
// build/win/tests/<test>.exe.
inline std::string ProgramBesideThisFolder() {
    char self[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path = self;
    path = path.substr(0, path.find_last_of('\\'));  // tests
    path = path.substr(0, path.find_last_of('\\'));  // the build folder
    return path + "\\QUARTZLOOM.exe";
}

}  // namespace inprocess
