// End-to-end tests of the recent-files dialog (Ctrl+R) and the file information dialog
// (Ctrl+I): QUARTZLOOM.exe is started as a user would start it and its dialogs are driven
// from this process; what they show is read back from their controls, from the screen,
// and from the files the program writes.
//
// Usage: dialogs_e2e_test <case> <QUARTZLOOM.exe> <corpus folder> <work folder>
#include "E2eHarness.h"

#include <commctrl.h>
#include <dlgs.h>
#include <wincrypt.h>

#include <algorithm>
#include <cstdio>

using namespace e2e;

namespace {

// --- keys and windows ---------------------------------------------------------

// Ctrl held in the keyboard state that this thread shares with the program's thread
// while attached, so that keys posted to the viewer reach the accelerators as Ctrl+key.
class THeldControl {
public:
    explicit THeldControl(const TProgram& p)
        : mine_(::GetCurrentThreadId()), theirs_(::GetWindowThreadProcessId(p.viewer, nullptr)) {
        // Attaching comes first because until then this thread has a keyboard state of its own.
        // Setting Ctrl before it would mark the key as down here only, and the program would see a
        // plain letter.
        attached_ = ::AttachThreadInput(mine_, theirs_, TRUE) != 0;
        ::GetKeyboardState(saved_);
        // The held state starts as a copy of the saved one, so only Ctrl changes. The high bit
        // 0x80 means "down", and both the general and the left-hand code are set, as they are when
        // a real left Ctrl is pressed.
        BYTE held[256];
        std::memcpy(held, saved_, sizeof(held));
        held[VK_CONTROL] = held[VK_LCONTROL] = 0x80;
        ::SetKeyboardState(held);
    }
    // The order mirrors the constructor: the saved state goes back while the two threads still
    // share it. After detaching, the call would reach only this thread's table and the program
    // could be left with Ctrl held down.
    ~THeldControl() {
        ::SetKeyboardState(saved_);
        if (attached_) ::AttachThreadInput(mine_, theirs_, FALSE);
    }

private:
    DWORD mine_, theirs_;
    bool attached_ = false;
    BYTE saved_[256] = {};
};

// Builds the lParam a real key press carries: repeat count 1 in the low word, the scan code from
// bit 16, and on release bits 30 and 31 for "was down" and "going up". With scan code 0x13 for R
// the two values are 0x00130001 and 0xC0130001. Posting returns before the program has handled the
// key, so the caller has to keep Ctrl held until the effect is seen.
void PostKey(const TProgram& p, WPARAM key) {
    const UINT scan = ::MapVirtualKeyA(static_cast<UINT>(key), 0);
    ::PostMessageA(p.viewer, WM_KEYDOWN, key, 1 | (scan << 16));
    ::PostMessageA(p.viewer, WM_KEYUP, key, 1 | (scan << 16) | 0xC0000000u);
}

// The search record that travels through EnumWindows as its LPARAM: the first three fields say
// what to look for and the callback fills in the last one. The enumeration is synchronous, so the
// record can live on the caller's stack.
struct TFindTitled {
    DWORD pid;
    const char* title;  // nullptr: any dialog other than `except`
    HWND except;
    HWND found;
};

// Follows the EnumWindows convention: TRUE goes on to the next window, FALSE ends the walk. FALSE
// is returned only once a match is stored, so the first window that fits wins.
BOOL CALLBACK FindTitledDialog(HWND hwnd, LPARAM lParam) {
    auto* f = reinterpret_cast<TFindTitled*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    char cls[64] = {};
    ::GetClassNameA(hwnd, cls, sizeof cls);
    // "#32770" is the system's window class for dialogs, and message boxes have it too. That is
    // why the same search finds the program's own dialogs, its questions and the Save dialog.
    // Hidden windows are passed over, so a dialog counts only once it is on the screen.
    if (pid != f->pid || std::strcmp(cls, "#32770") != 0 || !::IsWindowVisible(hwnd) || hwnd == f->except) return TRUE;
    if (f->title && TitleOf(hwnd) != f->title) return TRUE;
    f->found = hwnd;
    return FALSE;
}

// Enumerates again and again until a matching dialog appears, and gives nullptr when the time runs
// out, so callers test the result before using it. With a null title, `except` has to name the
// dialog that is already open; otherwise that one would be found instead of the box it has just
// raised.
HWND WaitForDialog(const TProgram& p, const char* title, HWND except = nullptr, DWORD timeoutMs = 10000) {
    TFindTitled f{p.pi.dwProcessId, title, except, nullptr};
    WaitFor(
            [&] {
                f.found = nullptr;
                ::EnumWindows(FindTitledDialog, reinterpret_cast<LPARAM>(&f));
                return f.found != nullptr;
            },
            timeoutMs);
    return f.found;
}

// The whole text of a control, however long: asked with WM_GETTEXT, since for a window of
// another process GetWindowText gives only the caption stored at creation.
std::string LongTextOf(HWND control) {
    // The system copies text between processes for WM_GETTEXT, so a local buffer will do here,
    // unlike the list-view records further down. The buffer has one byte more than the length
    // because the count passed with the message includes the terminating zero.
    const int length = static_cast<int>(::SendMessageA(control, WM_GETTEXTLENGTH, 0, 0));
    std::string text(static_cast<size_t>(length) + 1, '\0');
    ::SendMessageA(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
    // The reported length may be larger than the text really copied, so the string is cut at the
    // first zero byte.
    text.resize(std::strlen(text.c_str()));
    return text;
}

// For an id the dialog doesn't have, the handle is null, the messages return 0 and the result is
// an empty string.
std::string TextOf(HWND dialog, int id) { return LongTextOf(::GetDlgItem(dialog, id)); }

bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }

// MapWindowPoints takes the RECT as two points, top-left and bottom-right, hence the count of 2.
// The null source window means screen coordinates, which is what GetWindowRect returns.
RECT RectInClient(HWND dialog, int id) {
    RECT rc{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &rc);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

RECT ClientOf(HWND window) {
    RECT rc{};
    ::GetClientRect(window, &rc);
    return rc;
}

// Spells CR and LF out as \r and \n, so that text quoted in a check's message stays on one line
// and shows which line ends it had.
std::string Visible(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// --- the list view of another process -----------------------------------------

// List-view messages that carry a record: the record lives in the program's memory.
class TRemoteList {
public:
    // The system doesn't carry the records of list-view messages over to another process, so the
    // list view would read a local pointer as an address of its own. One page is allocated in the
    // program instead: the record goes at its start and item text at offset 1024. The record is
    // copied byte for byte, so this test and the program must agree on its layout, pointer size
    // included.
    TRemoteList(const TProgram& p, HWND list) : process_(p.pi.hProcess), list_(list) {
        memory_ = static_cast<char*>(::VirtualAllocEx(process_, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE));
    }
    // MEM_RELEASE gives back the whole allocation and requires the size to be 0.
    ~TRemoteList() {
        if (memory_) ::VirtualFreeEx(process_, memory_, 0, MEM_RELEASE);
    }
    int Count() const { return static_cast<int>(::SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0)); }
    // Index and mask fit into the message's own parameters and the state comes back as the result,
    // so this needs no remote memory. The same holds for the item count.
    UINT State(int index, UINT mask) const {
        return static_cast<UINT>(::SendMessageA(list_, LVM_GETITEMSTATE, index, mask));
    }
    // Three steps: the record is written into the program, the list view puts the text where the
    // record points, and the text is read back from there. Each call reuses the same page, so the
    // methods of one object must not overlap.
    std::string Text(int index) const {
        LVITEMA item{};
        item.iSubItem = 0;
        // This address is valid in the program, not here; it must never be dereferenced in this
        // process.
        item.pszText = memory_ + 1024;
        item.cchTextMax = 1024;
        Put(item);
        ::SendMessageA(list_, LVM_GETITEMTEXTA, index, reinterpret_cast<LPARAM>(memory_));
        // The buffer starts zeroed and at most 1023 bytes are read into it, so the text is
        // terminated even if the read fails or the entry fills the space.
        char text[1024] = {};
        ::ReadProcessMemory(process_, memory_ + 1024, text, sizeof text - 1, nullptr);
        return text;
    }
    int Image(int index) const {
        LVITEMA item{};
        item.mask = LVIF_IMAGE;
        // LVM_GETITEMA takes the index from the record, unlike the text and state messages, which
        // take it as wParam.
        item.iItem = index;
        Put(item);
        ::SendMessageA(list_, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(memory_));
        Get(item);
        return item.iImage;
    }
    // Sets just the two bits named in the mask, so other states of the item, such as the ghosting,
    // stay as they are. The message is sent, not posted: the list view has notified its dialog by
    // the time it returns, and the buttons can be checked straight away.
    void Select(int index) const {
        LVITEMA item{};
        item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
        Put(item);
        ::SendMessageA(list_, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(memory_));
    }
    RECT Rect(int index, int part) const {
        RECT rc{};
        // On the way in, the rectangle's left field says which part is wanted (icon or label); on
        // the way out the same record holds the answer, in the list's client coordinates.
        rc.left = part;
        ::WriteProcessMemory(process_, memory_, &rc, sizeof rc, nullptr);
        ::SendMessageA(list_, LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(memory_));
        ::ReadProcessMemory(process_, memory_, &rc, sizeof rc, nullptr);
        return rc;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < Count(); ++i) texts.push_back(Text(i));
        return texts;
    }

private:
    void Put(const LVITEMA& item) const { ::WriteProcessMemory(process_, memory_, &item, sizeof item, nullptr); }
    void Get(LVITEMA& item) const { ::ReadProcessMemory(process_, memory_, &item, sizeof item, nullptr); }
    HANDLE process_;
    HWND list_;
    char* memory_ = nullptr;
};

// --- the settings file --------------------------------------------------------

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }

