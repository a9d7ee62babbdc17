// What a click or a right click on a link in the viewer does: the link's text, the
// address or path it stands for, the menu that is offered and what its link commands
// do. Platform-free: the viewer is read through TLinkView, files through TLinkFiles,
// and every effect (message box, shell open, menu, clipboard) comes back as data that
// the Win32 side carries out.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/GenHelper.h"
#include "settings/Settings.h"

// The clickable styles of the NFO lexer.
constexpr int kLinkStyleWeb = 1;
constexpr int kLinkStyleMail = 2;
constexpr int kLinkStyleFile = 17;

// Texts the link rules show.
constexpr int kTextFileNotFound = 10014;     // "The specified file was not found."
constexpr int kTextConfirmFileLink = 10029;  // "- Are you sure want to open this file: ..."

// Link commands of the context menus.
constexpr int kCmdOpenFile = 40211;
constexpr int kCmdCopyFileTo = 40212;
constexpr int kCmdDeleteFile = 40213;
constexpr int kCmdMoveFileTo = 40214;
constexpr int kCmdFileShortcutTo = 40215;
constexpr int kCmdGotoFolder = 40216;
constexpr int kCmdFileProperties = 40217;
constexpr int kCmdOpenWeblink = 40218;
constexpr int kCmdOpenInNewWindow = 40219;
constexpr int kCmdUrlShortcutTo = 40220;
constexpr int kCmdCopyFile = 40221;
constexpr int kCmdCutFile = 40222;
constexpr int kCmdCopyLinkText = 40223;

// The platform's SW_SHOWNORMAL, the show state of everything the links open.
constexpr int kShowNormal = 1;

// A link text longer than this is no link the program opens: it is refused, never cut.
constexpr size_t kLinkTextMax = 4096;

// The viewer as the link rules read it (messages named by their published names).
class TLinkView {
public:
    virtual ~TLinkView() = default;
    virtual int StyleAt(int position) const = 0;                  // SCI_GETSTYLEAT
    virtual int TextLength() const = 0;                           // SCI_GETTEXTLENGTH
    virtual std::string TextRange(int start, int end) const = 0;  // SCI_GETTEXTRANGE, end excluded
    virtual int HoverStart() const = 0;                           // SCI_GETHOTSPOTHOVERSTART, -1 for none
    virtual int HoverEnd() const = 0;                             // SCI_GETHOTSPOTHOVEREND, -1 for none
    virtual int CaretPosition() const = 0;                        // SCI_GETCURRENTPOS
    virtual int SelectionStart() const = 0;                       // SCI_GETSELECTIONSTART
    virtual int SelectionEnd() const = 0;                         // SCI_GETSELECTIONEND
    // SCI_POSITIONFROMPOINT, in viewer client coordinates.
    virtual int PositionFromPoint(int x, int y) const = 0;
    // SCI_POINTXFROMPOSITION, SCI_POINTYFROMPOSITION, in viewer client coordinates.
    virtual TPoint PointFromPosition(int position) const = 0;
};

// The file system as the link rules need it; the Win32 side answers with the
// program's name resolution.
class TLinkFiles {
public:
    virtual ~TLinkFiles() = default;
    // ResolveExistingFile: a file or folder exists under the name.
    virtual bool ResolveExistingFile(const std::string& path) = 0;
    virtual bool IsFolder(const std::string& path) = 0;
};

// A message box to show: ShowMessageBox (kind, text textId, argument).
struct TLinkMessage {
    int kind = 0;
    int textId = 0;
    std::string argument;
};

// ShellExecute (owner, verb, file, no parameters, no working folder, show).
struct TShellOpen {
    std::string verb = "open";
    std::string file;
    int show = kShowNormal;
};

// The state the last right click found; the link commands read it after the menu closed.
struct TLinkState {
    bool webOrMail = false;
    bool fileLink = false;
    int kind = 0;
    std::string text;  // the address, "mailto:" form or full path; empty when none
};

// The hotspot rule: style 1, 2 and 17 react when "EnableURLDetection" is on and
// "URLExecOn" is 0 or names their kind (1 web, 2 e-mail, 3 file; above 3 counts as 0).
bool IsHotspotStyle(const TSettings& settings, int style);
// A click reaches the link only with Ctrl held exactly when "URLExecNoKey" is off.
bool HotspotClickMatchesCtrl(const TSettings& settings, bool ctrlHeld);

// The link text's line-end trimming: a text of at least two characters whose third-last
// and second-last characters are CR LF loses its last three characters; otherwise one
// whose second-last character is CR or LF loses its last two.
std::string TrimLinkLineEnd(std::string text);

// The viewer's hover range as text, trimmed; "" for an empty or missing range and for
// one longer than kLinkTextMax.
std::string GetHoverLinkText(const TLinkView& view);
// The run of the style at position (the link under a right click or at the caret),
// trimmed like the hover text; "" off a link style.
std::string LinkRunText(const TLinkView& view, int position);

// "mailto:" in front unless the text begins with it in exactly this case.
std::string MailLinkText(const std::string& text);

// The address handed to the shell for a web or e-mail link text. A web link keeps its
// scheme; one that starts "www." gets "http://", one that starts "ftp." or "ftps." gets
// "ftp://", any other is refused (""), so that a link can only ever open an address and
// never a program or file of the same name. An e-mail link takes its "mailto:" form.
// Spaces, double quotes, control and non-ASCII bytes are percent-encoded.
std::string ShellAddressOfLink(int kind, const std::string& text);

