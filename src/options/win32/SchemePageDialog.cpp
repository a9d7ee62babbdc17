// The scheme page (dialog 121) on the options dialog's page panel: the page logic of
// TSchemePage on the dialog's controls, the colour chooser and the preview viewer.
#include <windows.h>
#include <commdlg.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "Scintilla.h"
#include "common/win32/CommonDialogs.h"
#include "component/ViewerProtocol.h"
#include "language/win32/LangWin32.h"
#include "options/win32/OptionsPages.h"
#include "options/win32/OptionsPanels.h"
#include "resources/resource.h"
#include "schemes/SchemePage.h"
#include "schemes/win32/SchemeWin32.h"
#include "settings/SchemeFile.h"
#include "settings/Settings.h"
#include "settings/win32/SettingsPlatformWin32.h"
#include "viewer/win32/DocumentDialogs.h"
#include "viewer/win32/Viewer.h"

namespace {

constexpr int kMissingFileText = 10025;

// Takes a fresh copy of the live settings for each scheme application, not of the values being
// edited in the dialog.
TSchemeSettings SchemeSettings() {
    const TSettings& s = g_Settings;
    TSchemeSettings out;
    out.EnableRandomize = s.EnableRandomize;
    out.RandomizeOn = s.RandomizeOn;
    out.RememberLastScheme = s.RememberLastScheme;
    out.RememberLastFontFace = s.RememberLastFontFace;
    out.DirectScrolling = s.DirectScrolling;
    out.EnableURLDetection = s.EnableURLDetection;
    out.URLExecOn = s.URLExecOn;
    out.URLExecNoKey = s.URLExecNoKey;
    out.LastActiveScheme = s.LastActiveScheme;
    out.LastActiveFontFace = s.LastActiveFontFace;
    return out;
}

// Carries out the page logic's requests on the dialog's controls. The page handle must be set
// before TSchemePage is given this view, because each method sends to it.
class TPageView : public TSchemePageView {
public:
    HWND page = nullptr;