// The values of "File0", "File1", ... of the recent-files section, in their order.
std::vector<std::string> StoredRecentFiles(const std::string& ini) {
    // Reads the file afresh on each call, so it can be used inside a wait that polls for the
    // program's next write.
    const std::string text = ReadFileBytes(ini);
    std::vector<std::string> files;
    const size_t start = text.find("[Recently Viewed Files]");
    if (start == std::string::npos) return files;
    const size_t end = text.find("\n[", start);
    // Cuts out the text from the header up to the next section, or to the end of the file, so that
    // a "File0" key of another section can't be taken for an entry.
    const std::string section = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    for (int n = 0;; ++n) {
        // The leading line feed ties the key to the start of a line and the "=" ends the number,
        // so "File1" doesn't match "File10". For File0 the line feed is the one that ends the
        // header line. Counting stops at the first gap: with File0, File1 and File3 stored, two
        // entries come back.
        const std::string key = "\nFile" + std::to_string(n) + "=";
        const size_t at = section.find(key);
        if (at == std::string::npos) break;
        const size_t value = at + key.size();
        // If the last line has no line end, the search gives npos; the count is then far larger
        // than what is left and substr stops at the end of the section.
        files.push_back(section.substr(value, section.find_first_of("\r\n", value) - value));
    }
    return files;
}

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& s : items) text += (text.empty() ? "" : ", ") + NamePart(s);
    return "[" + text + "]";
}

// The counterpart of StoredRecentFiles: keys are numbered from 0 without gaps, because the reader
// stops at the first missing number. Two paths become the header line, "File0=..." and
// "File1=...", each ended by CR LF.
std::string RecentSection(const std::vector<std::string>& files) {
    std::string text = "[Recently Viewed Files]\r\n";
    for (size_t i = 0; i < files.size(); ++i) text += "File" + std::to_string(i) + "=" + files[i] + "\r\n";
    return text;
}

// Matches whole lines only: the text must stand between two line ends or at the very start of the
// file. A longer key that merely ends in the same words doesn't count, nor does a last line
// without CR LF.
bool HasLine(const std::string& text, const std::string& line) {
    return text.find("\r\n" + line + "\r\n") != std::string::npos || text.find(line + "\r\n") == 0;
}

