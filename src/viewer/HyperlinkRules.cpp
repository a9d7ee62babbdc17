/*
 * Turns a click, right click or menu command on a link into a decision struct, then plays that
 * decision out against a host. Link text is read by hover range for a click and by style run for a
 * right click. Web and mail text becomes a percent-encoded address, while file text must resolve
 * to a path below the document's folder. The menu decision carries the link state from which a
 * later link command is decided, so classification has to come first. Message boxes, opens and
 * clipboard writes happen in the two carrying-out functions at the end.
 */
#include "viewer/HyperlinkRules.h"

#include <cctype>
#include <cstring>

#include "common/PathOps.h"
#include "language/MessageBoxText.h"

namespace {

bool IsLinkStyle(int style) { return style == kLinkStyleWeb || style == kLinkStyleMail || style == kLinkStyleFile; }

// Lowers the text but not the prefix, so the prefix must be given in lower case. The cast keeps
// bytes from 0x80 up from reaching tolower as negative values, for which it is undefined.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// The schemes the lexer starts a web link with; "www.", "ftp." and "ftps." links have none.
const char* const kWebSchemes[] = {"http://", "https://",  "snews://",    "news://", "ftp://",   "ftps://",
                                   "wais://", "telnet://", "prospero://", "nntp://", "gopher://"};

// What a handler's command line or the shell could read as the end of the address or
// as something else than a part of it.
bool NeedsPercentEncoding(unsigned char c) {
    // The percent sign is not in the list, so an address that already holds "%20" keeps it instead
    // of becoming "%2520".
    return c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '|' || c == '^' || c == '`' || c == '\\';
}

// Writes a byte as its two hex digits, high half first: 0xE9 gives 14 and 9, so "%E9". The loop
// variable must be unsigned, or c >> 4 could index before kDigits.
std::string PercentEncoded(const std::string& text) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (NeedsPercentEncoding(c)) {
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// "C:" and "C:docs" fail, because Windows reads them relative to the drive's current folder, and
// the containment check in FileLinkPath needs a fixed base.
bool IsAbsoluteFolder(const std::string& folder) {
    if (folder.size() >= 3 && std::isalpha(static_cast<unsigned char>(folder[0])) && folder[1] == ':' &&
        folder[2] == '\\')
        return true;
    return folder.size() > 2 && folder.compare(0, 2, "\\\\") == 0;
}

// Characters no file name has, and those that would make the name something else: a
// drive or stream (":"), an environment reference the name resolution would expand
// ("%"), wildcards a file operation would widen to many files.
bool IsRefusedPathChar(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == ':' || c == '%' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
           c == '|';
}

// Elements of dots and spaces only, other than "." and "..": the platform drops trailing
// dots and spaces, so ".. " or "..." could act as ".." after the containment check.
bool IsDisguisedDotElement(const std::string& element) {
    if (element == "." || element == "..") return false;
    for (char c : element)
        if (c != '.' && c != ' ') return false;
    return true;
}

// CanonicalizePath works in place on a fixed buffer, so the path must fit together with its
// terminating zero. A longer one is refused, since a cut path would name a different file; out is
// then unchanged.
bool Canonical(const std::string& path, std::string& out) {
    if (path.size() >= kPathOpsBufferSize) return false;
    char buffer[kPathOpsBufferSize] = {};
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    CanonicalizePath(buffer);
    out = buffer;
    return true;
}

}  // namespace

bool IsHotspotStyle(const TSettings& settings, int style) {
    if (!settings.EnableURLDetection) return false;
    // Values out of range admit all three kinds: -1 and 7 behave like 0, while 2 lets just mail
    // links react.
    const int kinds = settings.URLExecOn < 0 || settings.URLExecOn > 3 ? 0 : settings.URLExecOn;
    switch (style) {
    case kLinkStyleWeb:
        return kinds == 0 || kinds == 1;
    case kLinkStyleMail:
        return kinds == 0 || kinds == 2;
    case kLinkStyleFile:
        return kinds == 0 || kinds == 3;
    default:
        return false;
    }
}

bool HotspotClickMatchesCtrl(const TSettings& settings, bool ctrlHeld) {
    // The match is exact both ways: with URLExecNoKey on, a click with Ctrl held is turned down
    // too.
    const bool needCtrl = settings.EnableURLDetection && !settings.URLExecNoKey;
    return ctrlHeld == needCtrl;
}

// For "abc" CR LF, n is 5 and the second-last character is CR, so the second branch cuts to 3 and
// leaves "abc". "abc" CR LF "x" takes the first branch and also ends as "abc". The pair must be
// tested first, or its CR would stay behind.
std::string TrimLinkLineEnd(std::string text) {
    const size_t n = text.size();
    if (n < 2) return text;
    if (n >= 3 && text[n - 3] == '\r' && text[n - 2] == '\n')
        text.resize(n - 3);
    else if (text[n - 2] == '\r' || text[n - 2] == '\n')
        text.resize(n - 2);
    return text;
}

std::string GetHoverLinkText(const TLinkView& view) {
    const int start = view.HoverStart();
    int end = view.HoverEnd();
    const int length = view.TextLength();
    // Clamping before the next test also turns a range that starts past the end of the text into
    // an empty one.
    if (end > length) end = length;
    if (start < 0 || end <= start) return "";
    if (static_cast<size_t>(end - start) > kLinkTextMax) return "";
    return TrimLinkLineEnd(view.TextRange(start, end));
}

// Grows a one-character range back and then forward while the neighbours share its style, so
// touching links of one style come out as a single text. The length tests inside the loops bound
// the work on a huge run.
std::string LinkRunText(const TLinkView& view, int position) {
    const int length = view.TextLength();
    if (position < 0 || position >= length) return "";
    const int style = view.StyleAt(position);
    if (!IsLinkStyle(style)) return "";
    int start = position, end = position + 1;
    while (start > 0 && view.StyleAt(start - 1) == style) {
        if (static_cast<size_t>(end - start) > kLinkTextMax) return "";
        --start;
    }
    while (end < length && view.StyleAt(end) == style) {
        if (static_cast<size_t>(end - start) > kLinkTextMax) return "";
        ++end;
    }
    // The loops test before they grow, so they can stop at 4097 characters. That case is caught
    // here; a run of exactly 4096 passes.
    if (static_cast<size_t>(end - start) > kLinkTextMax) return "";
    return TrimLinkLineEnd(view.TextRange(start, end));
}

// Applying this twice changes nothing, which the menu path relies on: ClassifyLinkAt stores the
// "mailto:" form and ShellAddressOfLink passes it through here again.
std::string MailLinkText(const std::string& text) {
    return text.compare(0, 7, "mailto:") == 0 ? text : "mailto:" + text;
}

std::string ShellAddressOfLink(int kind, const std::string& text) {
    if (text.empty()) return "";
    if (kind == kLinkStyleMail) return PercentEncoded(MailLinkText(text));
    if (kind != kLinkStyleWeb) return "";
    for (const char* scheme : kWebSchemes)
        if (StartsWithNoCase(text, scheme)) return text.size() > std::strlen(scheme) ? PercentEncoded(text) : "";
    if (StartsWithNoCase(text, "www.")) return PercentEncoded("http://" + text);
    if (StartsWithNoCase(text, "ftp.") || StartsWithNoCase(text, "ftps.")) return PercentEncoded("ftp://" + text);
    return "";
}

std::string FileLinkPath(const std::string& linkText, const std::string& lastFolder) {
    std::string text = linkText;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    if (!StartsWithNoCase(text, "file://")) return "";
    std::string rest = text.substr(7);
    for (char& c : rest)
        if (c == '/') c = '\\';
    while (!rest.empty() && rest.back() == '\\') rest.pop_back();
    if (rest.empty() || rest.front() == '\\') return "";
    for (unsigned char c : rest)
        if (IsRefusedPathChar(c)) return "";
    for (size_t start = 0; start <= rest.size();) {
        size_t end = rest.find('\\', start);
        if (end == std::string::npos) end = rest.size();
        const std::string element = rest.substr(start, end - start);
        if (element.empty() || IsDisguisedDotElement(element)) return "";
        start = end + 1;
    }

    if (!IsAbsoluteFolder(lastFolder)) return "";
    for (unsigned char c : lastFolder)
        if (c < 0x20) return "";
    std::string base;
    if (!Canonical(lastFolder, base)) return "";
    // The closing backslash takes part in the comparison: without it "C:\Packs2\x" would count as
    // inside "C:\Packs". A drive root such as "C:\" already ends in one.
    const std::string inside = base.back() == '\\' ? base : base + "\\";
    std::string path;
    if (!Canonical(inside + rest, path)) return "";
    if (path.size() <= inside.size() || path.compare(0, inside.size(), inside) != 0) return "";
    return path;
}

// The kind flags stay set when the text is refused or too long, so the menu still offers the
// link's pop-up, with its items greyed.
TLinkState ClassifyLinkAt(const TLinkView& view, int position, const std::string& lastFolder) {
    TLinkState state;
    const int kind = view.StyleAt(position);
    state.webOrMail = kind == kLinkStyleWeb || kind == kLinkStyleMail;
    state.fileLink = kind == kLinkStyleFile;
    if (!state.webOrMail && !state.fileLink) return state;
    state.kind = kind;
    const std::string text = LinkRunText(view, position);
    if (text.empty()) return state;
    if (kind == kLinkStyleMail)
        state.text = MailLinkText(text);
    else if (kind == kLinkStyleFile)
        state.text = FileLinkPath(text, lastFolder);
    else
        state.text = text;
    return state;
}

// A web text without an acceptable address ends silently with act false. A file link that is
// refused or does not exist sets act together with notFound, so that the user gets a message.
THotspotDecision DecideActivateHotspot(const TLinkView& view, int position, bool ctrlHeld, const TSettings& settings,
                                       const std::string& lastFolder, TLinkFiles& files) {
    THotspotDecision decision;
    const int kind = view.StyleAt(position);
    if (!IsHotspotStyle(settings, kind) || !HotspotClickMatchesCtrl(settings, ctrlHeld)) return decision;
    const std::string text = GetHoverLinkText(view);
    if (text.empty()) return decision;

    if (kind == kLinkStyleFile) {
        const std::string path = FileLinkPath(text, lastFolder);
        decision.act = true;
        if (path.empty() || !files.ResolveExistingFile(path)) {
            decision.notFound = true;
            decision.message = {kMsgPlain, kTextFileNotFound, ""};
            return decision;
        }
        if (settings.WarnExecFile) {
            decision.ask = true;
            decision.message = {kMsgQuestionYesNo, kTextConfirmFileLink, path};
        }
        // The shell gets the checked path rather than the link text, and without percent-encoding,
        // since it is a file name and not an address.
        decision.open.file = path;
    } else {
        decision.open.file = ShellAddressOfLink(kind, text);
        if (decision.open.file.empty()) return decision;
        decision.act = true;
    }
    decision.clearHoverAfterOpen = true;
    return decision;
}

bool ConfirmFileLink(const TSettings& settings, const std::string& linkText, const TAskMessage& ask) {
    if (!settings.WarnExecFile) return true;
    // An empty ask counts as No, so without a prompt nothing is confirmed while WarnExecFile is
    // on.
    return ask && ask({kMsgQuestionYesNo, kTextConfirmFileLink, linkText}) == kButtonYes;
}

TContextMenuDecision DecideViewerContextMenu(const TLinkView& view, const TContextMenuRequest& request,
                                             const TSettings& settings, const std::string& lastFolder,
                                             TLinkFiles& files) {
    TContextMenuDecision menu;
    const bool detect = settings.EnableURLDetection;
    const int selStart = view.SelectionStart(), selEnd = view.SelectionEnd();
    int position;
    if (request.fromKeyboard) {
        position = view.CaretPosition();
        menu.anchorAtCaret = true;
        menu.caretPoint = view.PointFromPosition(position);
    } else {
        position = view.PositionFromPoint(request.clientX, request.clientY);
    }
    // With detection off the link keeps its defaults, which leads to the plain text pop-up without
    // item states and to a cleared hover.
    if (detect) menu.link = ClassifyLinkAt(view, position, lastFolder);
    const TLinkState& link = menu.link;
    // A right click moves the caret unless a selection exists or the click hit a usable link. A
    // file link whose path was refused has empty text, so it moves the caret too.
    if (!request.fromKeyboard && selStart == selEnd && link.text.empty()) {
        menu.moveCaret = true;
        menu.caretTarget = position;
    }

    if (!link.webOrMail && !link.fileLink) menu.clearHover = true;
    const bool hasText = !link.text.empty();
    if (detect && link.webOrMail) {
        menu.popup = 2;
        menu.items = {{kCmdOpenWeblink, hasText},
                      {kCmdCopyLinkText, hasText},
                      {kCmdOpenInNewWindow, hasText && link.kind != kLinkStyleMail}};
    } else if (detect && link.fileLink) {
        menu.popup = 1;
        const bool exists = hasText && files.ResolveExistingFile(link.text);
        // A missing file falls through to the built-in pop-up, where the file commands are greyed
        // but its text can still be copied.
        if (settings.ExplorerContextMenu && exists) {
            menu.shellMenu = true;
            menu.shellMenuPath = link.text;
            return menu;
        }
        for (int command : {kCmdOpenFile, kCmdCopyFile, kCmdCopyFileTo, kCmdCutFile, kCmdMoveFileTo, kCmdDeleteFile,
                            kCmdFileShortcutTo, kCmdGotoFolder, kCmdFileProperties})
            menu.items.push_back({command, exists});
        menu.items.push_back({kCmdCopyLinkText, hasText});
    }
    return menu;
}

namespace {

struct TFileCommand {
    int command;
    int code;
};
// RunLinkFileOperation's codes by command.
const TFileCommand kFileCommands[] = {
        {kCmdFileProperties, 0}, {kCmdCopyFile, 1},       {kCmdCopyFileTo, 2},
        {kCmdCutFile, 3},        {kCmdMoveFileTo, 4},     {kCmdDeleteFile, 5},
        {kCmdGotoFolder, 6},     {kCmdFileShortcutTo, 7}, {kCmdUrlShortcutTo, 8},
};
// The one code whose row applies to web and mail links; the other rows need a file link.
constexpr int kInternetShortcutCode = 8;

}  // namespace

// A command that does not suit the link returns with act false, which CarryOutLinkCommand takes as
// nothing to do. The three open commands share a branch in which the link's kind, not the command,
// chooses between path and address.
TLinkCommandDecision DecideLinkCommand(int command, const TLinkState& link, const TSettings& settings) {
    TLinkCommandDecision decision;
    const bool found = (link.webOrMail || link.fileLink) && !link.text.empty();
    switch (command) {
    case kCmdOpenFile:
    case kCmdOpenWeblink:
    case kCmdOpenInNewWindow: {
        if (!settings.EnableURLDetection || !found) return decision;
        // The same condition greys this item in DecideViewerContextMenu, so the two have to change
        // together.
        if (command == kCmdOpenInNewWindow && link.webOrMail && link.kind == kLinkStyleMail) return decision;
        TShellOpen target;
        if (link.fileLink) {
            decision.confirmFile = true;
            target.file = link.text;
        } else {
            target.file = ShellAddressOfLink(link.kind, link.text);
            if (target.file.empty()) return decision;
        }
        if (command == kCmdOpenInNewWindow) {
            TShellOpen blank;
            blank.file = "about:blank";
            decision.opens.push_back(blank);
        }
        decision.opens.push_back(target);
        decision.caretWidthOne = true;
        decision.act = true;
        return decision;
    }
    case kCmdCopyLinkText:
        if (!settings.EnableURLDetection || !found) return decision;
        decision.act = decision.clipboard = true;
        decision.clipboardText = link.text;
        return decision;
    default:
        break;
    }
    for (const TFileCommand& row : kFileCommands) {
        if (row.command != command) continue;
        // A file operation on a web address, or a .url file for a path, would take the
        // text for something it is not: "www.example.com" is also a file name.
        const bool rightKind = row.code == kInternetShortcutCode ? link.webOrMail : link.fileLink;
        if (!found || !rightKind) return decision;
        decision.act = decision.fileOperation = true;
        decision.fileOperationCode = row.code;
        decision.fileOperationAsks = row.code != kInternetShortcutCode;
        return decision;
    }
    return decision;
}

// An embedded zero ends the text: "ab", zero, "c" gives the bytes a, b and zero. Empty text still
// yields one zero byte.
std::vector<char> ClipboardTextBytes(const std::string& text) {
    std::vector<char> bytes(text.c_str(), text.c_str() + std::strlen(text.c_str()));
    bytes.push_back('\0');
    return bytes;
}

void CarryOutHotspot(const THotspotDecision& decision, TLinkHost& host) {
    if (!decision.act) return;
    // Must come before the open, because DecideActivateHotspot leaves open.file empty in this
    // case.
    if (decision.notFound) {
        host.ShowMessage(decision.message);
        return;
    }
    if (decision.ask && host.ShowMessage(decision.message) != kButtonYes) return;
    host.ShellOpen(decision.open);
    if (decision.clearHoverAfterOpen) host.ClearHotspotHover();
}

// link must be the state the decision was made from: the file operation and the question read its
// text, while the decision holds just the code and flags for them.
void CarryOutLinkCommand(const TLinkCommandDecision& decision, const TLinkState& link, const TSettings& settings,
                         TLinkHost& host) {
    if (!decision.act) return;
    if (decision.clipboard) {
        host.SetClipboardText(ClipboardTextBytes(decision.clipboardText));
        return;
    }
    if (decision.fileOperation) {
        host.RunLinkFileOperation(decision.fileOperationCode, link.text, decision.fileOperationAsks);
        return;
    }
    // One question covers the whole list of opens, so a No also keeps "about:blank" from opening.
    if (decision.confirmFile &&
        !ConfirmFileLink(settings, link.text, [&](const TLinkMessage& m) { return host.ShowMessage(m); }))
        return;
    for (const TShellOpen& open : decision.opens) host.ShellOpen(open);
    if (decision.caretWidthOne) host.SetCaretWidth(1);
}
