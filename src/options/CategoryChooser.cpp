/*
 * Keeps the selected and hot items of a vertical category list and works out how each item is
 * drawn. Mouse points are turned into item indexes, a change of state repaints the items
 * concerned, and the canvas receives finished pictures made of rectangles, colours and lines.
 */
#include "options/CategoryChooser.h"

#include "options/DrawingEffects.h"

TCategoryColors InitialCategoryColors(TColour face) { return {DarkenColor(face, 3), face, LightenColor(face, 3)}; }

TCategoryColors RefreshedCategoryColors(TColour face) { return {face, LightenColor(face, 2), LightenColor(face, 3)}; }

TItemPicture ItemPicture(int index, TItemState state, const TCategoryColors& colors, int width) {
    const int top = kCategoryItemHeight * index;
    const int bottom = kCategoryItemHeight * (index + 1);
    TItemPicture picture{};
    const bool selected = state == TItemState::Selected;
    picture.Background = selected ? colors.Selected : state == TItemState::Hot ? colors.Hot : colors.Normal;
    // The selected picture is 2 pixels taller and reaches the page; the others stop short
    // of the white edge drawn beside them.
    picture.Picture = selected ? TRect{0, top, width, top + kCategoryItemHeight}
                               : TRect{0, top, width - 3, top + kCategoryItemHeight - 2};
    // Caption and icon positions are the same for every index, while the picture and the white
    // lines move down with the item.
    picture.CaptionRect = {46, 8, width, kCategoryItemHeight};
    picture.IconAt = {8, 4};
    picture.FadedIcon = !selected;
    picture.FadeWeight = selected ? 256 : state == TItemState::Hot ? kFadeHotWeight : kFadeNormalWeight;
    if (!selected) picture.WhiteLines.push_back({{width - 2, bottom - 3}, {width - 2, top - 3}});
    if (index == 0) picture.WhiteLines.push_back({{1, 1}, {width, 1}});
    picture.WhiteLines.push_back({{width, bottom - 2}, {1, bottom - 2}});
    picture.WhiteLines.push_back({{1, bottom - 2}, {1, 0}});
    return picture;
}

// The line beside the selected item starts 3 pixels lower for the first one: a selectedTop of -3
// gives a line from 4 to 37.
TPageFrame PageFrame(int selectedTop, bool firstSelected) {
    return {{0, 0, 459, 278}, {{1, selectedTop + (firstSelected ? 7 : 4)}, {1, selectedTop + 40}}};
}

TCategoryChooser::TCategoryChooser(TCategoryCanvas* canvas, TColour buttonFace, int height, int width)
    : canvas_(canvas), width_(width), height_(height), colors_(InitialCategoryColors(buttonFace)) {}

bool TCategoryChooser::HitTest(TPoint point) const {
    return point.x >= 0 && point.x <= width_ && point.y >= 0 && point.y <= Count() * kCategoryItemHeight - 1;
}

// Looks at y only; callers that care about x also use HitTest. Points below the last item give -1.
int TCategoryChooser::ItemAt(TPoint point) const {
    // Without the test of y, a point just above the list would divide to item 0.
    if (point.y < 0) return -1;
    const int index = point.y / kCategoryItemHeight;
    return index < Count() ? index : -1;
}

TItemState TCategoryChooser::StateOf(int index) const {
    // Selected goes before hot, so the selected item keeps its look under the mouse.
    if (index == selected_) return TItemState::Selected;
    if (index == hot_) return TItemState::Hot;
    return TItemState::Normal;
}

void TCategoryChooser::SetSelected(int index) {
    // A stored page number outside the list would leave no item selected.
    selected_ = Count() > 0 ? LimitRange(index, 0, Count() - 1) : 0;
    // Called after selected_ is stored and before the repaint, even when the index is unchanged.
    if (OnChange) OnChange(OnChangeData, selected_);
    RepaintAll();
}

// Returns true only when the selection moved. OnChange is not called here, unlike in SetSelected.
bool TCategoryChooser::SelectAt(TPoint point) {
    const int index = ItemAt(point);
    if (index == -1 || index == selected_ || !HitTest(point)) return false;
    const int old = selected_;
    PaintItem(old, TItemState::Normal);
    selected_ = index;
    PaintItem(index, TItemState::Selected);
    return true;
}

void TCategoryChooser::TrackHover(TPoint point) {
    const bool inside = HitTest(point);
    mouseOutside_ = !inside;
    const int index = ItemAt(point);
    if (index == hot_ || !inside || index == -1) return;
    // The range test skips a hot_ that names no item, and the selected item is left alone because
    // painting it Normal would wipe its selected look.
    if (hot_ >= 0 && hot_ < Count() && hot_ != selected_) PaintItem(hot_, TItemState::Normal);
    hot_ = index;
    if (index != selected_) PaintItem(index, TItemState::Hot);
}

void TCategoryChooser::RepaintAll() {
    for (int i = 0; i < Count(); ++i) PaintItem(i, StateOf(i));
}

void TCategoryChooser::PaintItem(int index, TItemState state) {
    // Guards captions_ against a remembered index that is not in the list.
    if (index < 0 || index >= Count()) return;
    if (state == TItemState::Selected) {
        // The selected item's extent is recorded even without a canvas; index 0 gives a top of -3.
        selectedTop_ = kCategoryItemHeight * index - 3;
        selectedBottom_ = kCategoryItemHeight * (index + 1) - 3;
    }
    if (canvas_) canvas_->PaintItem(index, captions_[index], ItemPicture(index, state, colors_, width_));
}

// The colours must be replaced before the repaint, since PaintItem passes colors_ to each picture.
void TCategoryChooser::RefreshColors(TColour buttonFace) {
    colors_ = RefreshedCategoryColors(buttonFace);
    RepaintAll();
}