    // The list is emptied first, so a refill replaces the names instead of appending them.
    // Selection is lost with it and has to be set again.
    void FillSchemes(const std::vector<std::string>& names) override {
        ::SendDlgItemMessageA(page, kSchemeComboId, CB_RESETCONTENT, 0, 0);
        for (const std::string& name : names)
            ::SendDlgItemMessageA(page, kSchemeComboId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    // CB_SETCURSEL sends no CBN_SELCHANGE to the dialog, so a selection made by the page logic
    // does not come back as OnSchemeChosen. An index of -1 clears the selection.
    void SelectScheme(int index) override {
        ::SendDlgItemMessageA(page, kSchemeComboId, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    // Gives CB_ERR, which is -1, when nothing is selected; callers must check before using it as
    // an index.
    int SelectedScheme() override {
        return static_cast<int>(::SendDlgItemMessageA(page, kSchemeComboId, CB_GETCURSEL, 0, 0));
    }
    void FillElements(const std::vector<std::string>& names) override {
        ::SendDlgItemMessageA(page, kElementListId, LB_RESETCONTENT, 0, 0);
        for (const std::string& name : names)
            ::SendDlgItemMessageA(page, kElementListId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    void SelectElement(int index) override {
        ::SendDlgItemMessageA(page, kElementListId, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    int SelectedElement() override {
        return static_cast<int>(::SendDlgItemMessageA(page, kElementListId, LB_GETCURSEL, 0, 0));
    }
    void Enable(int id, bool enabled) override { ::EnableWindow(::GetDlgItem(page, id), enabled); }
    void FocusElementList() override { ::SetFocus(::GetDlgItem(page, kElementListId)); }
    // COLORREF and uint32_t are different types on Windows, so the sixteen custom colours pass
    // through a local array and back.
    std::optional<TColour> ChooseColour(TColour initial, uint32_t customColours[16]) override {
        COLORREF custom[16];
        for (int i = 0; i < 16; ++i) custom[i] = customColours[i];
        CHOOSECOLORA cc{};
        cc.lStructSize = sizeof(cc);
        cc.hwndOwner = page;
        cc.rgbResult = initial;
        cc.lpCustColors = custom;
        cc.Flags = CC_RGBINIT | CC_SOLIDCOLOR;
        const bool chosen = ShowColorDialog(&cc) != FALSE;
        // Copied back even after Cancel, so that changes to the custom colours survive when no
        // colour was chosen.
        for (int i = 0; i < 16; ++i) customColours[i] = custom[i];
        if (!chosen) return std::nullopt;
        return static_cast<TColour>(cc.rgbResult);
    }
};

// Gives the page logic its access to the preview, the main viewer, files and settings. The preview
// handle is set by InitPage; the viewer is looked up in the options context at each call, so the
// context must be filled while the page lives.
class TPageHost : public TSchemePageHost {
public:
    HWND preview = nullptr;

    void ApplyToPreview(EDITLEXER* scheme) override {
        ApplySchemeToWindow(preview, scheme, true, false, false, SchemeSettings());
    }
    void ApplyToViewer(EDITLEXER* scheme) override {
        ApplySchemeToWindow(Viewer(), scheme, false, false, false, SchemeSettings());
        // The frame is notified after the viewer has received the scheme, and only on this path;
        // ApplyMainSchemeToViewer does not report to it.
        if (OptionsContext().frame) OptionsContext().frame->NoteViewerSchemeApplied();
    }
    void ApplyMainSchemeToViewer() override {
        ApplySchemeToWindow(Viewer(), g_MainWindowScheme, false, false, true, SchemeSettings());
    }
    void ReloadSchemeValues() override { LoadSchemeValues(); }
    TColour WindowTextColour() override { return ::GetSysColor(COLOR_WINDOWTEXT); }
    TColour WindowColour() override { return ::GetSysColor(COLOR_WINDOW); }
    uint32_t* CustomColours() override { return g_CustomColors; }

    void SetPreviewText(const std::string& text) override { SetViewerText(preview, text.data(), text.size()); }
    std::optional<std::string> ChooseSampleFile(const std::string& folder) override {
        char chosen[520] = {};
        if (!ShowOpenDocumentDialog(OptionsContext().owner, chosen, sizeof(chosen), true, folder.c_str()))
            return std::nullopt;
        return std::string(chosen);
    }
    bool IsFile(const std::string& path) override {
        const DWORD a = ::GetFileAttributesA(path.c_str());
        // A missing path yields INVALID_FILE_ATTRIBUTES, which is neither a file nor a folder
        // here.
        return !path.empty() && a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
    }
    bool IsFolder(const std::string& path) override {
        const DWORD a = ::GetFileAttributesA(path.c_str());
        // The invalid value has all bits set, the directory bit included, so without the middle
        // test a missing path would pass as a folder.
        return !path.empty() && a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
    }
    bool ReadFile(const std::string& path, std::string& bytes) override {
        // Binary mode keeps line ends and other bytes as they are in the file. When opening fails,
        // bytes is left unchanged; an empty file succeeds with empty bytes.
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        std::stringstream text;
        text << in.rdbuf();
        bytes = text.str();
        return true;
    }
    bool ReadSampleResource(std::string& bytes) override {
        HINSTANCE res = OptionsContext().services->resources;
        HRSRC found = ::FindResourceA(res, MAKEINTRESOURCEA(kSampleResourceId), kSampleResourceType);
        HGLOBAL loaded = found ? ::LoadResource(res, found) : nullptr;
        const void* data = loaded ? ::LockResource(loaded) : nullptr;
        if (!data) return false;
        // Resource data has no terminator to rely on, so the length comes from SizeofResource. The
        // copy leaves the caller independent of the module's memory, which needs no release.
        bytes.assign(static_cast<const char*>(data), ::SizeofResource(res, found));
        return true;
    }
    std::string ProgramFolder() override { return g_SettingsPlatform.ProgramFolder; }
    void ShowMissingFile(const std::string& name) override { ShowMessageBox(kMsgPlain, kMissingFileText, name); }
    // StoreSetting gets just the setting's name; the path passed in is not forwarded.
    void StoreSamplePath(const std::string&) override { StoreSetting("LastPathSchemeConfig"); }

private:
    static HWND Viewer() { return OptionsContext().services->viewer; }
};

// Everything that lives as long as one scheme page. TSchemePage is built on view, host and sink,
// so it is declared after them and destroyed before them. The structure stays at one heap address
// for its whole life.
struct TSchemePageWindow {
    TPageView view;
    TPageHost host;
    std::unique_ptr<TWin32EditorSink> sink;
    std::unique_ptr<TSchemePage> page;
    HBITMAP previous = nullptr, next = nullptr;
};
// Holds the state of the one scheme page: filled during WM_INITDIALOG, emptied in WM_DESTROY. Its
// inner page pointer is still null while InitPage builds the windows, so users test both.
std::unique_ptr<TSchemePageWindow> g_scheme;

// The panel is the preview's parent and therefore receives its WM_NOTIFY messages. Notifications
// that arrive before the page logic exists, or after it has gone, are declined.
intptr_t PreviewPanelCallback(TPanelWindow, unsigned msg, uintptr_t, intptr_t lParam) {
    if (msg != WM_NOTIFY || !g_scheme || !g_scheme->page) return kPanelNotHandled;
    const SCNotification& n = *reinterpret_cast<const SCNotification*>(lParam);
    // The sender is checked through the common header first, because only the preview's
    // notifications can be read as SCNotification beyond it.
    if (n.nmhdr.idFrom != kPreviewControlId) return kPanelNotHandled;
    g_scheme->page->OnPreviewNotify(n.nmhdr.code, static_cast<intptr_t>(n.position));
    return 0;
}

const int kTranslatedIds[] = {1094, 1095, 1054, 1050, 1096, 1045, 1043, 1044, 1046};

// False when the panel or the preview could not be made: the page then ends itself.
bool InitPage(HWND page) {
    g_scheme = std::make_unique<TSchemePageWindow>();
    // On either early return below g_scheme stays half filled; destroying the page window then
    // clears it through WM_DESTROY.
    TSchemePageWindow& s = *g_scheme;
    s.view.page = page;
    HWND panel = MakePanel(0, 0, kPreviewWidth, 5, kPreviewPanelId, PreviewPanelCallback, nullptr,
                           ::GetDlgItem(page, 1048), kPreviewHeight);
    if (!panel) return false;
    HWND preview = ::CreateWindowExA(
            WS_EX_CLIENTEDGE, kViewerClassName, "",
            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0, kPreviewWidth,
            kPreviewHeight, panel, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPreviewControlId)),
            ::GetModuleHandleA(nullptr), nullptr);
    if (!preview) return false;
    s.host.preview = preview;
    s.sink = std::make_unique<TWin32EditorSink>(preview);
    // The last scheme and element come from the frame's working values, but the sample path comes
    // from the live settings.
    TSettings& w = OptionsContext().frame->Working().Values;
    s.page = std::make_unique<TSchemePage>(s.view, s.host, *s.sink, w.LastActiveSchemeConfig, w.LastActiveSchemeElement,
                                           g_Settings.LastPathSchemeConfig);
    // Called only after s.page is assigned, so that notifications the preview sends during Init
    // already reach the page logic.
    s.page->Init(::GetACP());

    HINSTANCE res = OptionsContext().services->resources;
    // BM_SETIMAGE does not hand the bitmaps over to the buttons, so both handles are kept and
    // deleted in WM_DESTROY.
    s.previous = static_cast<HBITMAP>(
            ::LoadImageA(res, MAKEINTRESOURCEA(IDB_PREVIOUSELEMENT), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
    s.next = static_cast<HBITMAP>(
            ::LoadImageA(res, MAKEINTRESOURCEA(IDB_NEXTELEMENT), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
    ::SendDlgItemMessageA(page, kPreviousElementId, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(s.previous));
    ::SendDlgItemMessageA(page, kNextElementId, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(s.next));
    // The text from the dialog template is read first and serves as the fallback, so a control
    // without a translation keeps its label, up to 127 characters.
    for (int id : kTranslatedIds) {
        char english[128] = {};
        ::GetDlgItemTextA(page, id, english, sizeof(english));
        ::SetDlgItemTextA(page, id, ControlText(id, english).c_str());
    }
    return true;
}

// Needs a live g_scheme->page, which SchemePageProc checks before calling.
void OnCommand(int id, int code) {
    TSchemePage& p = *g_scheme->page;
    // The two lists are handled before the button test because notification codes have meaning
    // only per control class: a selection change is 1, while BN_CLICKED is 0.
    if (id == kSchemeComboId) {
        if (code == CBN_SELCHANGE) p.OnSchemeChosen();
        return;
    }
    if (id == kElementListId) {
        if (code == LBN_SELCHANGE) p.OnElementChosen();
        return;
    }
    // From here on only clicks count; ids without a case are ignored.
    if (code != BN_CLICKED) return;
    switch (id) {
    case kPreviousElementId:
        p.OnPreviousElement();
        break;
    case kNextElementId:
        p.OnNextElement();
        break;
    case kForeButtonId:
        p.OnColourButton(TStyleColourPart::Foreground);
        break;
    case kBackButtonId:
        p.OnColourButton(TStyleColourPart::Background);
        break;
    case kHoverButtonId:
        p.OnColourButton(TStyleColourPart::Hover);
        break;
    case kRestoreCurrentId:
        p.OnRestoreCurrent();
        break;
    case kRestoreAllId:
        p.OnRestoreAll();
        break;
    case kSchemeApplyId:
        p.OnApply();
        break;
    case kSchemeCancelId:
        p.OnCancel();
        break;
    case kLoadInternId:
        p.OnLoadIntern();
        break;
    case kLoadExternId:
        p.OnLoadExtern();
        break;
    }
}

INT_PTR CALLBACK SchemePageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // CreateDialogParamA returns the window whatever InitPage reports, so the outcome is left in
    // the window's user data for CreateSchemePage: 1 for ready, 0 for failed.
    case WM_INITDIALOG:
        ::SetWindowLongPtrA(page, GWLP_USERDATA, InitPage(page) ? 1 : 0);
        // FALSE tells the dialog manager not to set the keyboard focus itself.
        return FALSE;
    case WM_COMMAND:
        // Controls can send notifications while InitPage is still running; without the test for
        // page, OnCommand would use a null pointer.
        if (g_scheme && g_scheme->page && g_scheme->view.page == page) OnCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_DRAWITEM:
        // The control id is not examined: whatever asks for owner drawing in this dialog is
        // painted as the title.
        DrawPageTitleItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), kSchemePageTitle);
        return TRUE;
    case WM_DESTROY:
        // Only the page that owns the state may release it. A parent gets WM_DESTROY before its
        // children are destroyed, so the preview still exists while the page logic goes, and its
        // later notifications find g_scheme empty.
        if (g_scheme && g_scheme->view.page == page) {
            g_scheme->page.reset();
            if (g_scheme->previous) ::DeleteObject(g_scheme->previous);
            if (g_scheme->next) ::DeleteObject(g_scheme->next);
            g_scheme.reset();
        }
        break;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        return PageColourAnswer(reinterpret_cast<HDC>(wParam));
    }
    return FALSE;
}

}  // namespace

HWND CreateSchemePage(HWND pagePanel) {
    HWND page = ::CreateDialogParamA(OptionsContext().services->resources, MAKEINTRESOURCEA(IDD_SCHEMEPAGE), pagePanel,
                                     SchemePageProc, 0);
    // A user data value of 0 means InitPage failed. The window is destroyed here, after creation
    // has finished, and not from inside WM_INITDIALOG.
    if (page && ::GetWindowLongPtrA(page, GWLP_USERDATA) == 0) {
        ::DestroyWindow(page);
        return nullptr;
    }
    return page;
}

void LoadSchemePageControls(HWND page) {
    // Does nothing for a null handle or for a window other than the current page.
    if (g_scheme && g_scheme->page && g_scheme->view.page == page) g_scheme->page->LoadControls();
}
