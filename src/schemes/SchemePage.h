// The scheme page of the options dialog (dialog 121) without the platform: the element
// list and its colour buttons, the colour edits through WriteStyleColour, restoring one
// element or all, Apply and Cancel, the preview's sample text and what a click into the
// preview selects. The page's controls are reached through TSchemePageView, everything
// outside the page through TSchemePageHost; the preview is an editor window (TEditorSink).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "schemes/EditorSink.h"
#include "schemes/SchemeModel.h"
#include "schemes/StyleString.h"

constexpr int kSchemePageId = 121;
constexpr const char* kSchemePageTitle = "[ Scheme config ]";
constexpr int kPreviewControlId = 64261;
constexpr int kPreviewPanelId = 69;
constexpr int kPreviewWidth = 246, kPreviewHeight = 169;
constexpr int kPreviewZoomOutSteps = 3;

enum : int {
    kSchemeTitleId = 1027,
    kSchemeComboId = 1051,
    kPreviousElementId = 1033,
    kNextElementId = 1036,
    kElementListId = 1052,
    kForeButtonId = 1039,
    kBackButtonId = 1041,
    kHoverButtonId = 1042,
    kRestoreCurrentId = 1045,
    kRestoreAllId = 1043,
    kSchemeApplyId = 1044,
    kSchemeCancelId = 1046,
    kLoadExternId = 1054,
    kLoadInternId = 1050,
};

// The preview's notifications as the program's component sends them.
enum : unsigned {
    kPreviewDoubleClick = 22006,
    kPreviewUpdate = 22007,
    kPreviewHotspotClick = 22019,
    kPreviewHotspotDoubleClick = 22020,
};

// The built-in sample document (resource "NFOSAMPLE" 800).
constexpr const char* kSampleResourceType = "NFOSAMPLE";
constexpr int kSampleResourceId = 800;
constexpr size_t kSampleSize = 811;
constexpr int kSampleLines = 42;

// Lines as the platform's string list reads them (ended by CR LF, CR or LF, a last line
// end giving no extra line), each joined with CR LF, without the very last character.
std::string PreviewTextFromFile(const std::string& bytes);

class TSchemePageView {
public:
    virtual ~TSchemePageView() = default;
    virtual void FillSchemes(const std::vector<std::string>& names) = 0;
    virtual void SelectScheme(int index) = 0;
    virtual int SelectedScheme() = 0;  // -1: none
    virtual void FillElements(const std::vector<std::string>& names) = 0;
    virtual void SelectElement(int index) = 0;  // -1: no selection
    virtual int SelectedElement() = 0;          // -1: none
    virtual void Enable(int id, bool enabled) = 0;
    virtual void FocusElementList() = 0;
    // The colour chooser owned by the page, solid colours only, with the sixteen custom
    // colours (which it may change); nothing when cancelled.
    virtual std::optional<TColour> ChooseColour(TColour initial, uint32_t customColours[16]) = 0;
};

class TSchemePageHost {
public:
    virtual ~TSchemePageHost() = default;
    // ApplyScheme on the preview (preview mode) and on the viewer (no random choice); the
    // latter also tells the options frame that the viewer shows the page's scheme.
    virtual void ApplyToPreview(EDITLEXER* scheme) = 0;
    virtual void ApplyToViewer(EDITLEXER* scheme) = 0;
    // ApplyScheme on the viewer with the main window's scheme, keeping it.
    virtual void ApplyMainSchemeToViewer() = 0;
    virtual void ReloadSchemeValues() = 0;  // LoadSchemeValues
    virtual TColour WindowTextColour() = 0;
    virtual TColour WindowColour() = 0;
    virtual uint32_t* CustomColours() = 0;  // sixteen

    // The sample text.
    virtual void SetPreviewText(const std::string& text) = 0;  // SetViewerText on the preview
    // The Open dialog with the scheme page's filter, starting in folder; nothing when
    // cancelled.
    virtual std::optional<std::string> ChooseSampleFile(const std::string& folder) = 0;
    virtual bool IsFile(const std::string& path) = 0;  // exists and is no folder
    virtual bool IsFolder(const std::string& path) = 0;
    virtual bool ReadFile(const std::string& path, std::string& bytes) = 0;
    virtual bool ReadSampleResource(std::string& bytes) = 0;
    virtual std::string ProgramFolder() = 0;
    // Message 10025 (kind 5) with the file name without its folder.
    virtual void ShowMissingFile(const std::string& name) = 0;
    // "LastPathSchemeConfig" into the settings store at once.
    virtual void StoreSamplePath(const std::string& path) = 0;
};

class TSchemePage {
public:
    // schemeIndex and elementIndex are the working "LastActiveSchemeConfig" and
    // "LastActiveSchemeElement"; samplePath is the live "LastPathSchemeConfig".
    TSchemePage(TSchemePageView& view, TSchemePageHost& host, TEditorSink& preview, int& schemeIndex, int& elementIndex,
                std::string& samplePath);

    // Page initialisation once the preview window is made: its code page, line ends,
    // no context menu, the sample text, no margin, zoomed out three times, read-only;
    // then the scheme names, the element list, the scheme on the preview and the buttons.
    void Init(unsigned ansiCodePage);
    // The frame's LoadPageControls: combo and list from the working copies.
    void LoadControls();

    void OnSchemeChosen();
    void OnElementChosen();
    void OnPreviousElement();
    void OnNextElement();
    void OnColourButton(TStyleColourPart part);
    void OnRestoreCurrent();
    void OnRestoreAll();
    void OnApply();
    void OnCancel();
    void OnLoadIntern();
    void OnLoadExtern();
    // True when the code is one of the preview's notifications the page handles.
    bool OnPreviewNotify(unsigned code, intptr_t position);

    void LoadPreviewText(bool external);
    void SelectElementAt(intptr_t position);

    EDITLEXER* PageScheme() const { return scheme_; }
    intptr_t NotedCaret() const { return notedCaret_; }

private:
    void FillElementList();
    // "# hover" only for the hover element, "# fore" and "# back" for every other;
    // without a selected element all four element buttons are off.
    void SetColourButtons(int element);
    void RefreshPreview();
    // The page's scheme on the preview, leaving the main window's scheme state as it was.
    void ApplyPreview();
    void HideCaretAndSelection();
    void Select(int element);

    TSchemePageView& view_;
    TSchemePageHost& host_;
    TEditorSink& preview_;
    int& schemeIndex_;
    int& elementIndex_;
    std::string& samplePath_;
    EDITLEXER* scheme_ = nullptr;
    intptr_t notedCaret_ = 0;
    bool inUpdate_ = false;
};
