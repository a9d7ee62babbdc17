// The toolbar's table, the status parts' edges, the path shortened to the document part,
// the tray tip and the notification area's fall-back rectangles.
#include "app/BarsLayout.h"

#include <gtest/gtest.h>

#include <string>

#include "resources/Commands.h"

namespace {

// Walks the table once and counts as it goes, so the order of the rows matters and not only what
// they hold.
TEST(ToolbarTable, EighteenRowsWithImagesInOrderAndTwoDropDowns) {
    int nextImage = 0, separators = 0, dropDowns = 0;
    for (const TToolbarRow& row : kToolbarRows) {
        if (row.style == TToolbarButtonStyle::Separator) {
            ++separators;
            EXPECT_EQ(row.command, 0);
            // A separator uses up no image number, so the next button carries on where the last
            // one stopped.
            continue;
        }
        EXPECT_EQ(row.image, nextImage);
        // Commands must follow the image order without gaps from IDT_OPEN; a button put in the
        // middle shifts the ids of those after it.
        EXPECT_EQ(row.command, IDT_OPEN + nextImage);
        ++nextImage;
        if (row.style == TToolbarButtonStyle::DropDown) {
            ++dropDowns;
            // Command ids differ from row to row, so with the count of two below both of these
            // commands must be drop-downs.
            EXPECT_TRUE(row.command == IDT_SELECTFACE || row.command == IDT_SELECTSCHEME);
        }
    }
    EXPECT_EQ(nextImage, kToolbarImageCount);
    EXPECT_EQ(separators, 6);
    EXPECT_EQ(dropDowns, 2);
    EXPECT_EQ(kToolbarRows[17].style, TToolbarButtonStyle::Separator);
    // A tip of 100 characters is cut to 79; a short one stays as it is.
    EXPECT_EQ(ToolbarTip(std::string(100, 't')).size(), 79u);
    EXPECT_EQ(ToolbarTip("Open"), "Open");
}

TEST(StatusEdges, FaceAndSchemePartsLeaveRoomForTheGrip) {
    // Edges are worked out from the right: 800 - 20 gives 780, the scheme text's 61 + 9 puts part1
    // at 710, and the face text's 91 + 9 puts part0 at 610. In the third row the face cap is the
    // whole client width less 100, so 50.
    const struct {
        int client, face, scheme;
        TStatusEdges expected;
    } rows[] = {
            {800, 91, 61, {800 - 20 - 70 - 100, 800 - 20 - 70, 780}},
            {800, 91, 200, {800 - 20 - 80 - 100, 800 - 20 - 80, 780}},  // the scheme part is at most 80
            {150, 300, 10, {150 - 20 - 19 - 50, 150 - 20 - 19, 130}},   // the face part at most R - 100
            {400, 0, 0, {400 - 20 - 9 - 9, 400 - 20 - 9, 380}},
    };
    for (const auto& row : rows) {
        const TStatusEdges e = ComputeStatusEdges(row.client, row.face, row.scheme);
        EXPECT_EQ(e.part0, row.expected.part0) << row.client;
        EXPECT_EQ(e.part1, row.expected.part1) << row.client;
        EXPECT_EQ(e.part2, row.expected.part2) << row.client;
    }
    // The path gets 50 pixels less than the first edge: 610 - 50.
    EXPECT_EQ(StatusPathWidth({610, 700, 780}), 560);
}

TEST(ShortenPathToWidth, FirstThreeDotsAndTheEndByAverageCharacters) {
    // Every character 7 pixels wide, the average 7 as well.
    const auto measure = [](const std::string& s) { return static_cast<int>(s.size()) * 7; };
    const std::string path = "C:\\Releases\\2026\\Group - Some Long Release Name\\group.nfo";  // 57 characters
    // The widths below are worked out from this length: 57 * 7 = 399 is the exact fit.
    ASSERT_EQ(path.size(), 57u);
    const struct {
        int width;
        std::string expected;
    } rows[] = {
            {399, path},  // exactly fits
            {1000, path},
            {398, "C:\\..." + path.substr(path.size() - 45)},  // n = 56: the last 45
            {140, "C:\\..." + path.substr(path.size() - 9)},   // n = 20
            {84, "C:\\..." + path.substr(path.size() - 1)},    // n = 12
            {77, "C:\\..."},                                   // n = 11: no end part
            {21, "C:\\..."},                                   // n = 3
            {20, "C:"},                                        // n = 2: the first n characters
            {6, ""},
    };
    // The n of the rows is width / 7 rounded down, and the end part has n - 11 characters, so it
    // first appears at n = 12.
    for (const auto& row : rows) EXPECT_EQ(ShortenPathToWidth(path, row.width, measure, 7), row.expected) << row.width;
    // Above 650 pixels the width is 650.
    const std::string longPath(200, 'x');
    // 650 / 7 gives 92, hence the 92 - 11 characters at the end. The start is simply the first
    // three characters, whether or not they name a drive.
    EXPECT_EQ(ShortenPathToWidth(longPath, 5000, measure, 7), "xxx..." + std::string(92 - 11, 'x'));
}

TEST(TrayTip, ChangedMarkMiddleEllipsisAndEmptyText) {
    EXPECT_EQ(ComposeTrayTip(false, "", "Empty document"), "Empty document");
    // The changed mark goes only before a name, never before the empty text.
    EXPECT_EQ(ComposeTrayTip(true, "", "Empty document"), "Empty document");
    EXPECT_EQ(ComposeTrayTip(false, "group.nfo", "Empty document"), "group.nfo");
    EXPECT_EQ(ComposeTrayTip(true, "group.nfo", "Empty document"), "* group.nfo");
    const std::string name = std::string(100, 'a') + std::string(100, 'b');
    const std::string tip = ComposeTrayTip(false, name, "");
    EXPECT_EQ(tip.size(), 124u);
    // Of 124 characters the dots take three; the remaining 121 split unevenly, with the odd one
    // going to the front.
    EXPECT_EQ(tip, std::string(61, 'a') + "..." + std::string(60, 'b'));
    // Text of exactly the limit is not shortened.
    EXPECT_EQ(ShortenInMiddle(std::string(124, 'c'), 124), std::string(124, 'c'));
}

TEST(TrayArea, FallBacksFromTheTaskbarEdgeAndTheCorner) {
    // Along a bottom taskbar the area runs from 100 to 16 pixels before the right end, over the
    // bar's full height.
    const TRect bottom = TrayAreaFromTaskbar(TTaskbarEdge::Bottom, {0, 994, 1280, 1024});
    EXPECT_EQ(bottom.left, 1180);
    EXPECT_EQ(bottom.right, 1264);
    EXPECT_EQ(bottom.top, 994);
    EXPECT_EQ(bottom.bottom, 1024);
    // For a left taskbar the same distances count from the lower end: 1024 - 100 and 1024 - 16.
    const TRect left = TrayAreaFromTaskbar(TTaskbarEdge::Left, {0, 0, 60, 1024});
    EXPECT_EQ(left.left, 0);
    EXPECT_EQ(left.right, 60);
    EXPECT_EQ(left.top, 924);
    EXPECT_EQ(left.bottom, 1008);
    // The corner area is 150 by 30 pixels, set against the right and bottom edges.
    const TRect corner = TrayAreaCorner({0, 0, 1280, 994});
    EXPECT_EQ(corner.left, 1130);
    EXPECT_EQ(corner.top, 964);
    EXPECT_EQ(corner.right, 1280);
    EXPECT_EQ(corner.bottom, 994);
    // This rectangle is smaller than 150 by 30, so left (100 - 150) and top (40 - 30) would fall
    // outside and are held at its own edges.
    const TRect small = TrayAreaCorner({10, 20, 100, 40});
    EXPECT_EQ(small.left, 10);
    EXPECT_EQ(small.top, 20);
}

}  // namespace
