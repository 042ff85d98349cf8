/*
 * Places rectangles on a canvas by anchors, pivot, offset and size and checks where they land on
 * the screen. Typically a test builds a small tree with the UiTest helpers, changes a size, scale
 * or position, then reads the corners back through WorldBox and holds them against hand-worked
 * numbers with ExpectBox. The prefab tests get their tree from JSON instead, and one of them also
 * looks for warnings in the log. Expected boxes are in screen pixels, so a canvas scale, where
 * there is one, is already multiplied in.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/AssetLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using eng::RectTransform;
using ui_test::Placement;

// Lower-left and upper-right world corners.
struct Box {
    float x0, y0, x1, y1;
};

// Corners 0 and 2 are diagonal opposites, which is enough for an upright rectangle; a turned one
// would need all four.
Box WorldBox(RectTransform* r) {
    glm::vec3 c[4];
    r->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

void ExpectBox(const Box& got, const Box& want) {
    EXPECT_NEAR(got.x0, want.x0, 1e-3f);
    EXPECT_NEAR(got.y0, want.y0, 1e-3f);
    EXPECT_NEAR(got.x1, want.x1, 1e-3f);
    EXPECT_NEAR(got.y1, want.y1, 1e-3f);
}

class RectTransformTest : public ui_test::UiTest {};

TEST_F(RectTransformTest, AnchorsAndPivotsPlaceTheCornersInsideTheParent) {
    auto* canvas = MakeCanvas("Canvas");
    // A 400x200 panel whose lower-left corner is at (100, 200) on the screen.
    auto* panel = MakeBox("Panel", canvas, {100.f, 200.f}, {400.f, 200.f});
    struct Case {
        const char* what;
        Placement place;
        Box want;
    };
    // Placements list anchorMin, anchorMax, pivot, anchored position and size delta. The panel
    // covers x 100 to 500 and y 200 to 400. Where the anchors meet, the size delta is the size
    // itself; where they differ, it is added to the span between them: the inset case gives 400 -
    // 20 = 380 by 200 - 20 = 180. In the upper-left pivot case the anchor is (300, 200), the
    // offset moves the pivot to (310, 210), and the box reaches 40 right and 20 down from there.
    const Case cases[] = {
        {"centred",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {100.f, 50.f}},
         {250, 275, 350, 325}},
        {"stretched with an inset",
         {{0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {-20.f, -20.f}},
         {110, 210, 490, 390}},
        {"top-right corner, pivot there",
         {{1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}, {-10.f, -10.f}, {50.f, 50.f}},
         {440, 340, 490, 390}},
        {"top edge stretched",
         {{0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, -5.f}, {0.f, 30.f}},
         {100, 365, 500, 395}},
        {"pivot upper-left on bottom centre",
         {{0.5f, 0.f}, {0.5f, 0.f}, {0.f, 1.f}, {10.f, 10.f}, {40.f, 20.f}},
         {310, 190, 350, 210}},
        {"partial anchors",
         {{0.25f, 0.f}, {0.75f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f}},
         {200, 200, 400, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Children pile up in the panel from case to case; each is placed against the panel alone,
        // so the earlier ones do not matter.
        auto* child = MakeRect(c.what, panel, c.place);
        ExpectBox(WorldBox(Rect(child)), c.want);
        const eng::Rect r = Rect(child)->rect();
        EXPECT_NEAR(r.width, c.want.x1 - c.want.x0, 1e-3f);
        // rect() is in the element's own space with the pivot at zero, so a centred pivot on a 100
        // wide box puts the left edge at -50.
        EXPECT_NEAR(r.x, -c.place.pivot.x * r.width, 1e-3f);
    }
}

TEST_F(RectTransformTest, CanvasScalerSetsCanvasUnitsPerPixel) {
    struct Case {
        glm::vec2 screen, reference;
        float match, scale;
    };
    // The two ratios are blended as powers, not averaged: 2160/1080 = 2 and 1920/1920 = 1 at match
    // 0.5 give the square root of 2, about 1.414, where a plain mean would give 1.5. Match 0 takes
    // the width ratio alone, 1 the height ratio.
    const Case cases[] = {
        {{1000, 2000}, {500, 1000}, 0.f, 2.f},
        {{1080, 1920}, {1080, 1920}, 0.7f, 1.f},
        {{2160, 1920}, {1080, 1920}, 0.f, 2.f},
        {{2160, 1920}, {1080, 1920}, 1.f, 1.f},
        {{2160, 1920}, {1080, 1920}, 0.5f, std::sqrt(2.f)},
    };
    auto* go = MakeCanvas("Canvas");
    auto* scaler = go->AddComponent<eng::CanvasScaler>();
    for (const Case& c : cases) {
        scaler->referenceResolution = c.reference;
        scaler->matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler->ScaleFor(c.screen), c.scale, 1e-4f);
    }
    // Expand fits the whole reference on screen, Shrink the screen inside the reference; with a
    // square reference Expand matches the short side, whichever way the screen is turned.
    struct ModeCase {
        glm::vec2 screen;
        eng::CanvasScaler::ScreenMatchMode mode;
        float scale;
    };
    using Mode = eng::CanvasScaler::ScreenMatchMode;
    // Expand takes the smaller of the two ratios and Shrink the larger: for 1080x2400 these are
    // 1080/720 = 1.5 and 2400/720 = 3.33.
    for (const ModeCase c :
         {ModeCase{{720, 1280}, Mode::Expand, 1.f}, ModeCase{{1280, 720}, Mode::Expand, 1.f},
          ModeCase{{1080, 2400}, Mode::Expand, 1.5f}, ModeCase{{2560, 1080}, Mode::Expand, 1.5f},
          ModeCase{{1080, 2400}, Mode::Shrink, 2400.f / 720.f}}) {
        scaler->referenceResolution = {720.f, 720.f};
        scaler->screenMatchMode = c.mode;
        EXPECT_NEAR(scaler->ScaleFor(c.screen), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y;
    }
    // The loop ends in Shrink, which would leave the match value below without effect.
    scaler->screenMatchMode = Mode::MatchWidthOrHeight;

    // Laid out in reference units, drawn in pixels.
    ui().SetScreenSize({1000.f, 2000.f});
    scaler->referenceResolution = {500.f, 1000.f};
    scaler->matchWidthOrHeight = 0.f;
    EXPECT_NEAR(Rect(go)->rect().width, 500.f, 1e-3f);
    auto* box = MakeBox("Box", go, {10.f, 20.f}, {100.f, 50.f});
    ExpectBox(WorldBox(Rect(box)), {20, 40, 220, 140});

    // A nonsense reference falls back to scale 1 with a warning, once.
    scaler->referenceResolution = {0.f, 1000.f};
    ExpectBox(WorldBox(Rect(box)), {10, 20, 110, 70});
    // A second read with the same bad reference, so that the count below shows the warning is not
    // repeated.
    Rect(box)->rect();
    EXPECT_EQ(log_->Count(eng::LogLevel::Warning,
                          "[UI] CanvasScaler on Canvas: reference resolution is not positive; scale 1 used"),
              1);
}

TEST_F(RectTransformTest, StretchedElementsFollowTheirParentsSize) {
    auto* canvas = MakeCanvas("Canvas");
    auto* panel = MakeBox("Panel", canvas, {0.f, 0.f}, {400.f, 200.f});
    auto* fill = MakeRect("Fill", panel, {{0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {-10.f, -10.f}});
    auto* label = MakeRect("Label", fill, {{1.f, 0.5f}, {1.f, 0.5f}, {1.f, 0.5f}, {0.f, 0.f}, {50.f, 20.f}});
    // The panel's pivot is its lower-left corner, so it grows to the right only, from 0 to 600.
    // The fill stays 5 inside on each side, and the label hangs on the middle of the fill's right
    // edge at (595, 100), two levels below the change.
    Rect(panel)->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 600.f);
    ExpectBox(WorldBox(Rect(fill)), {5, 5, 595, 195});
    ExpectBox(WorldBox(Rect(label)), {545, 90, 595, 110});
    // The plain transform of a child follows at once, not only on the next frame.
    EXPECT_NEAR(label->transform()->position().x, 595.f, 1e-3f);

    // Resizing the screen resizes what is stretched over the canvas.
    auto* top = MakeRect("Top", canvas, {{0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, 0.f}, {0.f, 100.f}});
    ui().SetScreenSize({800.f, 1600.f});
    // There is no scaler here, so canvas units are pixels: the top edge is at 1600 and the strip
    // hangs 100 below it.
    ExpectBox(WorldBox(Rect(top)), {0, 1500, 800, 1600});
}

TEST_F(RectTransformTest, MovingThePlainTransformRewritesTheAnchoredPosition) {
    auto* canvas = MakeCanvas("Canvas");
    auto* panel = MakeBox("Panel", canvas, {0.f, 0.f}, {400.f, 200.f});
    auto* knob =
        MakeRect("Knob", panel, {{0.f, 0.5f}, {0.f, 0.5f}, {0.5f, 0.5f}, {300.f, 0.f}, {40.f, 40.f}});
    Frames(1);
    // A tween moves the local position, as it would any transform.
    knob->transform()->localPosition.x = 29.f;  // local space is centred on the panel's pivot (0,0)
    Frames(1);
    // The knob's anchor lies on the panel's left edge at x 0, so local and anchored x are the same
    // number.
    EXPECT_NEAR(Rect(knob)->anchoredPosition().x, 29.f, 1e-3f);
    // The new anchored position is then kept when the parent changes.
    Rect(panel)->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 400.f);
    // The anchor at half height moves from y 100 to 200 and carries the knob along, while x runs
    // from 29 - 20 = 9 to 49.
    ExpectBox(WorldBox(Rect(knob)), {9, 180, 49, 220});

    // Reparenting with the world placement kept keeps the corners where they were.
    auto* other = MakeBox("Other", canvas, {500.f, 500.f}, {100.f, 100.f});
    const Box before = WorldBox(Rect(knob));
    knob->transform()->SetParent(other->transform(), true);
    // The anchor is now the middle of the new parent's left edge, (500, 550), so the anchored
    // position must become (-471, -350) for the knob's centre to stay at (29, 200).
    ExpectBox(WorldBox(Rect(knob)), before);
}

TEST_F(RectTransformTest, RotatedAndScaledElementsHitWhereTheyAreDrawn) {
    auto* canvas = MakeCanvas("Canvas");
    auto* box =
        MakeRect("Box", canvas, {{0.f, 0.f}, {0.f, 0.f}, {0.5f, 0.5f}, {500.f, 500.f}, {200.f, 20.f}});
    box->transform()->SetLocalEulerAngles({0.f, 0.f, 90.f});
    box->transform()->localScale = glm::vec3(2.f);
    // Now 40 wide and 400 high around (500, 500).
    EXPECT_TRUE(Rect(box)->ContainsScreenPoint({500.f, 690.f}));
    EXPECT_TRUE(Rect(box)->ContainsScreenPoint({515.f, 320.f}));
    // 10 beyond the right edge at x 520. Without the rotation the box would be 400 wide and hold
    // this point, so the check fails if hit testing leaves the rotation out.
    EXPECT_FALSE(Rect(box)->ContainsScreenPoint({530.f, 500.f}));
    EXPECT_FALSE(Rect(box)->ContainsScreenPoint({500.f, 710.f}));
}

class RectPrefabTest : public ui_test::UiTest {
protected:
    // Writes the page file, starts the engine on that directory and instantiates the page with no
    // parent. A load failure is recorded with its message and gives null, so callers must assert
    // the result before using it.
    eng::GameObject* Build(const std::string& json) {
        testing_support::WriteFile(dir_.path(), "ui/Page.json", json);
        StartEngine(dir_.path());
        ui().SetScreenSize({1000.f, 2000.f});
        std::string error;
        // The cast also gives null when the asset loads but is not a prefab.
        auto prefab = std::dynamic_pointer_cast<eng::PrefabAsset>(engine().assets().LoadNow("Page", error));
        EXPECT_TRUE(prefab) << error;
        return prefab ? engine().assets().InstantiateNow(*prefab, nullptr, nullptr) : nullptr;
    }
    testing_support::TempDir dir_;
};

TEST_F(RectPrefabTest, RectBlockMakesARectTransform) {
    auto* page = Build(R"({"name":"Page","rect":{},"components":[{"type":"Canvas"}],
      "children":[{"name":"Bar","rect":{"anchorMin":[0,1],"anchorMax":[1,1],"pivot":[0.5,1],
                   "anchoredPosition":[0,-50],"sizeDelta":[-100,80]},
                   "children":[{"name":"Plain"}]}]})");
    ASSERT_TRUE(page);
    auto* bar = Rect(page->transform()->Find("Bar")->gameObject());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->anchorMin(), glm::vec2(0.f, 1.f));
    EXPECT_EQ(bar->sizeDelta(), glm::vec2(-100.f, 80.f));
    // The top edge is at 2000 - 50 = 1950 and the height 80; the width is 1000 - 100 = 900,
    // centred.
    ExpectBox(WorldBox(bar), {50, 1870, 950, 1950});
    // No block, no rectangle.
    EXPECT_EQ(Rect(page->transform()->Find("Bar/Plain")->gameObject()), nullptr);
}

TEST_F(RectPrefabTest, BadRectValuesAreReportedAndLeftAtTheirDefaults) {
    auto* page = Build(R"({"name":"Page","rect":{},"components":[{"type":"Canvas"}],
      "children":[{"name":"Bad","rect":{"pivot":[1],"sizeDelta":"big","anchorMin":[0,0],"offset":3}},
                  {"name":"Worse","rect":[1,2]}]})");
    // Bad values do not stop the page from being built.
    ASSERT_TRUE(page);
    auto* bad = Rect(page->transform()->Find("Bad")->gameObject());
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->pivot(), glm::vec2(0.5f));
    EXPECT_EQ(bad->sizeDelta(), glm::vec2(100.f));
    // A well-formed field beside broken ones still counts.
    EXPECT_EQ(bad->anchorMin(), glm::vec2(0.f));
    EXPECT_TRUE(
        log_->Contains(eng::LogLevel::Warning, "[Prefab] Page: rect.pivot of Bad has the wrong shape"));
    EXPECT_TRUE(
        log_->Contains(eng::LogLevel::Warning, "[Prefab] Page: rect.sizeDelta of Bad has the wrong shape"));
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Warning, "[Prefab] Page: rect of Bad has no field \"offset\""));
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Warning, "[Prefab] Page: \"rect\" of Worse is not an object"));
}

}  // namespace