// The file a file link names: one pair of enclosing double quotes removed, the
// seven-character "file://" prefix dropped, "/" read as "\", joined to the document's
// folder and made canonical. Only files in that folder or below it are linked: "" for a
// link that climbs above it, is rooted, names a drive, a stream or an environment
// reference, holds wildcards, control or other characters no file name has, for an
// empty folder or one that is not absolute, and for a path over 519 characters.
std::string FileLinkPath(const std::string& linkText, const std::string& lastFolder);

// ClassifyLinkAt: the kind at position and the link's text as the commands use it:
// the "mailto:" form of an e-mail link, FileLinkPath of a file link, the web link as it
// stands. The text is that of the link run at position.
TLinkState ClassifyLinkAt(const TLinkView& view, int position, const std::string& lastFolder);

// What ActivateHotspot does for a click on position.
struct THotspotDecision {
    bool act = false;                  // false: nothing at all happens
    bool notFound = false;             // show message (kind 5, text 10014) and stop
    bool ask = false;                  // ask message (kind 2, text 10029, path); anything but Yes stops
    TLinkMessage message;              // the message of notFound or ask
    TShellOpen open;                   // then open this
    bool clearHoverAfterOpen = false;  // SCI_CLEARHOTSPOTHOVER once opened
};
// The click's kind must be a hotspot under the rule, and Ctrl must match; the text is
// the hover range's.
THotspotDecision DecideActivateHotspot(const TLinkView& view, int position, bool ctrlHeld, const TSettings& settings,
                                       const std::string& lastFolder, TLinkFiles& files);

// ConfirmFileLink: true when "WarnExecFile" is off; otherwise the answer of message
// kind 2, text 10029 with the link text is Yes. ask returns the button pressed.
using TAskMessage = std::function<int(const TLinkMessage& message)>;
bool ConfirmFileLink(const TSettings& settings, const std::string& linkText, const TAskMessage& ask);

// The viewer's context menu. fromKeyboard: asked for with the keyboard (screen x and y
// both -1); otherwise clientX, clientY is the click in viewer client coordinates.
struct TContextMenuRequest {
    bool fromKeyboard = false;
    int clientX = 0, clientY = 0;
};
struct TMenuItemState {
    int command;
    bool enabled;
};
struct TContextMenuDecision {
    TLinkState link;         // becomes the link state
    bool moveCaret = false;  // SCI_GOTOPOS (caretTarget)
    int caretTarget = 0;
    bool clearHover = false;  // SCI_CLEARHOTSPOTHOVER
    bool shellMenu = false;   // ShowShellContextMenu (shellMenuPath) instead of a pop-up
    std::string shellMenuPath;
    int popup = 0;                      // 0 text, 1 file link, 2 web link (BuildContextMenus)
    std::vector<TMenuItemState> items;  // enable or grey these; the others stay as built
    bool anchorAtCaret = false;         // show at caretPoint (client coordinates), else at the click
    TPoint caretPoint;
};
TContextMenuDecision DecideViewerContextMenu(const TLinkView& view, const TContextMenuRequest& request,
                                             const TSettings& settings, const std::string& lastFolder,
                                             TLinkFiles& files);

// What a link command does with the link state.
struct TLinkCommandDecision {
    bool act = false;
    bool confirmFile = false;       // ConfirmFileLink (link text) must say yes first
    std::vector<TShellOpen> opens;  // in this order ("about:blank" first for 40219)
    bool caretWidthOne = false;     // SCI_SETCARETWIDTH (1) after opening
    bool clipboard = false;         // put clipboardText on the clipboard
    std::string clipboardText;
    bool fileOperation = false;  // RunLinkFileOperation (fileOperationCode, link text, ask)
    int fileOperationCode = 0;
    bool fileOperationAsks = false;
};
TLinkCommandDecision DecideLinkCommand(int command, const TLinkState& link, const TSettings& settings);

// The clipboard's plain-text bytes: the text up to its first zero, and the terminating zero.
std::vector<char> ClipboardTextBytes(const std::string& text);

// What carrying a decision out needs from the platform; the Win32 side implements it
// over ShowMessageBox, ShellExecuteA, the viewer's messages and the clipboard.
class TLinkHost {
public:
    virtual ~TLinkHost() = default;
    virtual int ShowMessage(const TLinkMessage& message) = 0;  // the button pressed
    virtual void ShellOpen(const TShellOpen& open) = 0;
    virtual void ClearHotspotHover() = 0;                               // SCI_CLEARHOTSPOTHOVER
    virtual void SetCaretWidth(int width) = 0;                          // SCI_SETCARETWIDTH
    virtual void SetClipboardText(const std::vector<char>& bytes) = 0;  // the plain-text format
    virtual void RunLinkFileOperation(int code, const std::string& path, bool ask) = 0;
};

// In order: the message (10014 ends it; 10029 must be answered Yes), the open, the
// hover cleared.
void CarryOutHotspot(const THotspotDecision& decision, TLinkHost& host);
// In order: ConfirmFileLink for a file link, the opens, the caret width; or the
// clipboard; or the file operation on the link text.
void CarryOutLinkCommand(const TLinkCommandDecision& decision, const TLinkState& link, const TSettings& settings,
                         TLinkHost& host);
