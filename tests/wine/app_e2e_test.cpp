// End-to-end tests of what the program remembers and how it colours a file: settings
// written at close and read at the next start, the scheme's colours on screen, and the
// fonts of a font face.
//
// Usage: app_e2e_test <case> <QUARTZLOOM.exe> <corpus folder> <work folder>
#include "E2eHarness.h"

#include <objbase.h>
#include <shlobj.h>

using namespace e2e;

namespace {

std::string SamplePath() {
    const size_t slash = g_exe.find_last_of('\\');
    return g_exe.substr(0, slash) + "\\generated\\sample.nfo";
}

// The result has no closing backslash, so callers add their own; a path without a backslash comes
// back unchanged.
std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }

// Matches a whole line, with a line end on both sides, so "WrapON=1" is not satisfied by
// "WrapON=10". A line at the very start of the file, or one without a closing line end, is not
// found.
bool HasLine(const std::string& ini, const std::string& line) {
    return ini.find("\r\n" + line + "\r\n") != std::string::npos;
}

// The first run changes the settings and is closed; the file it leaves is read; then the same copy
// of the program is started again and must come up in the state it was left in.
void CaseSettingsRoundTrip() {
    const std::string exe = PrepareProgram("settings_round_trip");
    const std::string ini = FolderOf(exe) + "\\QUARTZLOOM.INI";
    TProgram p;
    Check(Start(p, exe, SamplePath()), "the main window appears");
    // find must give 0: the title has to begin with the file's name, not merely contain it.
    Check(WaitFor([&] { return TitleOf(p.main).find("sample.nfo") == 0; }), "the sample is shown");
    // Always On Top, Enable Wrap, and the Indonesian language, as the menu would send them.
    ::SendMessageA(p.main, WM_COMMAND, 40012, 0);
    ::SendMessageA(p.main, WM_COMMAND, 40017, 0);
    ::SendMessageA(p.main, WM_COMMAND, 40039, 0);
    // SendMessageA returns only after the window has handled the command, so the new state can be
    // read at once without waiting.
    Check((::GetWindowLongA(p.main, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, "Always On Top makes the window topmost");
    Check(Viewer(p, VM_GETWRAPMODE) == 1, "Enable Wrap wraps by words");
    ::SetWindowPos(p.main, nullptr, 40, 30, 640, 420, SWP_NOZORDER | SWP_NOACTIVATE);
    // The settings are written at close, so the file can be read only after this, and the size set
    // just before is the one that must come back.
    Stop(p);

    const std::string written = ReadFileBytes(ini);
    Check(HasLine(written, "AlwaysOnTop=1"), "the close wrote AlwaysOnTop=1");
    Check(HasLine(written, "WrapON=1"), "the close wrote WrapON=1");
    Check(HasLine(written, "LanguageIndex=1"), "the close wrote LanguageIndex=1");
    // Only the key is looked for here; what it holds is tested by the size of the second window.
    Check(written.find("\r\nMainWindow=") != std::string::npos, "the close wrote the window placement");
    Check(written.find("\r\nFile0=") != std::string::npos && written.find("sample.nfo") != std::string::npos,
          "the shown file is the first recent file");

    TProgram again;
    // PrepareProgram is not called again: the second start has to find the settings file the first
    // one left beside exe. With no file named, the title is that of a new document, whose wording
    // shows the language.
    Check(Start(again, exe, ""), "the program starts again");
    const bool indonesian = WaitFor([&] { return TitleOf(again.main) == "Dokumen baru - QUARTZLOOM"; });
    Check(indonesian, "it speaks Indonesian again (title \"" + TitleOf(again.main) + "\")");
    Check((::GetWindowLongA(again.main, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, "it comes up topmost again");
    Check(Viewer(again, VM_GETWRAPMODE) == 1, "it wraps again");
    RECT rc{};
    ::GetWindowRect(again.main, &rc);
    // The outer size is compared, as SetWindowPos set it; the position is not.
    Check(rc.right - rc.left == 640 && rc.bottom - rc.top == 420, "it comes up at the size it was left (" +
                                                                          std::to_string(rc.right - rc.left) + " x " +
                                                                          std::to_string(rc.bottom - rc.top) + ")");
    Stop(again);
}

// A style's foreground as the viewer reports it.
COLORREF StyleFore(const TProgram& p, int style) { return static_cast<COLORREF>(Viewer(p, VM_STYLEGETFORE, style)); }

// One expected style colour; what is the subject of the check's message, so it reads as a plural
// noun.
struct TColourRow {
    int style;
    COLORREF colour;
    const char* what;
};

void CaseSchemeColours() {
    TProgram p;
    Check(Start(p, PrepareProgram("scheme_colours"), SamplePath()), "the main window appears");
    Check(WaitFor([&] { return TitleOf(p.main).find("sample.nfo") == 0; }), "the sample is shown");
    // "Scheme o1", as its style strings give it.
    const TColourRow rows[] = {
            {13, RGB(0x80, 0x00, 0x00), "frames"},       {6, RGB(0xD6, 0xCE, 0x78), "light shade"},
            {7, RGB(0xC9, 0xBF, 0x4B), "medium shade"},  {8, RGB(0xB5, 0xAB, 0x37), "dark shade"},
            {11, RGB(0x55, 0x43, 0x28), "solid blocks"}, {5, RGB(0x2A, 0x76, 0xCA), "IRC channels"},
            {1, RGB(0x81, 0x80, 0x4F), "web links"},     {2, RGB(0x81, 0x80, 0x4F), "e-mail links"},
            {17, RGB(0x81, 0x80, 0x4F), "file links"},   {4, RGB(0x6E, 0x46, 0x71), "square-bracket tags"},
            {15, RGB(0x80, 0x00, 0x00), "angle blocks"},
    };
    for (const TColourRow& row : rows)
        Check(StyleFore(p, row.style) == row.colour, std::string(row.what) + " have their scheme colour");
    Check(static_cast<COLORREF>(Viewer(p, VM_STYLEGETBACK, 32)) == RGB(0xF7, 0xF3, 0xEE),
          "the background is the scheme's");
    // The styles listed above as web, e-mail and file links.
    for (int style : {1, 2, 17})
        Check(Viewer(p, VM_STYLEGETHOTSPOT, style) == 1, "style " + std::to_string(style) + " is a hotspot");

    // On screen: a cell of each kind shows its colour.
    ::SetWindowPos(p.main, HWND_TOPMOST, 0, 0, 900, 760, SWP_NOACTIVATE);
    ::SetForegroundWindow(p.main);
    ::RedrawWindow(p.main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::Sleep(700);
    // The shot is made of real screen pixels, so the window was first put on top at a fixed place,
    // repainted and given time to appear. Another window over it would spoil the colours.
    TShot shot;
    Check(TakeShot(p.viewer, shot, g_work + "\\scheme_colours.bmp"), "the screen can be read");
    const std::string text = ViewerText(p);
    const int lineHeight = static_cast<int>(Viewer(p, VM_TEXTHEIGHT, 0));
    // The needles are the file's raw bytes, and each colour repeats that of the matching style in
    // rows: medium shade, frames, web links.
    const struct {
        std::string needle;
        COLORREF colour;
        const char* what;
    } cells[] = {
            {std::string(11, '\xB1'), RGB(0xC9, 0xBF, 0x4B), "a medium shade cell"},
            {"\xC9\xCD\xCD", RGB(0x80, 0x00, 0x00), "a frame corner"},
            {"http://quartzloom.org", RGB(0x81, 0x80, 0x4F), "a web link"},
    };
    for (const auto& cell : cells) {
        // The byte offset in the text serves as the viewer's position, which needs ViewerText to
        // return the document byte for byte.
        const size_t at = text.find(cell.needle);
        const int x = static_cast<int>(Viewer(p, VM_POINTXFROMPOSITION, 0, static_cast<LPARAM>(at)));
        const int y = static_cast<int>(Viewer(p, VM_POINTYFROMPOSITION, 0, static_cast<LPARAM>(at)));
        int matching = 0;
        // Looks through a strip 24 pixels wide and one line high from the cell's corner, skipping
        // what lies right of or below the shot. One matching pixel is enough, since a character
        // also leaves background showing.
        for (int dy = 0; dy < lineHeight; ++dy)
            for (int dx = 0; dx < 24; ++dx)
                if (x + dx < shot.width && y + dy < shot.height && shot.At(x + dx, y + dy) == cell.colour) ++matching;
        // A needle that was not found fails here whatever was counted, because the coordinates
        // then mean nothing.
        Check(at != std::string::npos && matching > 0, std::string(cell.what) + " is drawn in its colour (" +
                                                               std::to_string(matching) + " pixels at " +
                                                               std::to_string(x) + "," + std::to_string(y) + ")");
    }
    Stop(p);
}

std::string MakeInput(const std::string& name, const std::string& bytes) {
    return WriteInputFile("args_input", name, bytes);
}

// For programs begun with StartRaw, after their message box has been answered. The wait's
// condition itself stores the window in p.main; if none appears, p.main stays null and the viewer
// is not looked for.
void FindMainAndViewer(TProgram& p) {
    WaitFor([&] { return (p.main = FindTopWindow(p.pi.dwProcessId, "QUARTZLOOM")) != nullptr; });
    if (p.main) p.viewer = ::FindWindowExA(p.main, nullptr, kViewerClassName, nullptr);
}

// Two existing files: text 10023, then the first one is shown.
void CaseTwoFiles() {
    // The space in the name tests the quoting: unquoted, the command line would break this path in
    // two.
    const std::string first = MakeInput("first file.nfo", "first \xDB\r\n");
    const std::string second = MakeInput("second.nfo", "second \xDB\r\n");
    TProgram p;
    Check(StartRaw(p, PrepareProgram("two_files"), "\"" + first + "\" \"" + second + "\""), "the program starts");
    // The box comes before the file is shown, so it is answered first and the main window looked
    // for afterwards.
    const std::string box = TakeMessageBox(p);
    Check(box.find("Only one file can be dropped at the same time!") != std::string::npos,
          "it says only one file is shown (saw: " + box + ")");
    FindMainAndViewer(p);
    const bool firstShown = WaitFor([&] { return TitleOf(p.main) == "first file.nfo - QUARTZLOOM"; });
    Check(firstShown, "the first file, quoted with its space, is shown (title \"" + TitleOf(p.main) + "\")");
    Stop(p);
}

// A missing first argument is reported by its name part; the next existing one is shown.
void CaseFirstMissingSecondShown() {
    const std::string second = MakeInput("second.nfo", "second \xDB\r\n");
    TProgram p;
    // The path in "gone" is never written by this case; the message is then expected to give
    // "first.nfo" without its folder.
    Check(StartRaw(p, PrepareProgram("first_missing"), "\"" + g_work + "\\gone\\first.nfo\" \"" + second + "\""),
          "the program starts");
    const std::string box = TakeMessageBox(p);
    Check(box.find("File \"first.nfo\" not found!!") != std::string::npos, "the first is reported (saw: " + box + ")");
    FindMainAndViewer(p);
    const bool secondShown = WaitFor([&] { return TitleOf(p.main) == "second.nfo - QUARTZLOOM"; });
    Check(secondShown, "the second file is shown (title \"" + TitleOf(p.main) + "\")");
    Stop(p);
}

// A shortcut pointing at target, saved as link.
bool MakeShortcut(const std::string& link, const std::string& target) {
    ::CoInitialize(nullptr);
    IShellLinkA* shell = nullptr;
    bool made = false;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                     reinterpret_cast<void**>(&shell)))) {
        shell->SetPath(target.c_str());
        IPersistFile* file = nullptr;
        if (SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            wchar_t wide[MAX_PATH];
            ::MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide, MAX_PATH);
            made = SUCCEEDED(file->Save(wide, TRUE));
            file->Release();
        }
        shell->Release();
    }
    ::CoUninitialize();
    return made;
}

// A shortcut on the command line opens its target; the same shortcut handed over later,
// after it was pointed elsewhere, opens its new target (the start's resolution of the
// name is not kept for later opens).
void CaseShortcutTarget() {
    const std::string target = MakeInput("target.nfo", "target \xDB\xDB\r\n");
    const std::string link = g_work + "\\args_input\\art.lnk";
    Check(MakeShortcut(link, target), "a shortcut to the file is made");
    TProgram p;
    Check(Start(p, PrepareProgram("shortcut_target"), link), "the main window appears");
    const bool targetShown = WaitFor([&] { return TitleOf(p.main) == "target.nfo - QUARTZLOOM"; });
    Check(targetShown, "the shortcut's target is shown (title \"" + TitleOf(p.main) + "\")");
    Check(Viewer(p, VM_GETLENGTH) == 13, "the viewer holds the target's 11 bytes and the closing line end");

    const std::string moved = MakeInput("moved.nfo", "moved \xB1\r\n");
    Check(MakeShortcut(link, moved), "the shortcut is pointed at another file");
    // What a second start hands over: the name, then zeros to the block's size.
    std::string block = link;
    block.resize(522, '\0');
    COPYDATASTRUCT data{};
    data.dwData = 56944;
    data.cbData = static_cast<DWORD>(block.size());
    data.lpData = &block[0];
    DWORD_PTR answer = 0;
    Check(::SendMessageTimeoutA(p.main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 10000,
                                &answer) != 0,
          "the shortcut's name is handed over");
    const bool movedShown = WaitFor([&] { return TitleOf(p.main) == "moved.nfo - QUARTZLOOM"; });
    Check(movedShown, "the shortcut's new target is shown (title \"" + TitleOf(p.main) + "\")");
    Stop(p);
}

// A style's font name, read through a buffer in the program's own memory.
std::string StyleFont(const TProgram& p, int style) {
    // The viewer writes the name through the pointer it is given, and an address of this process
    // means nothing in the other one. So the buffer is allocated there and its contents copied
    // back.
    char* remote = static_cast<char*>(::VirtualAllocEx(p.pi.hProcess, nullptr, 256, MEM_COMMIT, PAGE_READWRITE));
    if (!remote) return "";
    Viewer(p, VM_STYLEGETFONT, style, reinterpret_cast<LPARAM>(remote));
    // Zeroed, and read one byte short, so the name is terminated whatever arrives. A failed read
    // gives an empty name, which matches no expected font.
    char name[256] = {};
    SIZE_T read = 0;
    ::ReadProcessMemory(p.pi.hProcess, remote, name, sizeof(name) - 1, &read);
    ::VirtualFreeEx(p.pi.hProcess, remote, 0, MEM_RELEASE);
    return name;
}

// The font name and size a style must report; size is in the unit VM_STYLEGETSIZE returns.
struct TFontRow {
    int style;
    const char* font;
    int size;
};

// Name and size are judged in one check per row, and the message gives both the expected and the
// seen pair.
void CheckFonts(const TProgram& p, const TFontRow* rows, size_t count, const std::string& face) {
    for (size_t i = 0; i < count; ++i) {
        const std::string font = StyleFont(p, rows[i].style);
        const int size = static_cast<int>(Viewer(p, VM_STYLEGETSIZE, rows[i].style));
        Check(font == rows[i].font && size == rows[i].size,
              face + ": style " + std::to_string(rows[i].style) + " is \"" + rows[i].font + "\" " +
                      std::to_string(rows[i].size) + " (saw \"" + font + "\" " + std::to_string(size) + ")");
    }
}

// The two font faces: "Courier" text with Terminal blocks and frames, or Terminal for all.
void CaseFaceFonts() {
    // Style 12 has the same font in both tables: it must not follow the face.
    const TFontRow courier[] = {
            {32, "Courier", 10}, {0, "Courier", 10},  {1, "Courier", 10},  {5, "Courier", 10},
            {6, "Terminal", 9},  {11, "Terminal", 9}, {13, "Terminal", 9}, {12, "Lucida Console", 8},
    };
    const TFontRow terminal[] = {
            {32, "Terminal", 9}, {0, "Terminal", 9},  {1, "Terminal", 9},        {6, "Terminal", 9},
            {11, "Terminal", 9}, {13, "Terminal", 9}, {12, "Lucida Console", 8},
    };
    TProgram p;
    // No settings text is given here, so this run shows the face the program takes by default; the
    // second run below names face 0 in its settings file.
    Check(Start(p, PrepareProgram("face_fonts"), SamplePath()), "the main window appears (first start: face 1)");
    Check(WaitFor([&] { return TitleOf(p.main).find("sample.nfo") == 0; }), "the sample is shown");
    CheckFonts(p, courier, sizeof(courier) / sizeof(courier[0]), "Courier Font Face");
    Stop(p);
    TProgram t;
    Check(Start(t, PrepareProgram("face_fonts", "[General Settings]\r\nLastActiveFontFace=0\r\n"), SamplePath()),
          "the main window appears (face 0)");
    Check(WaitFor([&] { return TitleOf(t.main).find("sample.nfo") == 0; }), "the sample is shown");
    CheckFonts(t, terminal, sizeof(terminal) / sizeof(terminal[0]), "Terminal Font Face");
    Stop(t);
}

}  // namespace

int main(int argc, char** argv) {
    // A new case needs a row here with the name given as <case> on the command line; one run of
    // the test names one case.
    static const TCase cases[] = {
            {"settings_round_trip", CaseSettingsRoundTrip},
            {"scheme_colours", CaseSchemeColours},
            {"face_fonts", CaseFaceFonts},
            {"two_files", CaseTwoFiles},
            {"first_missing", CaseFirstMissingSecondShown},
            {"shortcut_target", CaseShortcutTarget},
    };
    return RunCase(argc, argv, cases);
}
