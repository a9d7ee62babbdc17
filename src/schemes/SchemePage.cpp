/*
 * Runs the scheme page: it turns control events and clicks into the preview into a selected
 * element, edits that element's style string in the shared scheme record, and shows the result on
 * the preview. Edits go straight into the record, so they exist before Apply; Cancel undoes them
 * by having the host reload the values. The scheme index, element index and sample path are
 * references to the caller's variables and change as the user works. Init has to run before the
 * events, as it fills the lists and sets up the preview.
 */
#include "schemes/SchemePage.h"

#include "common/FolderOfFile.h"
#include "common/GenHelper.h"
#include "component/ViewerProtocol.h"

namespace {

constexpr size_t kMaxPathLength = 519;

// Scheme application marks the scheme it applied as the current and remembered one. For
// the preview that would move the main window's scheme state: after a Cancel the next
// start, the next-scheme action and the scheme menu would follow the page's scheme.
class TMainSchemeState {
public:
    // Takes the state on construction and puts it back on destruction, so whatever is applied in
    // between leaves the two indexes and the Active marks unchanged.
    TMainSchemeState() : current_(g_CurrentSchemeIndex), remembered_(g_RememberedSchemeIndex) {
        for (int i = 0; i < kSchemeCount; ++i) active_[i] = SchemeByIndex(i)->Active;
    }
    ~TMainSchemeState() {
        g_CurrentSchemeIndex = current_;
        g_RememberedSchemeIndex = remembered_;
        for (int i = 0; i < kSchemeCount; ++i) SchemeByIndex(i)->Active = active_[i];
    }
    TMainSchemeState(const TMainSchemeState&) = delete;
    TMainSchemeState& operator=(const TMainSchemeState&) = delete;

private:
    int current_, remembered_;
    bool active_[kSchemeCount];
};

// Accepts both kinds of slash: "C:\art/a.nfo" gives "a.nfo", and a path without any slash comes
// back whole.
std::string FileNamePart(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string PreviewTextFromFile(const std::string& bytes) {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 16 + 2);
    size_t start = 0;
    const size_t n = bytes.size();
    while (start < n) {
        size_t end = start;
        while (end < n && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        text.append(bytes, start, end - start);
        text += "\r\n";
        // CR followed by LF is one line end, while a lone CR or a lone LF is one by itself. The
        // last line may have none, in which case end is already n.
        if (end < n && bytes[end] == '\r') {
            ++end;
            if (end < n && bytes[end] == '\n') ++end;
        } else if (end < n) {
            ++end;
        }
        start = end;
    }
    // Takes off the LF alone, so a text ends in CR: "a\nb" becomes "a\r\nb\r". Empty input stays
    // empty.
    if (!text.empty()) text.pop_back();
    return text;
}

TSchemePage::TSchemePage(TSchemePageView& view, TSchemePageHost& host, TEditorSink& preview, int& schemeIndex,
                         int& elementIndex, std::string& samplePath)
    : view_(view),
      host_(host),
      preview_(preview),
      schemeIndex_(schemeIndex),
      elementIndex_(elementIndex),
      samplePath_(samplePath) {
    // Both indexes are corrected in the caller's variables, so a stored value out of range is
    // repaired there too. The scheme index goes to the nearest valid one, the element index to 0.
    schemeIndex_ = LimitRange(schemeIndex_, 0, kSchemeCount - 1);
    if (elementIndex_ < 0 || elementIndex_ >= kSchemeElementCount) elementIndex_ = 0;
    scheme_ = SchemeByIndex(schemeIndex_);
}

void TSchemePage::Init(unsigned ansiCodePage) {
    preview_.Send(VM_SETCODEPAGE, ansiCodePage, 0);
    preview_.Send(VM_SETEOLMODE, 0, 0);  // CR LF
    preview_.Send(VM_USEPOPUP, 0, 0);
    LoadPreviewText(false);
    preview_.Send(VM_SETMARGINWIDTHN, 1, 0);
    for (int i = 0; i < kPreviewZoomOutSteps; ++i) preview_.Send(VM_ZOOMOUT, 0, 0);
    preview_.Send(VM_SETREADONLY, 1, 0);
    std::vector<std::string> names;
    for (int i = 0; i < kSchemeCount; ++i) names.push_back(SchemeByIndex(i)->Name);
    view_.FillSchemes(names);
    FillElementList();
    // SetPreviewText has already run by now, through LoadPreviewText, so the scheme meets the
    // sample text.
    ApplyPreview();
    SetColourButtons(elementIndex_);
}

void TSchemePage::LoadControls() {
    view_.SelectScheme(schemeIndex_);
    view_.SelectElement(elementIndex_);
}

void TSchemePage::FillElementList() {
    std::vector<std::string> names;
    for (int i = 0; i < kSchemeElementCount && scheme_->Styles[i].StyleId != kStyleListEnd; ++i)
        names.push_back(scheme_->Styles[i].Name);
    view_.FillElements(names);
}

void TSchemePage::SetColourButtons(int element) {
    const bool any = element >= 0 && element < kSchemeElementCount;
    // For element -1, any is false and hover with it, so all four buttons go off.
    const bool hover = any && element == g_HoverElementIndex;
    view_.Enable(kHoverButtonId, hover);
    view_.Enable(kForeButtonId, any && !hover);
    view_.Enable(kBackButtonId, any && !hover);
    view_.Enable(kRestoreCurrentId, any);
}

void TSchemePage::Select(int element) {
    view_.SelectElement(element);
    // Kept in step by hand here, so that the working copy is right without waiting for
    // OnElementChosen.
    elementIndex_ = element;
    SetColourButtons(element);
}

void TSchemePage::ApplyPreview() {
    // The object needs its name: it then lives to the end of the function and restores the state
    // after the host has applied the scheme. An unnamed temporary would be gone before that call.
    const TMainSchemeState keep;
    host_.ApplyToPreview(scheme_);
}

void TSchemePage::RefreshPreview() {
    // Read before the scheme is applied and sent back afterwards, so that a colour change does not
    // make the user lose the place in the sample.
    const intptr_t first = preview_.Send(VM_GETFIRSTVISIBLELINE, 0, 0);
    ApplyPreview();
    preview_.Send(VM_SETTOPLINE, static_cast<uintptr_t>(first), 0);
}

void TSchemePage::OnSchemeChosen() {
    const int chosen = view_.SelectedScheme();
    if (chosen < 0 || chosen >= kSchemeCount) return;
    scheme_ = SchemeByIndex(chosen);
    schemeIndex_ = chosen;
    FillElementList();
    // The list has just been filled anew; selecting the same index again keeps the user on the
    // same element in the other scheme.
    view_.SelectElement(elementIndex_);
    SetColourButtons(elementIndex_);
    RefreshPreview();
}

void TSchemePage::OnElementChosen() {
    const int chosen = view_.SelectedElement();
    if (chosen < 0 || chosen >= kSchemeElementCount) return;
    elementIndex_ = chosen;
    SetColourButtons(chosen);
}

void TSchemePage::OnPreviousElement() {
    const int selected = view_.SelectedElement();
    // Wraps around: from 0, or with nothing selected, it goes to 13; from 5 it goes to 4.
    Select(selected <= 0 || selected >= kSchemeElementCount ? kSchemeElementCount - 1 : selected - 1);
}

void TSchemePage::OnNextElement() {
    const int selected = view_.SelectedElement();
    // Wraps the other way: from 13, or with nothing selected, it goes to 0.
    Select(selected < 0 || selected >= kSchemeElementCount - 1 ? 0 : selected + 1);
}

void TSchemePage::OnColourButton(TStyleColourPart part) {
    const int element = view_.SelectedElement();
    // The buttons are off without a selection; a stray command must not index outside.
    if (element < 0 || element >= kSchemeElementCount) return;
    const bool hover = element == g_HoverElementIndex;
    // The hover button fits the hover element alone, and the other two fit every element but that
    // one. A mismatch would write a key the element does not use.
    if ((part == TStyleColourPart::Hover) != hover) return;
    LEXERSTYLE& style = scheme_->Styles[element];
    const char* key = part == TStyleColourPart::Foreground ? "f:" : part == TStyleColourPart::Background ? "b:" : "h:";
    const TColour fallback = part == TStyleColourPart::Background ? host_.WindowColour() : host_.WindowTextColour();
    // An element without this colour opens the chooser on the system's window colour, or on its
    // text colour for foreground and hover.
    const TColour initial = ReadStyleColour(style.Value, key).value_or(fallback);
    if (std::optional<TColour> chosen = view_.ChooseColour(initial, host_.CustomColours())) {
        // The whole string is written anew, with the other colour of the pair carried over. A
        // cancelled chooser never gets here, so the value stays untouched.
        SetElementValue(style, WriteStyleColour(style.Value, part, *chosen).c_str());
        RefreshPreview();
    }
    view_.FocusElementList();
}

void TSchemePage::OnRestoreCurrent() {
    const int element = view_.SelectedElement();
    if (element < 0 || element >= kSchemeElementCount) return;
    RestoreElement(*scheme_, element);
    RefreshPreview();
    view_.FocusElementList();
}

void TSchemePage::OnRestoreAll() {
    const int chosen = view_.SelectedScheme();
    if (chosen < 0 || chosen >= kSchemeCount) return;
    // Works on the scheme shown in the combo, and resets the records in memory without storing
    // them.
    RestoreAllElements(*SchemeByIndex(chosen));
    RefreshPreview();
    view_.FocusElementList();
}

void TSchemePage::OnApply() { host_.ApplyToViewer(scheme_); }

void TSchemePage::OnCancel() {
    // Has to come first: both windows are then drawn from the reloaded values and not from the
    // discarded edits.
    host_.ReloadSchemeValues();
    host_.ApplyMainSchemeToViewer();
    // The preview follows the reloaded values too, not only the main window.
    RefreshPreview();
}

void TSchemePage::OnLoadIntern() {
    // With an empty path LoadPreviewText finds no file to read and falls through to the built-in
    // sample.
    samplePath_.clear();
    LoadPreviewText(false);
}

void TSchemePage::OnLoadExtern() { LoadPreviewText(true); }

// Tries up to three sources in turn: the file the user picks, the remembered sample file, the
// built-in resource. A cancelled dialog or an unreadable pick therefore ends with the earlier
// sample and not with an empty preview.
void TSchemePage::LoadPreviewText(bool external) {
    std::string bytes;
    bool loaded = false;
    if (external) {
        const std::string folder = FolderOfFile(samplePath_);
        // The dialog starts in the last sample's folder while that still exists, otherwise in the
        // program's folder.
        const std::string start = !folder.empty() && host_.IsFolder(folder) ? folder : host_.ProgramFolder();
        if (std::optional<std::string> chosen = host_.ChooseSampleFile(start)) {
            if (host_.IsFile(*chosen) && host_.ReadFile(*chosen, bytes)) {
                loaded = true;
                // Longer than the setting can hold, it is shown but not remembered: a
                // shortened path would name another file.
                if (chosen->size() <= kMaxPathLength) {
                    samplePath_ = *chosen;
                    host_.StoreSamplePath(samplePath_);
                }
            } else {
                host_.ShowMissingFile(FileNamePart(*chosen));
            }
        }
    }
    if (!loaded && !samplePath_.empty() && host_.IsFile(samplePath_)) loaded = host_.ReadFile(samplePath_, bytes);
    if (!loaded) {
        // A failed read may have left part of a file in bytes, so it is emptied before the
        // resource is read.
        bytes.clear();
        if (!host_.ReadSampleResource(bytes)) bytes.clear();
    }
    host_.SetPreviewText(PreviewTextFromFile(bytes));
    ApplyPreview();
}

void TSchemePage::SelectElementAt(intptr_t position) {
    const int style = static_cast<int>(preview_.Send(VM_GETSTYLEAT, static_cast<uintptr_t>(position), 0) & 0xFF);
    int element = -1;
    // Text in style 0 belongs to "Default CHAR", whose own id is 32, so the search by id below
    // would not find it.
    if (style == 0) {
        element = kElementDefaultChar;
    } else {
        for (int i = 0; i < kSchemeElementCount && scheme_->Styles[i].StyleId != kStyleListEnd; ++i)
            if (scheme_->Styles[i].StyleId == style) {
                element = i;
                break;
            }
    }
    if (element < 0) {
        // Styles without an element (12 and 14): nothing selected, the buttons off.
        view_.SelectElement(-1);
        // elementIndex_ is left alone, so the working copy keeps the last real element.
        SetColourButtons(-1);
        return;
    }
    Select(element);
}

void TSchemePage::HideCaretAndSelection() {
    preview_.Send(VM_SETCURSOR, 0, 0);
    preview_.Send(VM_SETCARETWIDTH, 0, 0);
    preview_.Send(VM_HIDESELECTION, 1, 0);
}

bool TSchemePage::OnPreviewNotify(unsigned code, intptr_t position) {
    switch (code) {
    case kPreviewDoubleClick:
        HideCaretAndSelection();
        // Goes back to the caret noted at the last update, which also removes the word selection a
        // double click makes.
        preview_.Send(VM_GOTOPOS, static_cast<uintptr_t>(notedCaret_), 0);
        SelectElementAt(notedCaret_);
        return true;
    case kPreviewUpdate: {
        // Moving the caret may report another update; it is the same position.
        if (inUpdate_) return true;
        inUpdate_ = true;
        HideCaretAndSelection();
        const intptr_t p = preview_.Send(VM_GETCURRENTPOS, 0, 0);
        preview_.Send(VM_GOTOPOS, static_cast<uintptr_t>(p), 0);
        // A caret at position 0 leaves the list selection as it was; it is still noted for a later
        // double click.
        if (p > 0) SelectElementAt(p);
        notedCaret_ = p;
        inUpdate_ = false;
        return true;
    }
    case kPreviewHotspotClick:
    case kPreviewHotspotDoubleClick:
        // Uses the position from the notification instead of the caret, and does not change the
        // noted caret.
        SelectElementAt(position);
        HideCaretAndSelection();
        return true;
    }
    return false;
}
