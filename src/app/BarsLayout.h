// What the toolbar holds and how the status bar and the tray tip lay out their texts:
// the button table, the status parts' edges, the path shortened to a width, the tray
// tip's middle ellipsis and the notification area's rectangle when the taskbar cannot
// tell it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

enum class TToolbarButtonStyle { Button, DropDown, Separator };

struct TToolbarRow {
    int image;    // in the image strips; -1 for separators
    int command;  // 0 for separators
    TToolbarButtonStyle style;
};

constexpr int kToolbarButtonCount = 18;
constexpr int kToolbarImageCount = 12;
constexpr int kToolbarImageSize = 16;
extern const TToolbarRow kToolbarRows[kToolbarButtonCount];
// Tips hold at most 79 characters.
constexpr size_t kToolbarTipMax = 79;
std::string ToolbarTip(const std::string& text);

// Right edges of the three status parts: part 0 the document, 1 the face, 2 the scheme.
// textWidth* are the texts' measured widths; 9 pixels of padding are added here.
struct TStatusEdges {
    int part0, part1, part2;
};
TStatusEdges ComputeStatusEdges(int clientWidth, int faceTextWidth, int schemeTextWidth);
// Where part 0's path must fit: its left edge (0) plus its right edge, less 50.
int StatusPathWidth(const TStatusEdges& edges);

// The path as it fits in width pixels (at most 650): unchanged when it fits, else the
// first 3 characters, "..." and the last n - 11, n being how many average characters fit.
std::string ShortenPathToWidth(const std::string& path, int width,
                               const std::function<int(const std::string&)>& measure, int averageCharWidth);

// The tray tip: "* " for a changed document, then the name cut in the middle with an
// ellipsis to at most 124 characters; emptyText when no file is shown.
std::string ComposeTrayTip(bool changed, const std::string& displayName, const std::string& emptyText);
std::string ShortenInMiddle(const std::string& text, size_t maxLength);

struct TRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};
enum class TTaskbarEdge { Left, Top, Right, Bottom };
// From the taskbar's edge and rectangle: a strip near its end where the clock area lies.
TRect TrayAreaFromTaskbar(TTaskbarEdge edge, const TRect& taskbar);
// The last fall-backs: the right 150 and bottom 30 pixels of the taskbar window, or of
// the work area when there is no taskbar.
TRect TrayAreaCorner(const TRect& outer);
