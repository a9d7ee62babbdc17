// The category list of the options dialog: its colours from the button face, the item
// pictures and white lines, and which items are drawn in which state as the mouse moves
// and clicks, through a canvas that records every item it is asked to paint.
#include "options/CategoryChooser.h"
#include "options/OptionsFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr TColour kFace = MakeColour(212, 208, 200);

TEST(CategoryColors, FromTheButtonFace) {
    const TCategoryColors initial = InitialCategoryColors(kFace);
    EXPECT_EQ(initial.Normal, MakeColour(204, 200, 192));  // x - 7.65
    EXPECT_EQ(initial.Hot, kFace);
    EXPECT_EQ(initial.Selected, MakeColour(220, 216, 208));  // x + 7.65
    const TCategoryColors refreshed = RefreshedCategoryColors(kFace);
    EXPECT_EQ(refreshed.Normal, kFace);
    EXPECT_EQ(refreshed.Hot, MakeColour(217, 213, 205));  // x + 5.1
    EXPECT_EQ(refreshed.Selected, MakeColour(220, 216, 208));
    // A white face stays white when lightened; black stays black when darkened.
    EXPECT_EQ(InitialCategoryColors(MakeColour(255, 255, 255)).Selected, MakeColour(255, 255, 255));
    EXPECT_EQ(InitialCategoryColors(0).Normal, 0u);
}

struct TPainted {
    int Index;
    TColour Background;
    bool Faded;
};

class TRecordingCanvas : public TCategoryCanvas {
public:
    std::vector<TPainted> Items;
    std::vector<TItemPicture> Pictures;
    void PaintItem(int index, const std::string&, const TItemPicture& picture) override {
        Items.push_back({index, picture.Background, picture.FadedIcon});
        Pictures.push_back(picture);
    }
};

class CategoryChooser : public ::testing::Test {
protected:
    // The canvas is declared before the chooser because the chooser is built with its address. The
    // colours must be the set the chooser paints with at the moment, since Painted() tells the
    // states apart by background alone.
    TRecordingCanvas canvas;
    TCategoryChooser chooser{&canvas, kFace};
    TCategoryColors colors = InitialCategoryColors(kFace);

    void SetUp() override {
        for (const TCategory& category : kCategories) chooser.AddCaption(category.Caption);
    }
    // (index, state) of everything painted since the last call.
    std::vector<std::pair<int, char>> Painted() {
        // Selected is compared first, then Hot, and whatever matches neither counts as 'N'.
        // Emptying the list makes each call report new paints alone, so tests also call this just
        // to drop the paints of their setup.
        std::vector<std::pair<int, char>> out;
        for (const TPainted& p : canvas.Items)
            out.push_back({p.Index, p.Background == colors.Selected ? 'S' : p.Background == colors.Hot ? 'H' : 'N'});
        canvas.Items.clear();
        return out;
    }
    using Paints = std::vector<std::pair<int, char>>;
};

// Items are 42 pixels high and the list is 111 wide, so five items end at y 209. ItemAt looks at y
// alone: (111, 10) gives item 0 although HitTest refuses it, so a caller that needs a real hit has
// to ask both.
TEST_F(CategoryChooser, HitTestAndItemAt) {
    struct Case {
        TPoint point;
        bool inside;
        int item;
    } cases[] = {
            {{0, 0}, true, 0},    {{110, 41}, true, 0},   {{50, 42}, true, 1},
            {{50, 209}, true, 4}, {{50, 210}, false, -1}, {{111, 10}, false, 0},
            {{-1, 10}, false, 0}, {{50, -1}, false, -1},  {{50, -41}, false, -1},  // would divide to item 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooser.HitTest(c.point), c.inside) << c.point.x << "," << c.point.y;
        EXPECT_EQ(chooser.ItemAt(c.point), c.item) << c.point.x << "," << c.point.y;
    }
}

TEST_F(CategoryChooser, HoverRedrawsOnlyTheTwoItemsConcerned) {
    // Selected and hot start on the same item, and the two setters together paint each item once.
    // Item 4 shows as 'S', since the selected state wins over the hot one.
    chooser.SetSelected(4);
    chooser.SetHot(4);
    EXPECT_EQ(Painted(), (Paints{{0, 'N'}, {1, 'N'}, {2, 'N'}, {3, 'N'}, {4, 'S'}}));
    chooser.TrackHover({20, 50});
    EXPECT_EQ(Painted(), (Paints{{1, 'H'}}));  // the old hot item is the selected one
    chooser.TrackHover({20, 60});
    EXPECT_EQ(Painted(), Paints{});  // same item
    // 90 / 42 = 2, so the hot state moves from item 1 to item 2; the item losing it is painted
    // first.
    chooser.TrackHover({20, 90});
    EXPECT_EQ(Painted(), (Paints{{1, 'N'}, {2, 'H'}}));
    chooser.TrackHover({300, 90});  // outside: the last hot item stays hot
    EXPECT_EQ(Painted(), Paints{});
    EXPECT_TRUE(chooser.MouseOutside());
    EXPECT_EQ(chooser.Hot(), 2);
    chooser.TrackHover({20, 200});  // onto the selected item
    EXPECT_EQ(Painted(), (Paints{{2, 'N'}}));
    chooser.RepaintAll();
    EXPECT_EQ(Painted(), (Paints{{0, 'N'}, {1, 'N'}, {2, 'N'}, {3, 'N'}, {4, 'S'}}));
}