// --- the recent-files dialog --------------------------------------------------

const char kRecentTitle[] = "Recently Viewed Files";

HWND OpenRecentDialog(const TProgram& p) {
    THeldControl control(p);
    PostKey(p, 'R');
    // The held Ctrl is released when this function returns, that is, after the wait. The key was
    // only posted, so letting go right after posting could undo Ctrl before the program looks at
    // it.
    return WaitForDialog(p, kRecentTitle);
}

// The icon of a ghosted item is drawn blended with the background; the same icon of a
// present file is drawn as it is.
int DifferingPixels(const TShot& shot, const RECT& a, const RECT& b) {
    int differing = 0;
    // The two rectangles may differ in size, so just the area both have is compared, pixel by
    // pixel from their top-left corners. Points outside the screenshot are skipped and don't count
    // as different.
    const int w = std::min(a.right - a.left, b.right - b.left), h = std::min(a.bottom - a.top, b.bottom - b.top);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (a.left + x < shot.width && b.left + x < shot.width && a.top + y < shot.height &&
                b.top + y < shot.height && shot.At(a.left + x, a.top + y) != shot.At(b.left + x, b.top + y))
                ++differing;
    return differing;
}

int NonBackgroundPixels(const TShot& shot, const RECT& r, COLORREF background) {
    int count = 0;
    // The rectangle is clipped to the screenshot, so one that lies partly or wholly outside is
    // counted as far as it is visible, down to 0.
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, shot.height); ++y)
        for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, shot.width); ++x)
            if (shot.At(x, y) != background) ++count;
    return count;
}

// Takes the expected states in the order Remove, Clear Non Existing, Clear All, Goto Folder, OK.
// The five are judged as one check whose message lists what was expected; the status line is a
// second check that also shows what was seen. It reads at once without waiting, so the dialog must
// have finished reacting before the call.
void CheckButtons(HWND dialog, const std::string& when, bool remove, bool clearMissing, bool clearAll, bool gotoFolder,
                  bool ok, const std::string& status) {
    const bool states = Enabled(dialog, 1086) == remove && Enabled(dialog, 1084) == clearMissing &&
                        Enabled(dialog, 1074) == clearAll && Enabled(dialog, 1085) == gotoFolder &&
                        Enabled(dialog, IDOK) == ok;
    Check(states, when + ": Remove " + (remove ? "on" : "off") + ", Clear Non Existing " +
                          (clearMissing ? "on" : "off") + ", Clear All " + (clearAll ? "on" : "off") +
                          ", Goto Folder " + (gotoFolder ? "on" : "off") + ", OK " + (ok ? "on" : "off"));
    Check(TextOf(dialog, 1087) == status,
          when + ": the status line reads \"" + status + "\" (saw \"" + TextOf(dialog, 1087) + "\")");
}

// Aims at the middle of the item's label: a label from 20 to 220 across and 17 to 34 down gives
// the point (120, 25). The messages are posted because the double click can raise a modal
// question, and a sent message would not return until that is answered.
void DoubleClickItem(HWND list, const TRemoteList& items, int index) {
    const RECT rc = items.Rect(index, LVIR_LABEL);
    const LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    ::PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    ::PostMessageA(list, WM_LBUTTONUP, 0, at);
}

