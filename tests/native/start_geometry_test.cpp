#include <gtest/gtest.h>

#include "app/StartGeometry.h"

namespace {

TFirstStartMeasures Screen(int left, int top, int right, int bottom) {
    TFirstStartMeasures m;
    m.WorkArea = {left, top, right, bottom};
    m.ChromeWidth = 42;   // frame, borders, margins and scroll bar
    m.ChromeHeight = 70;  // caption, menu and borders
    m.MinWidth = 400;
    m.MinHeight = 260;
    return m;
}

struct TCase {
    const char* what;
    TFirstStartMeasures m;
    TStartRect expected;
};

TEST(FirstStartGeometry, EightyColumnsCentredAndAtMostThreeQuartersHigh) {
    TFirstStartMeasures unknownLines = Screen(0, 0, 1280, 1024);
    TFirstStartMeasures fewLines = Screen(0, 0, 1280, 1024);
    fewLines.Lines = 10;
    TFirstStartMeasures manyLines = Screen(0, 0, 1280, 1024);
    manyLines.Lines = 400;
    TFirstStartMeasures offsetWork = Screen(100, 30, 1380, 1054);  // a task bar on the left and top
    TFirstStartMeasures narrow = Screen(0, 0, 600, 400);
    TFirstStartMeasures tiny = Screen(0, 0, 320, 200);
    TFirstStartMeasures courierCell = Screen(0, 0, 1280, 1024);
    courierCell.CellHeight = 13;
    courierCell.Lines = 20;
    const TCase cases[] = {
            // 80 x 8 + 42 = 682 wide; 3/4 of 1024 = 768 high.
            {"lines not known yet", unknownLines, {299, 128, 682, 768}},
            // 10 x 12 + 70 = 190, raised to the minimum height 260.
            {"a short document", fewLines, {299, 382, 682, 260}},
            {"a long document", manyLines, {299, 128, 682, 768}},
            {"a work area away from the corner", offsetWork, {399, 158, 682, 768}},
            // The work area limits the width; 3/4 of 400 = 300.
            {"a narrow screen", narrow, {0, 50, 600, 300}},
            // The minimum size wins over a work area smaller than it; the caption stays on it.
            {"a screen smaller than the minimum", tiny, {0, 0, 400, 260}},
            {"another cell height", courierCell, {299, 347, 682, 330}},
    };
    for (const TCase& c : cases) {
        const TStartRect r = FirstStartGeometry(c.m);
        EXPECT_EQ(c.expected.X, r.X) << c.what;
        EXPECT_EQ(c.expected.Y, r.Y) << c.what;
        EXPECT_EQ(c.expected.Width, r.Width) << c.what;
        EXPECT_EQ(c.expected.Height, r.Height) << c.what;
    }
}

}  // namespace
