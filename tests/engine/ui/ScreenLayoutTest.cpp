// Layout that follows the screen's shape: the narrow placement, the flow of buttons into rows,
// and panels scaled to fit, each re-applied when the screen changes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "engine/ui/LayoutElement.h"
#include "engine/ui/ScreenLayout.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

// Lower-left and upper-right corners on screen.
void ExpectCorners(eng::RectTransform* r, glm::vec4 want) {
    // The wanted lower-left corner is in x and y, the upper-right in z and w.
    glm::vec3 c[4];
    r->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, want.x, 1e-2f);
    EXPECT_NEAR(c[0].y, want.y, 1e-2f);
    EXPECT_NEAR(c[2].x, want.z, 1e-2f);
    EXPECT_NEAR(c[2].y, want.w, 1e-2f);
}

class ScreenLayoutTest : public ui_test::UiTest {
protected:
    eng::GameObject* canvas_ = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        canvas_ = MakeCanvas("Canvas");
    }
    void Screen(float w, float h) {
        // The frame lets the layout components answer the new size before anything is read.
        ui().SetScreenSize({w, h});
        Frames(1);
    }
};

TEST_F(ScreenLayoutTest, NarrowPlacementAppliesBelowItsWidthAndGivesBackTheWideOne) {
    auto* bar = MakeRect("Bar", canvas_, {{0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, 0.f}, {0.f, 84.f}});
    auto* n = bar->AddComponent<eng::NarrowPlacement>();
    n->narrowerThan = 1000.f;
    n->narrowAnchorMin = {0.f, 1.f};
    n->narrowAnchorMax = {1.f, 1.f};
    n->narrowPivot = {0.5f, 1.f};
    n->narrowSize = {0.f, 156.f};
    // The limit is strict: 999 is narrow, 1000 is not. Width alone decides, since 999x720 is still
    // wider than high. The third size repeats the first to show that the wide height of 84
    // survives a spell in the narrow placement.
    for (const auto& [w, h, height] : {std::tuple{1280.f, 720.f, 84.f},
                                       {720.f, 1280.f, 156.f},
                                       {1280.f, 720.f, 84.f},
                                       {999.f, 720.f, 156.f},
                                       {1000.f, 720.f, 84.f}}) {
        Screen(w, h);
        EXPECT_FLOAT_EQ(Rect(bar)->rect().height, height) << w << "x" << h;
        EXPECT_FLOAT_EQ(Rect(bar)->rect().width, w);
    }
}