// BM_SETCHECK changes the mark without telling the dialog, so the click notification a user's
// click would cause is posted separately. The dialog handles it some time later.
void SetBox(HWND dialog, int id, bool checked) {
    ::SendDlgItemMessageA(dialog, id, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

// The steps build on one another: the list goes from four entries to three, then two, is reordered
// by each opened file and is emptied at the end. The indexes used below are right only for the
// state the previous steps leave, so a step can't be moved or dropped without adjusting those
// after it.
void CaseRecentFilesDialog() {
    // Two present files and a missing one of the same type between them.
    const std::string first = WriteInputFile("recent_input", "first.nfo", "first \xDB\xDB\r\n");
    const std::string second = WriteInputFile("recent_input", "second.nfo", "second \xB0\xB1\r\n");
    // Its extension matches that of first.nfo so that both get the same icon; the pixel comparison
    // further down depends on that. The deletes below clear away a file of this name from an
    // earlier run, since the entry must be missing on disk.
    const std::string missing = g_work + "\\recent_input\\gone.nfo";
    // A second missing file, so that after Remove Selected there is still one left for the
    // double-click question and for Clear Non Existing File.
    const std::string missing2 = g_work + "\\recent_input\\lost.diz";
    ::DeleteFileA(missing.c_str());
    ::DeleteFileA(missing2.c_str());
    // "ReuseWindow" off: every change of the list reaches the file at once.
    const std::string exe =
            PrepareProgram("recent_files_dialog", "[General Settings]\r\nReuseWindow=0\r\n" +
                                                          RecentSection({first, missing, second, missing2}));
    const std::string ini = FolderOf(exe) + "\\QUARTZLOOM.INI";
    TProgram p;
    Check(Start(p, exe, ""), "the main window appears");
    HWND dialog = OpenRecentDialog(p);
    Check(dialog != nullptr, "Ctrl+R opens \"Recently Viewed Files\"");
    // Everything below sends messages to this window, so there is nothing to go on with if it
    // didn't open. The program is still stopped, or it would outlive the test.
    if (!dialog) {
        Stop(p);
        return;
    }
    HWND list = ::GetDlgItem(dialog, 1071);
    TRemoteList items(p, list);
    Check(items.Texts() == std::vector<std::string>{first, missing, second, missing2},
          "the list shows the four entries in the list's order " + Joined(items.Texts()));
    // A negative index means that no image is set. The icons are polled for, as they need not be
    // there at the moment the dialog becomes visible.
    const bool iconsAsked =
            WaitFor([&] { return items.Image(0) >= 0 && items.Image(1) >= 0 && items.Image(2) >= 0; }, 5000);
    Check(iconsAsked, "every item has the shell's icon (" + std::to_string(items.Image(0)) + ", " +
                              std::to_string(items.Image(1)) + ", " + std::to_string(items.Image(2)) + ")");
    Check(WaitFor([&] { return items.State(1, LVIS_CUT) == LVIS_CUT && items.State(3, LVIS_CUT) == LVIS_CUT; }, 3000),
          "the missing files' items are ghosted (cut)");
    // Meaningful only after the wait above: once the missing files are marked, an unmarked item
    // has been found present and isn't just still unchecked.
    Check(items.State(0, LVIS_CUT) == 0 && items.State(2, LVIS_CUT) == 0, "the present files' items are not ghosted");
    Check(items.State(0, LVIS_FOCUSED) == LVIS_FOCUSED && items.State(0, LVIS_SELECTED) == 0,
          "the first item has the focus and is not selected");
    CheckButtons(dialog, "without a selection", false, true, true, false, false, "Status: No Selected File.");
    Check(TextOf(dialog, 1072) == "Remember Last Recent Files" && TextOf(dialog, 1085) == "Goto Folder" &&
                  TextOf(dialog, 1084) == "Clear Non Existing File",
          "the controls carry the language's texts");
    Check(::IsDlgButtonChecked(dialog, 1072) == BST_CHECKED && ::IsDlgButtonChecked(dialog, 1078) == BST_UNCHECKED,
          "the check boxes show the settings (Remember on, Close After Action off)");
    Check((::GetWindowLongA(dialog, GWL_STYLE) & WS_THICKFRAME) != 0, "the dialog has a sizing frame");

    // The picture: the two .nfo icons of the first and the missing item, the same icon
    // once drawn plain and once ghosted.
    ::SetForegroundWindow(dialog);
    ::RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    ::Sleep(300);
    // The picture is of the list, not of the dialog, because the item rectangles are in the list's
    // coordinates and are used on it unshifted.
    TShot shot;
    Check(TakeShot(list, shot, g_work + "\\recent_files_dialog.bmp"), "a screenshot of the list is taken");
    const RECT plainIcon = items.Rect(0, LVIR_ICON), ghostIcon = items.Rect(1, LVIR_ICON);
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    // The pixel checks use low limits instead of exact counts, since icon, font and colours depend
    // on the system the test runs on.
    Check(NonBackgroundPixels(shot, plainIcon, window) > 10,
          "the present file's icon is drawn (" + std::to_string(NonBackgroundPixels(shot, plainIcon, window)) +
                  " pixels)");
    Check(DifferingPixels(shot, plainIcon, ghostIcon) > 10,
          "the ghosted icon is drawn unlike the plain one (" +
                  std::to_string(DifferingPixels(shot, plainIcon, ghostIcon)) + " pixels differ)");
    const RECT label = items.Rect(0, LVIR_LABEL);
    Check(NonBackgroundPixels(shot, label, window) > 20, "the first path's text is drawn");

    // A missing file can be removed from the list but has nothing to open or go to, so Goto Folder
    // and OK stay off while Remove comes on. The present file selected next turns them all on.
    items.Select(1);
    CheckButtons(dialog, "the missing file selected", true, true, true, false, false, "Status: File not Exist.");
    items.Select(0);
    CheckButtons(dialog, "a present file selected", true, true, true, true, true, "Status: File Exist.");

    // Resizing: buttons keep their distance from the bottom-right corner, check boxes and
    // the status line theirs from the bottom edge, the list takes the new room.
    const RECT client0 = ClientOf(dialog), ok0 = RectInClient(dialog, IDOK), box0 = RectInClient(dialog, 1078),
               list0 = RectInClient(dialog, 1071), grip0 = RectInClient(dialog, 1073),
               status0 = RectInClient(dialog, 1087);
    RECT window0;
    ::GetWindowRect(dialog, &window0);
    // The frame keeps its thickness, so growing the window by 120 x 70 has to grow the client area
    // by just as much, which is the first thing checked below.
    const int grownW = window0.right - window0.left + 120, grownH = window0.bottom - window0.top + 70;
    ::SetWindowPos(dialog, nullptr, 0, 0, grownW, grownH, SWP_NOMOVE | SWP_NOZORDER);
    // SetWindowPos returns after the program has handled the size change, so these rectangles
    // already show the new layout and need no wait.
    const RECT client1 = ClientOf(dialog), ok1 = RectInClient(dialog, IDOK), box1 = RectInClient(dialog, 1078),
               list1 = RectInClient(dialog, 1071), grip1 = RectInClient(dialog, 1073),
               status1 = RectInClient(dialog, 1087);
    // A client rectangle begins at 0,0, so its right and bottom are the width and height and their
    // differences are the growth.
    const int dx = client1.right - client0.right, dy = client1.bottom - client0.bottom;
    Check(dx == 120 && dy == 70,
          "the client area grew by 120 x 70 (" + std::to_string(dx) + " x " + std::to_string(dy) + ")");
    Check(client1.right - ok1.right == client0.right - ok0.right &&
                  client1.bottom - ok1.bottom == client0.bottom - ok0.bottom,
          "OK keeps its distance from the bottom-right corner");
    Check(grip0.right == client0.right && grip0.bottom == client0.bottom && grip1.right == client1.right &&
                  grip1.bottom == client1.bottom,
          "the size grip sits in the bottom-right corner before and after");
    Check(box1.left == box0.left && client1.bottom - box1.bottom == client0.bottom - box0.bottom &&
                  status1.top - status0.top == dy,
          "check boxes and the status line keep their distance from the bottom edge");
    Check(list1.right - list1.left == list0.right - list0.left + dx &&
                  list1.bottom - list1.top == list0.bottom - list0.top + dy,
          "the list grows by the same amount");
    // Kept as the size to expect later, when the dialog is opened again in this run and once more
    // after a restart.
    RECT grown;
    ::GetWindowRect(dialog, &grown);

    // Remove Selected on the missing file: the settings file's list follows at once.
    items.Select(1);
    ::PostMessageA(dialog, WM_COMMAND, 1086, 0);
    // The command was posted, so the item count is polled until the removal shows; the file and
    // the buttons are read after that.
    Check(WaitFor([&] { return items.Count() == 3; }, 5000), "Remove Selected leaves three items");
    Check(StoredRecentFiles(ini) == std::vector<std::string>{first, second, missing2},
          "the settings file lists the other three " + Joined(StoredRecentFiles(ini)));
    CheckButtons(dialog, "after the removal", false, true, true, false, false, "Status: No Selected File.");

    // A double click on a missing file asks; No changes nothing.
    items.Select(2);
    // With the missing .nfo entry gone the list is first, second, lost.diz, so index 2 is the
    // remaining missing file.
    DoubleClickItem(list, items, 2);
    HWND question = WaitForDialog(p, nullptr, dialog);
    std::string asked;
    // The text of a message box sits in a child window, so the texts of all children are collected
    // and searched. The box is answered with the command its No button would send, and its closing
    // is awaited so that the count below is taken after the answer took effect.
    if (question) {
        ::EnumChildWindows(question, CollectChildText, reinterpret_cast<LPARAM>(&asked));
        ::PostMessageA(question, WM_COMMAND, IDNO, 0);
        WaitFor([&] { return !::IsWindow(question); }, 5000);
    }
    Check(asked.find("File not found or Locked!!\nRemove it from the list?") != std::string::npos,
          "a double click on a missing file asks whether to remove it (saw \"" + Visible(asked) + "\")");
    Check(items.Count() == 3 && StoredRecentFiles(ini).size() == 3, "answering No keeps the entry");

    // Clear Non Existing File removes the rest of the missing ones.
    ::PostMessageA(dialog, WM_COMMAND, 1084, 0);
    Check(WaitFor([&] { return items.Count() == 2; }, 5000), "Clear Non Existing File leaves the two present files");
    Check(StoredRecentFiles(ini) == std::vector<std::string>{first, second},
          "the settings file lists the two present files " + Joined(StoredRecentFiles(ini)));
    // Clear Non Existing goes off now, because no missing entry is left for it to act on.
    CheckButtons(dialog, "without missing files", false, false, true, false, false, "Status: No Selected File.");

    // Double click without "Close After Action": the file is shown, the dialog stays, the
    // view follows the list (the opened file moves to the front).
    items.Select(1);
    DoubleClickItem(list, items, 1);
    // The wait has a statement of its own because the order in which a call's arguments are
    // evaluated isn't fixed. This way the title quoted in the message is read after the wait and
    // shows the final state.
    const bool shownNow = WaitFor([&] { return TitleOf(p.main) == "second.nfo - QUARTZLOOM"; }, 5000);
    Check(shownNow, "a double click shows the file in the main window (title \"" + TitleOf(p.main) + "\")");
    Check(::IsWindow(dialog) && ::IsWindowVisible(dialog), "and the dialog stays open");
    Check(WaitFor(
                  [&] {
                      return items.Texts() == std::vector<std::string>{second, first};
                  },
                  3000),
          "the view shows the opened file first " + Joined(items.Texts()));
    Check(WaitFor(
                  [&] {
                      return StoredRecentFiles(ini) == std::vector<std::string>{second, first};
                  },
                  3000),
          "so does the settings file " + Joined(StoredRecentFiles(ini)));

    // With "Close After Action" the double click ends the dialog and the main window opens the file.
    SetBox(dialog, 1078, true);
    // The last step moved second.nfo to the front, so index 1 is now first.nfo, the title expected
    // below.
    items.Select(1);
    DoubleClickItem(list, items, 1);
    Check(WaitFor([&] { return !::IsWindow(dialog); }, 5000),
          "with Close After Action a double click closes the dialog");
    const bool openedAfter = WaitFor([&] { return TitleOf(p.main) == "first.nfo - QUARTZLOOM"; }, 5000);
    Check(openedAfter, "and the main window opens the file (title \"" + TitleOf(p.main) + "\")");

    // The stored size; OK opens the selected file.
    dialog = OpenRecentDialog(p);
    Check(dialog != nullptr, "Ctrl+R opens the dialog again");
    if (dialog) {
        RECT again;
        ::GetWindowRect(dialog, &again);
        Check(again.right - again.left == grown.right - grown.left &&
                      again.bottom - again.top == grown.bottom - grown.top,
              "it opens at the size it was left (" + std::to_string(again.right - again.left) + " x " +
                      std::to_string(again.bottom - again.top) + ")");
        Check(::IsDlgButtonChecked(dialog, 1078) == BST_CHECKED, "Close After Action took effect when clicked");
        // The dialog was created anew, so its list is another window; the earlier object still
        // holds the handle of the closed one.
        TRemoteList next(p, ::GetDlgItem(dialog, 1071));
        Check(!Enabled(dialog, IDOK), "OK is disabled until a selection");
        // Opening first.nfo put it at the front again, which leaves second.nfo at index 1.
        next.Select(1);
        Check(Enabled(dialog, IDOK), "and enabled with one");
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        Check(WaitFor([&] { return !::IsWindow(dialog); }, 5000), "OK closes the dialog");
        const bool openedByOk = WaitFor([&] { return TitleOf(p.main) == "second.nfo - QUARTZLOOM"; }, 5000);
        Check(openedByOk, "and the main window shows the selected file (title \"" + TitleOf(p.main) + "\")");
    }

    // Unchecking "Remember Last Recent Files", then Clear All Now: the purge message, the
    // dialog ends, and the box still takes effect.
    dialog = OpenRecentDialog(p);
    Check(dialog != nullptr, "Ctrl+R opens the dialog a third time");
    if (dialog) {
        // Both the click notification and the Clear All command below are posted to the same
        // window and are handled in that order, so the dialog knows of the cleared box before the
        // purge ends it.
        SetBox(dialog, 1072, false);
        ::PostMessageA(dialog, WM_COMMAND, 1074, 0);
        HWND box = WaitForDialog(p, nullptr, dialog);
        std::string said;
        if (box) {
            ::EnumChildWindows(box, CollectChildText, reinterpret_cast<LPARAM>(&said));
            ::PostMessageA(box, WM_COMMAND, IDOK, 0);
        }
        Check(said.find("Succeed purging Recent Files.") != std::string::npos,
              "Clear All Now says \"Succeed purging Recent Files.\" (saw \"" + Visible(said) + "\")");
        Check(WaitFor([&] { return !::IsWindow(dialog); }, 5000), "and the dialog closes");
        Check(StoredRecentFiles(ini).empty(), "the settings file's list is empty " + Joined(StoredRecentFiles(ini)));
    }
    Stop(p);
    // Read after the program has ended, so that settings it writes only on leaving are included.
    const std::string written = ReadFileBytes(ini);
    Check(HasLine(written, "RememberRecentFiles=0"), "the unchecked box switched \"RememberRecentFiles\" off");
    Check(HasLine(written, "CloseMRUDlgAfterAction=1"), "\"CloseMRUDlgAfterAction\" is stored on");
    Check(written.find("\r\nMRUWindow=") != std::string::npos, "the dialog's placement is stored as \"MRUWindow\"");

    // The next start opens the dialog at the stored size.
    std::string settings = written;
    // The emptied section is taken out before a filled one is appended; with two sections of the
    // same name, the first would hide the second from a reader that stops at the first match.
    const size_t old = settings.find("[Recently Viewed Files]");
    if (old != std::string::npos) {
        const size_t next = settings.find("\n[", old);
        // `next` is the line feed before the following section's bracket, so one more character is
        // erased and the remaining text goes on with "[" at the start of a line.
        settings.erase(old, next == std::string::npos ? std::string::npos : next + 1 - old);
    }
    settings += "\r\n" + RecentSection({first});
    WriteFileBytes(ini, settings);
    // A second process on the same folder and settings file. It shares nothing with the first but
    // what that one stored, so a matching size must come from the file.
    TProgram q;
    Check(Start(q, exe, ""), "the program starts again");
    dialog = OpenRecentDialog(q);
    Check(dialog != nullptr, "Ctrl+R opens the dialog in the new run");
    if (dialog) {
        RECT again;
        ::GetWindowRect(dialog, &again);
        Check(again.right - again.left == grown.right - grown.left &&
                      again.bottom - again.top == grown.bottom - grown.top,
              "at the size of the last run (" + std::to_string(again.right - again.left) + " x " +
                      std::to_string(again.bottom - again.top) + ")");
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        Check(WaitFor([&] { return !::IsWindow(dialog); }, 5000), "Cancel closes it");
    }
    Stop(q);
}

// --- the file information dialog ----------------------------------------------

// CRC-32 bit by bit (reflected polynomial 0xEDB88320), unlike the program's tables.
uint32_t BitwiseCrc32(const std::string& bytes) {
    // The register starts with all bits set and is inverted at the end, as the common CRC-32 has
    // it; empty input therefore gives 0.
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        // Subtracting the low bit from 0 gives a mask of all ones or all zeros, so the polynomial
        // is applied only when a 1 is shifted out. A register of 3 becomes 1 ^ 0xEDB88320 =
        // 0xEDB88321, one of 2 becomes 1.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// MD5 through the system's cryptographic provider.
std::string SystemMd5(const std::string& bytes) {
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    std::string hex;
    // Each step runs only if the one before it succeeded, and any failure leaves the result empty;
    // the caller notices by checking for 32 digits. CRYPT_VERIFYCONTEXT asks for a provider
    // without a stored key container, which hashing doesn't need.
    if (::CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT) &&
        ::CryptCreateHash(provider, CALG_MD5, 0, 0, &hash) &&
        ::CryptHashData(hash, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), 0)) {
        BYTE digest[16];
        DWORD size = sizeof digest;
        if (::CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0))
            for (BYTE b : digest) {
                char two[3];
                std::snprintf(two, sizeof two, "%02X", b);
                hex += two;
            }
    }
    // Both handles start at 0, so only what was really created is freed, the hash before the
    // provider it belongs to.
    if (hash) ::CryptDestroyHash(hash);
    if (provider) ::CryptReleaseContext(provider, 0);
    return hex;
}

