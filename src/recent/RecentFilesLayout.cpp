/*
 * Holds the tables that drive the dialog's layout, check boxes and texts, together with the
 * arithmetic on rectangles and sizes. The dialog code walks each table through an accessor that
 * returns its first element and sets the count, and applies ResizedRect to one control at a time.
 * Nothing here touches a window or keeps state, and the tables are constants, so the returned
 * pointers stay valid.
 */
#include "recent/RecentFilesLayout.h"

#include <algorithm>
#include <iterator>

namespace {

// The buttons and the grip keep their distance from the bottom-right corner; the
// group box and the check boxes keep theirs from the bottom edge, the group box
// widening with the dialog; the list takes all the new room.
constexpr TResizeRule kResizeRules[] = {
        {kRecentSizeGrip, 1, 1, 0, 0},
        {kRecentRemoveSelected, 1, 1, 0, 0},
        {kRecentClearMissing, 1, 1, 0, 0},
        {kRecentGotoFolder, 1, 1, 0, 0},
        {kRecentClearAll, 1, 1, 0, 0},
        {kRecentOk, 1, 1, 0, 0},
        {kRecentCancel, 1, 1, 0, 0},
        {kRecentGroup, 0, 1, 1, 0},
        {kRecentRemember, 0, 1, 0, 0},
        {kRecentClearOnStart, 0, 1, 0, 0},
        {kRecentClearMissingOnStart, 0, 1, 0, 0},
        {kRecentCloseAfterAction, 0, 1, 0, 0},
        {kRecentStatus, 0, 1, 0, 0},
        {kRecentList, 0, 0, 1, 1},
};

// Each row ties a control to a settings member through a member pointer, so a new check box needs
// a row here, not new code in the loops that read the table.
constexpr TRecentCheckBox kCheckBoxes[] = {
        {kRecentRemember, "RememberRecentFiles", &TSettings::RememberRecentFiles, TApplyAt::Close},
        {kRecentClearOnStart, "ClearRecentFilesOnNextStart", &TSettings::ClearRecentFilesOnNextStart, TApplyAt::Close},
        {kRecentClearMissingOnStart, "ClearMRUNoExistNextStart", &TSettings::ClearMRUNoExistNextStart, TApplyAt::Click},
        {kRecentCloseAfterAction, "CloseMRUDlgAfterAction", &TSettings::CloseMRUDlgAfterAction, TApplyAt::Click},
};

constexpr int kTextControls[] = {
        kRecentRemember,         kRecentClearOnStart,   kRecentClearMissingOnStart,
        kRecentCloseAfterAction, kRecentRemoveSelected, kRecentClearMissing,
        kRecentClearAll,         kRecentGotoFolder,
};

}  // namespace

const TResizeRule* RecentResizeRules(size_t& count) {
    count = std::size(kResizeRules);
    return kResizeRules;
}

// The right and bottom edges are built from the moved left and top plus the old width and height.
// With dx = 30, a control from 100 to 150 goes to 130 to 180 under moveX 1, and to 100 to 180
// under growX 1.
TRect ResizedRect(const TRect& rect, const TResizeRule& rule, int dx, int dy) {
    TRect moved = rect;
    moved.left += dx * rule.moveX;
    moved.top += dy * rule.moveY;
    moved.right = moved.left + rect.Width() + dx * rule.growX;
    moved.bottom = moved.top + rect.Height() + dy * rule.growY;
    return moved;
}

// A stored size of zero gives the template's size, and the sides are chosen separately: 400x300
// against 500x200 opens at 500x300.
TSize RecentOpeningSize(const TSize& templateSize, const TSize& storedSize) {
    return {std::max(templateSize.width, storedSize.width), std::max(templateSize.height, storedSize.height)};
}

TSize LimitToMinimum(const TSize& proposed, const TSize& minimum) {
    return {std::max(proposed.width, minimum.width), std::max(proposed.height, minimum.height)};
}

const TRecentCheckBox* RecentCheckBoxes(size_t& count) {
    count = std::size(kCheckBoxes);
    return kCheckBoxes;
}

const int* RecentTextControls(size_t& count) {
    count = std::size(kTextControls);
    return kTextControls;
}