TEST_F(ScreenLayoutTest, FlowLayoutFillsRowsThatFitAndGivesTheFirstRowTheRemainder) {
    auto* bar = MakeRect("Bar", canvas_, {{0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {0.f, 0.f}, {0.f, 10.f}});
    auto* flow = bar->AddComponent<eng::FlowLayoutGroup>();
    flow->padding = {16.f, 16.f, 12.f, 12.f};
    flow->spacing = {12.f, 12.f};
    flow->minCellWidth = 250.f;
    // 0 sets no upper limit: the cells expected below grow well past the minimum.
    flow->maxCellWidth = 0.f;
    flow->cellHeight = 100.f;
    std::vector<eng::GameObject*> cells;
    for (int i = 0; i < 4; ++i)
        cells.push_back(MakeBox("Cell" + std::to_string(i), bar, {0.f, 0.f}, {10.f, 10.f}));
    // 1.5 shares of the free width, against 1 for each cell without this element.
    cells[0]->AddComponent<eng::LayoutElement>()->flexibleWidthValue = 1.5f;
    cells[3]->SetActive(false);

    struct Case {
        float width;
        bool fourth;
        int columns, rows;
        float firstWidth;  // of cell 0
    };
    // 3 cells: 1.5 + 1 + 1 shares. 720: 688 left; 3 in a row would give 1 share 232 < 250.
    for (const Case c :
         {Case{1280.f, false, 3, 1, 1224.f / 3.5f * 1.5f}, Case{720.f, false, 2, 2, 688.f},
          Case{720.f, true, 2, 2, (688.f - 12.f) / 2.5f * 1.5f},
          Case{1280.f, true, 4, 1, (1248.f - 36.f) / 4.5f * 1.5f}, Case{400.f, true, 1, 4, 368.f}}) {
        SCOPED_TRACE(std::to_string(c.width) + (c.fourth ? " with a fourth cell" : ""));
        // Switched before the frame that Screen runs. Between the second and third case the width
        // stays 720, so the group must react to the added cell alone.
        cells[3]->SetActive(c.fourth);
        Screen(c.width, 1000.f);
        // Padding leaves 720 - 32 = 688. Three cells at the minimum need 3 * 250 + 2 * 12 = 774
        // and two need 512, so there are two columns. With three cells the first row is the short
        // one: cell 0 stands alone there and takes all 688.
        EXPECT_EQ(flow->columns(), c.columns);
        EXPECT_EQ(flow->rows(), c.rows);
        // With four cells at 720 the first row holds two: (688 - 12) / 2.5 = 270.4 a share, times
        // 1.5 = 405.6.
        EXPECT_NEAR(Rect(cells[0])->rect().width, c.firstWidth, 0.01f);
        // The bar grows to its rows; no cell leaves it or overlaps another.
        EXPECT_FLOAT_EQ(Rect(bar)->rect().height,
                        24.f + 100.f * static_cast<float>(c.rows) + 12.f * static_cast<float>(c.rows - 1));
        // Far outside the screen, so that the first cell has no neighbour to be measured against.
        glm::vec2 prevMin(-1e9f), prevMax(-1e9f);
        for (int i = 0; i < (c.fourth ? 4 : 3); ++i) {
            glm::vec3 k[4];
            Rect(cells[static_cast<std::size_t>(i)])->GetWorldCorners(k);
            EXPECT_GE(k[0].x, 16.f - 0.01f);
            EXPECT_LE(k[2].x, c.width - 16.f + 0.01f);
            EXPECT_GE(k[0].y, 12.f - 0.01f);
            // Equal lower edges mean the same row, where a cell must start a full spacing after
            // the one before. The half pixel and the 11.99 leave room for rounding.
            if (std::abs(prevMin.y - k[0].y) < 0.5f) {
                EXPECT_GE(k[0].x, prevMax.x + 11.99f) << i;
            }
            prevMin = glm::vec2(k[0]);
            prevMax = glm::vec2(k[2]);
        }
    }
}

TEST_F(ScreenLayoutTest, ContentFitScalerShrinksAPanelToFitAndKeepsItsBackdropFullScreen) {
    auto* root = MakeRect("Root", canvas_, {{0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f}});
    auto* fit = root->AddComponent<eng::ContentFitScaler>();
    fit->contentSize = {800.f, 600.f};
    fit->margin = 16.f;
    auto* panel =
        MakeRect("Panel", root, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {800.f, 600.f}});
    for (const auto& [w, h, scale] :
         {std::tuple{1280.f, 720.f, 1.f}, {720.f, 1280.f, 688.f / 800.f}, {1280.f, 500.f, 468.f / 600.f}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Screen(w, h);
        // The scale is the smallest of 1, (w - 32) / 800 and (h - 32) / 600: 1280x720 has room to
        // spare and stays at 1, 720x1280 is held to 0.86 by its width, 1280x500 to 0.78 by its
        // height.
        EXPECT_NEAR(fit->scale(), scale, 1e-4f);
        ExpectCorners(Rect(root), {0.f, 0.f, w, h});
        const float pw = 800.f * scale, ph = 600.f * scale;
        // At 720x1280 the panel is 688 by 516, from (16, 382) to (704, 898), so it just meets the
        // margin at the sides.
        ExpectCorners(Rect(panel), {(w - pw) / 2, (h - ph) / 2, (w + pw) / 2, (h + ph) / 2});
    }
}

}  // namespace
