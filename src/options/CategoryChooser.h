// The options dialog's column of categories, drawn by the program itself: the item
// colours from the button face, the geometry of every item picture and its white lines,
// and the hover and selection state. Platform-free: the drawing goes through
// TCategoryCanvas, which the Win32 side implements on the list panel's surface.
#pragma once

#include <string>
#include <vector>

#include "common/GenHelper.h"
#include "schemes/StyleString.h"

enum class TItemState { Normal, Hot, Selected };

struct TCategoryColors {
    TColour Normal;
    TColour Hot;
    TColour Selected;  // also the page background
};
// At creation: normal darker by 3, hot the face, selected lighter by 3.
TCategoryColors InitialCategoryColors(TColour buttonFace);
// After a system colour change: normal the face, hot lighter by 2, selected lighter by 3.
TCategoryColors RefreshedCategoryColors(TColour buttonFace);

constexpr int kCategoryItemHeight = 42;
constexpr int kCategoryListWidth = 110;
constexpr int kCategoryListHeight = 210;
constexpr int kCategoryLineWidth = 3;
constexpr int kFadeNormalWeight = 150;
constexpr int kFadeHotWeight = 195;
constexpr int kFadeMode = 3;

struct TLine {
    TPoint From, To;
};

// Everything PaintItem draws for one item, in list coordinates.
struct TItemPicture {
    TRect Picture;  // where the off-screen picture lands (its size is the picture's)
    TColour Background;
    TRect CaptionRect;  // caption, word-wrapped, in picture coordinates
    TPoint IconAt;      // 32 x 32, in picture coordinates
    bool FadedIcon;     // blended by FadeIcon with FadeWeight; the selected icon is drawn as is
    int FadeWeight;
    std::vector<TLine> WhiteLines;  // 3 pixels wide, in list coordinates, in drawing order
};
TItemPicture ItemPicture(int index, TItemState state, const TCategoryColors& colors, int width = kCategoryListWidth);

// The page panel's frame: a white 3-pixel frame and the gap in it beside the selected item.
struct TPageFrame {
    TRect Frame;  // (0, 0) to (459, 278)
    TLine Gap;    // 4 pixels wide, in the selected colour, at x = 1
};
TPageFrame PageFrame(int selectedTop, bool firstSelected);

// What the Win32 side draws with.
class TCategoryCanvas {
public:
    virtual ~TCategoryCanvas() = default;
    virtual void PaintItem(int index, const std::string& caption, const TItemPicture& picture) = 0;
};

class TCategoryChooser {
public:
    TCategoryChooser(TCategoryCanvas* canvas, TColour buttonFace, int height = kCategoryListHeight,
                     int width = kCategoryListWidth);

    void AddCaption(const std::string& caption) { captions_.push_back(caption); }
    const std::vector<std::string>& Captions() const { return captions_; }
    int Count() const { return static_cast<int>(captions_.size()); }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Inside the items: 0 <= x <= width and 0 <= y <= count x 42 - 1.
    bool HitTest(TPoint point) const;
    // y / 42, or -1 above the first item or below the last.
    int ItemAt(TPoint point) const;

    // From outside: store it (held to the items), notify, repaint everything.
    void SetSelected(int index);
    void SetHot(int index) { hot_ = index; }
    // A left click; true when the selection changed (the frame then shows the page).
    bool SelectAt(TPoint point);
    void TrackHover(TPoint point);
    void RepaintAll();
    void PaintItem(int index, TItemState state);
    // A system colour change: new colours and every item drawn again.
    void RefreshColors(TColour buttonFace);

    int Selected() const { return selected_; }
    int Hot() const { return hot_; }
    bool MouseOutside() const { return mouseOutside_; }
    const TCategoryColors& Colors() const { return colors_; }
    // Of the selected item as last drawn; the page panel's frame opens beside it.
    int SelectedTop() const { return selectedTop_; }
    int SelectedBottom() const { return selectedBottom_; }
    TItemState StateOf(int index) const;

    // Called when the selection is set from outside; the options dialog sets none.
    void (*OnChange)(void* data, int index) = nullptr;
    void* OnChangeData = nullptr;

private:
    TCategoryCanvas* canvas_;
    int width_, height_;
    std::vector<std::string> captions_;
    int selected_ = 0;
    int hot_ = -1;
    bool mouseOutside_ = true;
    int selectedTop_ = -3, selectedBottom_ = kCategoryItemHeight - 3;
    TCategoryColors colors_;
};