// SelectAt returns true just when the selection changes. The point (200, 50) has the height of
// item 1, so the refusal there comes from the width test.
TEST_F(CategoryChooser, ClickSelectsOnlyANewItemInside) {
    chooser.SetSelected(0);
    Painted();
    EXPECT_FALSE(chooser.SelectAt({20, 10}));   // already selected
    EXPECT_FALSE(chooser.SelectAt({20, 230}));  // below the items
    EXPECT_FALSE(chooser.SelectAt({200, 50}));  // right of the list
    EXPECT_EQ(Painted(), Paints{});
    EXPECT_TRUE(chooser.SelectAt({20, 130}));
    EXPECT_EQ(Painted(), (Paints{{0, 'N'}, {3, 'S'}}));
    EXPECT_EQ(chooser.Selected(), 3);
    // The span of a selected item starts 3 pixels above its row: 3 * 42 - 3 = 123, and 123 + 42 =
    // 165.
    EXPECT_EQ(chooser.SelectedTop(), 123);
    EXPECT_EQ(chooser.SelectedBottom(), 165);
}

TEST_F(CategoryChooser, SelectionFromOutsideNotifiesAndIsHeldToTheItems) {
    std::vector<int> told;
    // The lambda captures nothing and gets its vector through OnChangeData, so the cast must name
    // the type whose address is stored there. An index of 9 is held to the last item, 4, before
    // the callback hears of it.
    chooser.OnChange = [](void* data, int index) { static_cast<std::vector<int>*>(data)->push_back(index); };
    chooser.OnChangeData = &told;
    chooser.SetSelected(2);
    chooser.SetSelected(9);
    EXPECT_EQ(told, (std::vector<int>{2, 4}));
}

TEST_F(CategoryChooser, RefreshColorsRedrawsInTheNewColours) {
    chooser.SetSelected(1);
    Painted();
    chooser.RefreshColors(kFace);
    // The decoding colours have to change before Painted() is called: under the initial set the
    // new Normal, which is the plain face, would read as 'H'.
    colors = RefreshedCategoryColors(kFace);
    EXPECT_EQ(Painted(), (Paints{{0, 'N'}, {1, 'S'}, {2, 'N'}, {3, 'N'}, {4, 'N'}}));
    EXPECT_EQ(chooser.Colors().Hot, MakeColour(217, 213, 205));
}

// Direction counts: the same line with its ends swapped is not equal.
bool SameLine(const TLine& a, const TLine& b) {
    return a.From.x == b.From.x && a.From.y == b.From.y && a.To.x == b.To.x && a.To.y == b.To.y;
}

// Item 2 starts at 2 * 42 = 84. Unselected pictures are 107 by 40 and leave room for the right
// edge at x 108; the selected one takes the full 110 by 42. The top line belongs to item 0 alone.
TEST(CategoryItemPicture, PicturesAndWhiteLines) {
    const TCategoryColors colors = InitialCategoryColors(kFace);
    struct Case {
        int index;
        TItemState state;
        TRect picture;
        int weight;
        std::vector<TLine> lines;
    } cases[] = {
            {0,
             TItemState::Normal,
             {0, 0, 107, 40},
             150,
             {{{108, 39}, {108, -3}}, {{1, 1}, {110, 1}}, {{110, 40}, {1, 40}}, {{1, 40}, {1, 0}}}},
            {2,
             TItemState::Hot,
             {0, 84, 107, 124},
             195,
             {{{108, 123}, {108, 81}}, {{110, 124}, {1, 124}}, {{1, 124}, {1, 0}}}},
            // The selected item has no edge towards the page: it opens into it.
            {2, TItemState::Selected, {0, 84, 110, 126}, 256, {{{110, 124}, {1, 124}}, {{1, 124}, {1, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const TItemPicture p = ItemPicture(c.index, c.state, colors);
        EXPECT_EQ((std::vector<int>{p.Picture.left, p.Picture.top, p.Picture.right, p.Picture.bottom}),
                  (std::vector<int>{c.picture.left, c.picture.top, c.picture.right, c.picture.bottom}));
        EXPECT_EQ(p.FadedIcon, c.state != TItemState::Selected);
        // The weight matters just for a faded icon, so the 256 of the selected case is not
        // compared.
        if (p.FadedIcon) EXPECT_EQ(p.FadeWeight, c.weight);
        // Caption and icon positions are the same for items 0 and 2, so they count from the item's
        // own corner, while Picture and the lines count from the list's.
        EXPECT_EQ(p.CaptionRect.left, 46);
        EXPECT_EQ(p.CaptionRect.top, 8);
        EXPECT_EQ(p.IconAt.x, 8);
        EXPECT_EQ(p.IconAt.y, 4);
        // The loop below indexes both vectors, so a difference in length has to end the test here.
        ASSERT_EQ(p.WhiteLines.size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_TRUE(SameLine(p.WhiteLines[i], c.lines[i])) << "line " << i;
    }
}

// The tops passed in are those of selected items: 0 * 42 - 3 = -3 and 2 * 42 - 3 = 81. The gap
// ends 40 below the top in both cases. It starts 4 below for the third item but 7 below for the
// first.
TEST(CategoryPageFrame, OpensBesideTheSelectedItem) {
    const TPageFrame first = PageFrame(-3, true);
    EXPECT_EQ(first.Frame.right, 459);
    EXPECT_EQ(first.Frame.bottom, 278);
    EXPECT_EQ(first.Gap.From.y, 4);
    EXPECT_EQ(first.Gap.To.y, 37);
    const TPageFrame third = PageFrame(81, false);
    EXPECT_EQ(third.Gap.From.x, 1);
    EXPECT_EQ(third.Gap.From.y, 85);
    EXPECT_EQ(third.Gap.To.y, 121);
}

}  // namespace
