/*
 * Holds the toolbar's button table and computes status bar, tray tip and notification area layout
 * from plain numbers and strings, with no window calls. ComputeStatusEdges works from the right
 * edge leftwards, and its result feeds StatusPathWidth, whose width suits ShortenPathToWidth.
 * ComposeTrayTip cuts its name through ShortenInMiddle. No function keeps state between calls.
 */
#include "app/BarsLayout.h"

#include <algorithm>

#include "resources/Commands.h"

const TToolbarRow kToolbarRows[kToolbarButtonCount] = {
        {0, IDT_OPEN, TToolbarButtonStyle::Button},
        {1, IDT_RELOAD, TToolbarButtonStyle::Button},
        {-1, 0, TToolbarButtonStyle::Separator},
        {2, IDT_COPY, TToolbarButtonStyle::Button},
        {3, IDT_TOGGLEWRAP, TToolbarButtonStyle::Button},
        {-1, 0, TToolbarButtonStyle::Separator},
        {4, IDT_BOXSELECT, TToolbarButtonStyle::Button},
        {5, IDT_NORMALSELECT, TToolbarButtonStyle::Button},
        {-1, 0, TToolbarButtonStyle::Separator},
        {6, IDT_ENABLEHYPERLINK, TToolbarButtonStyle::Button},
        {7, IDT_DISABLEHYPERLINK, TToolbarButtonStyle::Button},
        {-1, 0, TToolbarButtonStyle::Separator},
        {8, IDT_SELECTFACE, TToolbarButtonStyle::DropDown},
        {9, IDT_SELECTSCHEME, TToolbarButtonStyle::DropDown},
        {10, IDT_OPTION, TToolbarButtonStyle::Button},
        {-1, 0, TToolbarButtonStyle::Separator},
        {11, IDT_EXIT, TToolbarButtonStyle::Button},
        {-1, 0, TToolbarButtonStyle::Separator},
};

std::string ToolbarTip(const std::string& text) { return text.substr(0, kToolbarTipMax); }

TStatusEdges ComputeStatusEdges(int clientWidth, int faceTextWidth, int schemeTextWidth) {
    // With a client width of 600 and texts of 91 and 100 pixels, w1 is 100 and w2 is capped at 80,
    // giving edges 400, 500 and 580.
    const int w1 = std::min(faceTextWidth + 9, clientWidth - 100);
    const int w2 = std::min(schemeTextWidth + 9, 80);
    TStatusEdges e;
    e.part2 = clientWidth - 20;
    e.part1 = e.part2 - w2;
    e.part0 = e.part1 - w1;
    return e;
}

int StatusPathWidth(const TStatusEdges& edges) { return 0 + edges.part0 - 50; }

std::string ShortenPathToWidth(const std::string& path, int width,
                               const std::function<int(const std::string&)>& measure, int averageCharWidth) {
    width = std::min(width, 650);
    if (measure(path) <= width) return path;
    // A character width of zero or less gives n = 0, which avoids the division and ends in an
    // empty string.
    const int n = averageCharWidth > 0 ? width / averageCharWidth : 0;
    if (n > 2) {
        std::string out = path.substr(0, 3) + "...";
        // For width 160 and average 8, n is 20 and tail 9, so 15 characters result; with n from 3
        // to 11 nothing follows the dots.
        const int tail = n - 11;
        if (tail > 0) out += path.substr(path.size() > static_cast<size_t>(tail) ? path.size() - tail : 0);
        return out;
    }
    return n > 0 ? path.substr(0, static_cast<size_t>(n)) : std::string();
}

std::string ShortenInMiddle(const std::string& text, size_t maxLength) {
    if (text.size() <= maxLength) return text;
    if (maxLength <= 3) return text.substr(0, maxLength);
    const size_t keep = maxLength - 3;
    // The head takes the odd character: 124 leaves 121 to keep, split 61 and 60.
    const size_t head = (keep + 1) / 2, tail = keep - head;
    return text.substr(0, head) + "..." + text.substr(text.size() - tail);
}

std::string ComposeTrayTip(bool changed, const std::string& displayName, const std::string& emptyText) {
    if (displayName.empty()) return emptyText;
    // The mark is added after the cut, so a changed document's tip can reach 126 characters.
    return (changed ? "* " : "") + ShortenInMiddle(displayName, 124);
}

TRect TrayAreaFromTaskbar(TTaskbarEdge edge, const TRect& t) {
    TRect r = t;
    if (edge == TTaskbarEdge::Left || edge == TTaskbarEdge::Right) {
        r.top = t.bottom - 100;
        r.bottom = t.bottom - 16;
    } else {
        r.left = t.right - 100;
        r.right = t.right - 16;
    }
    return r;
}

TRect TrayAreaCorner(const TRect& outer) {
    TRect r = outer;
    // The max keeps the strip inside an outer rectangle narrower than 150 pixels.
    r.left = std::max(outer.left, outer.right - 150);
    r.top = std::max(outer.top, outer.bottom - 30);
    return r;
}