// The size text through the system's own number formatting.
std::string SystemSizeText(uint64_t size) {
    if (size < 1024) return std::to_string(size) + " Bytes";
    double x = static_cast<double>(size);
    int unit = 0;
    // Divides until the value is below 1024 or GB is reached: 1536 becomes 1.50 KB, while 2 TB
    // stays in GB as 2048.00 before formatting. Sizes under 1024 have returned already, so at
    // least one division takes place and the empty unit name is never used.
    while (x >= 1024 && unit < 3) {
        x /= 1024;
        ++unit;
    }
    char number[64], formatted[64] = {};
    // GetNumberFormatA expects plain digits with a point; it then puts in the user's own decimal
    // sign and digit grouping, so the expected text follows the regional settings of the machine.
    std::snprintf(number, sizeof number, "%.2f", x);
    ::GetNumberFormatA(LOCALE_USER_DEFAULT, 0, number, nullptr, formatted, sizeof formatted);
    const char* units[] = {"", "KB", "MB", "GB"};
    return std::string(formatted) + " " + units[unit];
}

// A time as the report shows it, through the system's short date format.
std::string SystemTimeText(const FILETIME& utc) {
    // This conversion applies the daylight-saving rule in force now, not the one at the file's
    // date. An expected time worked out with the other rule could be an hour off.
    FILETIME local;
    SYSTEMTIME t{};
    ::FileTimeToLocalFileTime(&utc, &local);
    ::FileTimeToSystemTime(&local, &t);
    char date[128] = {};
    ::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, date, sizeof date);
    char time[32];
    // Hours 0 and 12 both show as 12 and the rest are taken modulo 12: 00:05 gives "12:05 AM",
    // 13:05 gives "01:05 PM".
    const int hour12 = t.wHour % 12 == 0 ? 12 : t.wHour % 12;
    std::snprintf(time, sizeof time, ", %02d:%02d %s", hour12, t.wMinute, t.wHour < 12 ? "AM" : "PM");
    return std::string(date) + time;
}

