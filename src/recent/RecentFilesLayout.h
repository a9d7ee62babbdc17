// The recent-files dialog's controls as data: their numbers, their places in the
// template, how each follows a change of the dialog's size, and which setting each
// check box holds.
#pragma once

#include <cstddef>
#include <string>

#include "common/GenHelper.h"
#include "settings/Settings.h"

constexpr int kRecentFilesDialogId = 123;
constexpr int kRecentFilesCaptionText = 44446;  // "Recently Viewed Files"

enum TRecentControl : int {
    kRecentOk = 1,
    kRecentCancel = 2,
    kRecentList = 1071,
    kRecentStatus = 1087,
    kRecentGroup = 1076,
    kRecentRemember = 1072,
    kRecentClearOnStart = 1075,
    kRecentClearMissingOnStart = 1080,
    kRecentCloseAfterAction = 1078,
    kRecentRemoveSelected = 1086,
    kRecentClearMissing = 1084,
    kRecentClearAll = 1074,
    kRecentGotoFolder = 1085,
    kRecentSizeGrip = 1073,
};

// How a control follows the client area's change by dx, dy: its left and top move by
// dx and dy times moveX and moveY, its width and height grow by dx and dy times growX
// and growY.
struct TResizeRule {
    int id;
    int moveX, moveY, growX, growY;
};

// Every control that follows a resize; the others stay where they are.
const TResizeRule* RecentResizeRules(size_t& count);

// The control's rectangle (in client coordinates) after the client area changed by dx, dy.
TRect ResizedRect(const TRect& rect, const TResizeRule& rule, int dx, int dy);

struct TSize {
    int width = 0, height = 0;
};
// The size the dialog opens with: each side the larger of the template's and the
// stored "MRUWindow" size.
TSize RecentOpeningSize(const TSize& templateSize, const TSize& storedSize);
// The dialog is never made smaller than its template.
TSize LimitToMinimum(const TSize& proposed, const TSize& minimum);

// The four check boxes and their settings: two take effect when clicked, two are
// read when the dialog is destroyed (so that cancelling still applies them).
enum class TApplyAt { Click, Close };
struct TRecentCheckBox {
    int id;  // also the number of its language text
    const char* key;
    bool TSettings::*setting;
    TApplyAt applyAt;
};
const TRecentCheckBox* RecentCheckBoxes(size_t& count);
// Sets from the checked states the settings of every box applied at that moment.
// checked(id) gives a box's state.
template <typename TChecked>
void ApplyRecentCheckBoxes(TApplyAt moment, TChecked checked) {
    size_t count = 0;
    const TRecentCheckBox* boxes = RecentCheckBoxes(count);
    for (size_t i = 0; i < count; ++i)
        if (boxes[i].applyAt == moment) g_Settings.*boxes[i].setting = checked(boxes[i].id);
}

// The controls whose texts are the language texts of their own numbers.
const int* RecentTextControls(size_t& count);