// A CR LF at the very end adds no empty line, so a report of 24 ended lines counts as 24. Empty
// lines in between are kept, text after the last line end becomes a line of its own, and empty
// text gives none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The value line under a label of the report.
std::string ValueOf(const std::vector<std::string>& lines, const std::string& label) {
    // The label must match a whole line, leading space included. Adding 1 to i, instead of taking
    // 1 from the size, keeps the loop from wrapping round on an empty list, and a label on the
    // last line has no value to return.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == label) return lines[i + 1];
    // A missing label comes back as text that no expected value equals, so the check fails and its
    // message says which label was absent.
    return "(no " + label + ")";
}

HWND OpenFileInfo(const TProgram& p) {
    THeldControl control(p);
    PostKey(p, 'I');
    return WaitForDialog(p, "FILE INFO");
}

// Works out each expected value from the file itself, by other means than the program's report,
// then compares them with the text of the dialog. The second half runs the program again on a file
// held open elsewhere, where one of the values can't be had.
void CaseFileInfoDialog() {
    const std::string file = g_corpus + "\\dcnfo-ccc-sc.nfo";
    const std::string bytes = ReadFileBytes(file);
    Check(bytes.size() > 1024, "the corpus file is readable (" + std::to_string(bytes.size()) + " bytes)");
    WIN32_FILE_ATTRIBUTE_DATA facts{};
    ::GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &facts);
    const uint32_t crc = BitwiseCrc32(bytes);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X", crc);
    // The same 32 bits are shown twice, the decimal form as a signed number: a CRC of CBF43926
    // reads -873187034.
    const std::string crcLine = std::string("  Hex: ") + hex + " | Dec: " + std::to_string(static_cast<int32_t>(crc));
    const std::string md5 = SystemMd5(bytes);
    Check(md5.size() == 32, "the system computes the MD5 (" + md5 + ")");

    const std::string exe = PrepareProgram("file_info_dialog");
    TProgram p;
    Check(Start(p, exe, file), "the main window appears with the corpus file");
    Check(WaitFor([&] { return TitleOf(p.main).find("dcnfo-ccc-sc.nfo") == 0; }), "the file is shown");
    HWND dialog = OpenFileInfo(p);
    Check(dialog != nullptr, "Ctrl+I opens \"FILE INFO\"");
    if (!dialog) {
        Stop(p);
        return;
    }
    const std::string report = LongTextOf(::GetDlgItem(dialog, 1069));
    const std::vector<std::string> lines = Lines(report);
    Check(lines.size() == 24 && lines[0] == " " && lines[1] == " LongPath:",
          "the report has its 24 lines, beginning with the spacer and \" LongPath:\" (" + std::to_string(lines.size()) +
                  ")");
    // Asked of the raw text, since Lines gives the same result whether or not the last line is
    // ended.
    Check(report.size() >= 2 && report.substr(report.size() - 2) == "\r\n", "every report line ends with CR LF");
    char full[MAX_PATH] = {};
    ::GetFullPathNameA(file.c_str(), sizeof full, full, nullptr);
    // The corpus folder may be given as a relative path, so it is made absolute first. The
    // comparison ignores case, as Windows file names do.
    Check(::lstrcmpiA(ValueOf(lines, " LongPath:").c_str(), (std::string("  ") + full).c_str()) == 0,
          "the long path is the file's (" + ValueOf(lines, " LongPath:") + ")");
    Check(ValueOf(lines, " CRC32:") == crcLine,
          "the CRC-32 line is \"" + crcLine + "\" (saw \"" + ValueOf(lines, " CRC32:") + "\")");
    Check(ValueOf(lines, " MD5:") == "  " + md5,
          "the MD5 line is the system's digest (saw \"" + ValueOf(lines, " MD5:") + "\")");
    // The high half is widened to 64 bits before the shift; shifting a 32-bit value by 32 is
    // undefined.
    const uint64_t size = (uint64_t{facts.nFileSizeHigh} << 32) | facts.nFileSizeLow;
    Check(ValueOf(lines, " Size:") == "  " + SystemSizeText(size), "the size reads \"" + SystemSizeText(size) +
                                                                           "\" as GetNumberFormatA gives it (saw \"" +
                                                                           ValueOf(lines, " Size:") + "\")");
    Check(ValueOf(lines, " Modified:") == "  " + SystemTimeText(facts.ftLastWriteTime),
          "the last-write time reads \"" + SystemTimeText(facts.ftLastWriteTime) + "\" (saw \"" +
                  ValueOf(lines, " Modified:") + "\")");
    Check(ValueOf(lines, " Created:") == "  " + SystemTimeText(facts.ftCreationTime), "so does the creation time");
    // The separators belong to the later names, so Archive with ReadOnly reads "Archive  |
    // ReadOnly " with two spaces in the middle, and without any of the three the value is just the
    // indent.
    const std::string attributes = std::string(facts.dwFileAttributes & FILE_ATTRIBUTE_ARCHIVE ? "Archive " : "") +
                                   (facts.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN ? " | Hidden " : "") +
                                   (facts.dwFileAttributes & FILE_ATTRIBUTE_READONLY ? " | ReadOnly " : "");
    Check(ValueOf(lines, " Attributes:") == "  " + attributes, "the attributes read \"" + attributes + "\"");
    SHFILEINFOA shell{};
    ::SHGetFileInfoA(full, 0, &shell, sizeof shell, SHGFI_TYPENAME | SHGFI_DISPLAYNAME);
    // The shell's name must not be empty: if the query failed, the zeroed record would otherwise
    // agree with a control that shows nothing.
    Check(shell.szDisplayName[0] && TextOf(dialog, 1019) == shell.szDisplayName &&
                  TextOf(dialog, 1024) == shell.szTypeName,
          "name and type are the shell's (\"" + TextOf(dialog, 1019) + "\", \"" + TextOf(dialog, 1024) +
                  "\"; the shell says \"" + shell.szDisplayName + "\", \"" + shell.szTypeName + "\")");
    Check(Enabled(dialog, 1059) && Enabled(dialog, 1058) && TextOf(dialog, 1059) == "EXPORT" &&
                  TextOf(dialog, 1058) == "GOTO FOLDER",
          "EXPORT and GOTO FOLDER are enabled for a present file");

    // The picture: the large icon in its control, the report's text drawn in its edit.
    ::SetForegroundWindow(dialog);
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
    ::Sleep(300);
    TShot shot;
    Check(TakeShot(dialog, shot, g_work + "\\file_info_dialog.bmp"), "a screenshot of the dialog is taken");
    const RECT icon = RectInClient(dialog, 1060);
    // 32 x 32 is the usual size of a large icon, measured from the control's top-left corner
    // whatever the control's own size.
    const RECT iconSquare{icon.left, icon.top, icon.left + 32, icon.top + 32};
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const int iconPixels = NonBackgroundPixels(shot, iconSquare, face);
    Check(iconPixels > 50,
          "the file's large icon is drawn at the icon control (" + std::to_string(iconPixels) + " pixels)");
    RECT text = RectInClient(dialog, 1069);
    // The margins keep the edit's border, and the strip at the right where a scroll bar would
    // stand, out of the count, so what is counted is text.
    const int textPixels = NonBackgroundPixels(shot, RECT{text.left + 4, text.top + 4, text.right - 20, text.top + 40},
                                               ::GetSysColor(COLOR_WINDOW));
    Check(textPixels > 30, "the report's first lines are drawn (" + std::to_string(textPixels) + " pixels)");

    // EXPORT through the Save dialog: the header block replaces the first line.
    const std::string exported = g_work + "\\file_info_dialog\\exported_info.txt";
    ::DeleteFileA(exported.c_str());
    ::PostMessageA(dialog, WM_COMMAND, 1059, 0);
    HWND save = WaitForDialog(p, nullptr, dialog);
    Check(save != nullptr, "EXPORT opens the Save dialog");
    if (save) {
        // Depending on the style of the Save dialog, the file name is in an edit field (edt1) or
        // in a combo box (cmb13). It is read from the one that exists, and the full path is set in
        // whichever of them are there.
        const std::string proposed = TextOf(save, ::GetDlgItem(save, edt1) ? edt1 : cmb13);
        Check(proposed.find("dcnfo-ccc-sc_Info") == 0, "it proposes \"dcnfo-ccc-sc_Info\" (saw \"" + proposed + "\")");
        for (int id : {edt1, cmb13})
            if (HWND box = ::GetDlgItem(save, id))
                ::SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(exported.c_str()));
        ::PostMessageA(save, WM_COMMAND, IDOK, 0);
    }
    Check(WaitFor([&] { return ReadFileBytes(exported).size() > 0; }, 5000), "the report file is written");
    std::string expected = std::string(53, '-') + "\r\n ; QUARTZLOOMQUARTZLOOMQUARTZLOOMQUARTZLOOMQUARTZLOOM\r\n" +
                           std::string(53, '-') + "\r\n";
    // Starts at 1 because the header block stands in place of the spacer line: 3 header lines and
    // 23 report lines make the 26 checked below.
    for (size_t i = 1; i < lines.size(); ++i) expected += lines[i] + "\r\n";
    const std::string written = ReadFileBytes(exported);
    Check(written == expected, "the exported file holds the header block and the 23 remaining lines, byte for byte (" +
                                       std::to_string(written.size()) + " of " + std::to_string(expected.size()) +
                                       " bytes)");
    Check(Lines(written).size() == 26 && Lines(written).back() == "  " + md5,
          "its 26th and last line is the MD5 value");
    ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    Check(WaitFor([&] { return !::IsWindow(dialog); }, 5000), "OK closes the dialog");
    Stop(p);

    // A file another program holds open for reading: the loader and the CRC pass share it,
    // the MD5 pass cannot have it alone, and the report says so instead of showing a digest.
    const std::string held = WriteInputFile("file_info_held", "held.nfo", "held \xDB\r\n");
    // Sharing for reading lets others open the file as long as they share reading too. An open
    // that asks for the file alone fails while this handle exists, which is the state the MD5 line
    // is tested in.
    HANDLE holder = ::CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    Check(holder != INVALID_HANDLE_VALUE, "the file is held open with read sharing only");
    TProgram q;
    Check(Start(q, exe, held), "the program starts with the held file");
    Check(WaitFor([&] { return TitleOf(q.main).find("held.nfo") == 0; }), "the held file is shown");
    dialog = OpenFileInfo(q);
    Check(dialog != nullptr, "Ctrl+I opens \"FILE INFO\"");
    if (dialog) {
        const std::vector<std::string> heldLines = Lines(LongTextOf(::GetDlgItem(dialog, 1069)));
        std::snprintf(hex, sizeof hex, "%08X", BitwiseCrc32("held \xDB\r\n"));
        // Only the beginning of the line is compared, up to the hex digits; the decimal form was
        // covered with the corpus file.
        Check(ValueOf(heldLines, " CRC32:").find(std::string("  Hex: ") + hex) == 0,
              "the CRC-32 of the shared pass is shown (" + ValueOf(heldLines, " CRC32:") + ")");
        Check(ValueOf(heldLines, " MD5:") == "  (not computed: the file could not be read)",
              "the MD5 line says it was not computed (saw \"" + ValueOf(heldLines, " MD5:") + "\")");
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }
    Stop(q);
    // Closed after the program has stopped, so the file was held for the whole of the second run.
    if (holder != INVALID_HANDLE_VALUE) ::CloseHandle(holder);
}

}  // namespace

int main(int argc, char** argv) {
    // The names are what the command line gives as its first argument. Each case prepares its own
    // copy of the program and its own input files, so a case can be run alone and in any order.
    static const TCase cases[] = {
            {"recent_files_dialog", CaseRecentFilesDialog},
            {"file_info_dialog", CaseFileInfoDialog},
    };
    return RunCase(argc, argv, cases);
}
