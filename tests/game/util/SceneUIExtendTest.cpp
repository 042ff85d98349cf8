/*
 * Checks the scene UI helpers that measure rectangles, fit them around their children, run image
 * effects and set label text, using a live engine and a 1000 by 1000 screen. The layout tests
 * build a small tree under the canvas, call a helper and compare boxes in world space, so they
 * don't depend on how a rectangle stores its placement. The effect tests advance the engine's
 * clock and follow a material from the pool to the image and back. Delays and fades only progress
 * while frames run, so each expectation belongs to the time advanced before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/async/Scheduler.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/resources/MaterialPool.h"
#include "game/resources/ObjectPool.h"
#include "game/util/SceneUIExtend.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::GameObject;
using eng::RectTransform;
using game::SceneUIExtend;

struct Box {
    glm::vec2 lo, hi;
};

class SceneUIExtendTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The fixed size makes centre anchors land at (500, 500), which the expected boxes in the
        // tests build on.
        eng::UISystem::Get().SetScreenSize({1000.f, 1000.f});
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<eng::Canvas>();
    }

    // One anchor serves as both minimum and maximum, so the size is taken literally and the child
    // does not stretch when its parent is resized. The fit tests need this, since they resize the
    // parent and expect the children to keep their boxes.
    static RectTransform* Rect(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pivot,
                               glm::vec2 pos, glm::vec2 size) {
        auto* go = GameObject::Create(name, parent->transform());
        RectTransform* r = RectTransform::Ensure(*go);
        r->SetPlacement(anchor, anchor, pivot, pos, size);
        return r;
    }
    // Anchored and pivoted at the parent's lower-left corner: pos is the lower-left corner.
    static RectTransform* Corner(GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
        return Rect(parent, name, {0, 0}, {0, 0}, pos, size);
    }
    // Corners 0 and 2 are diagonal opposites, lower-left and upper-right, so they describe the
    // whole box only while the rectangle is not rotated. Depth is dropped.
    static Box World(RectTransform* r) {
        glm::vec3 c[4];
        r->GetWorldCorners(c);
        return {glm::vec2(c[0]), glm::vec2(c[2])};
    }
    // The trace adds the case name to a failure, because the reported line is the same for every
    // caller. The tolerance absorbs float rounding in coordinates of several hundred units.
    static void ExpectBox(const Box& got, const Box& want, const std::string& what) {
        SCOPED_TRACE(what);
        EXPECT_NEAR(got.lo.x, want.lo.x, 1e-3f);
        EXPECT_NEAR(got.lo.y, want.lo.y, 1e-3f);
        EXPECT_NEAR(got.hi.x, want.hi.x, 1e-3f);
        EXPECT_NEAR(got.hi.y, want.hi.y, 1e-3f);
    }

    GameObject* canvas = nullptr;
};

TEST_F(SceneUIExtendTest, ContentBoundsInTheRectsOwnSpace) {
    // Panel: 100 x 100 with its pivot (centre) at (500, 500) of the screen.
    RectTransform* panel = Rect(canvas, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    RectTransform* a = Corner(panel->gameObject(), "A", {0, 0}, {20, 10});         // (-50,-50)..(-30,-40)
    Corner(a->gameObject(), "Deep", {200, 200}, {10, 10});                         // (150,150)..(160,160)
    RectTransform* off = Corner(panel->gameObject(), "Off", {-100, 0}, {10, 10});  // (-150,-50)..(-140,-40)
    // Off is the one child reaching left of the panel, so a lower x of -150 shows that inactive
    // children were counted and -50 that they were not.
    off->gameObject()->SetActive(false);
    panel->transform()->localScale = glm::vec3(2.f);  // world corners come back through the scale

    struct Case {
        const char* what;
        bool self, inactive, children;
        glm::vec2 lo, hi;
    };
    // The upper corner (160, 160) comes from Deep, a grandchild: A starts at (-50, -50), and
    // Deep's offset of 200 plus its size of 10 gives 160. Rows with children therefore also prove
    // that the walk goes below the first level.
    const Case cases[] = {
        {"self only", true, false, false, {-50, -50}, {50, 50}},
        {"children, active only", false, false, true, {-50, -50}, {160, 160}},
        {"children with inactive", false, true, true, {-150, -50}, {160, 160}},
        {"self and children", true, false, true, {-50, -50}, {160, 160}},
    };
    for (const Case& c : cases) {
        const eng::Bounds b =
            SceneUIExtend::CalculateRelativeRectTransformBounds(panel, c.self, c.inactive, c.children);
        ExpectBox({glm::vec2(b.min()), glm::vec2(b.max())}, {c.lo, c.hi}, c.what);
    }
    // With nothing selected there is no box to grow from, and the result must be a zero-sized box
    // at the origin.
    const eng::Bounds none = SceneUIExtend::CalculateRelativeRectTransformBounds(panel, false, false, false);
    EXPECT_EQ(none.center, glm::vec3(0.f));
    EXPECT_EQ(none.size(), glm::vec3(0.f));
}

// Whatever the pivot, the fitted rectangle encloses the content with each margin on its own side,
// and the content does not move.
TEST_F(SceneUIExtendTest, FitBoundsPutsEachMarginOnItsSideForAnyPivot) {
    struct Margins {
        const char* what;
        bool fourSided;
        float left, right, up, down;
    };
    const Margins margins[] = {
        {"2D margin", false, 6, 6, 9, 9},
        {"four margins", true, 3, 11, 7, 2},
    };
    const glm::vec2 pivots[] = {{0, 0}, {0.5f, 0.5f}, {1, 1}, {0.2f, 0.7f}};
    for (const Margins& m : margins)
        for (const glm::vec2 pivot : pivots) {
            const std::string what =
                std::string(m.what) + " pivot " + std::to_string(pivot.x) + "," + std::to_string(pivot.y);
            RectTransform* panel = Rect(canvas, "Panel", {0.5f, 0.5f}, pivot, {20, -30}, {10, 10});
            RectTransform* a = Rect(panel->gameObject(), "A", {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 10}, {60, 20});
            RectTransform* b = Corner(panel->gameObject(), "B", {-70, -40}, {30, 30});
            RectTransform* inner = Corner(b->gameObject(), "Inner", {25, 50}, {10, 10});
            // Taken before the fit, because the children hang on the panel and would be carried
            // along if the helper moved it without compensating.
            const Box boxA = World(a), boxB = World(b), boxInner = World(inner);
            // For pivot (0, 0) the panel starts at (520, 470), A covers (535, 475)..(595, 495), B
            // (450, 430)..(480, 460) and Inner (475, 480)..(485, 490). The content is then (450,
            // 430)..(595, 495), and margins 3, 11, 7, 2 give a panel of (447, 428)..(606, 502).
            const glm::vec2 lo = glm::min(glm::min(boxA.lo, boxB.lo), boxInner.lo);
            const glm::vec2 hi = glm::max(glm::max(boxA.hi, boxB.hi), boxInner.hi);

            if (m.fourSided)
                SceneUIExtend::FitBounds(panel, false, m.left, m.right, m.up, m.down);
            else
                SceneUIExtend::FitBounds(panel, false, glm::vec2(m.left, m.up));

            ExpectBox(World(panel), {lo - glm::vec2(m.left, m.down), hi + glm::vec2(m.right, m.up)}, what);
            ExpectBox(World(a), boxA, what + ": A stays");
            ExpectBox(World(b), boxB, what + ": B stays");
            ExpectBox(World(inner), boxInner, what + ": Inner stays");
            EXPECT_EQ(panel->pivot(), pivot);
            // The anchored position agrees with where the panel now is.
            Frames(1);
            ExpectBox(World(panel), {lo - glm::vec2(m.left, m.down), hi + glm::vec2(m.right, m.up)},
                      what + " next frame");
            // Each round builds its own panel under the same canvas, so the old one is removed at
            // once instead of piling up.
            eng::Engine::Get().DestroyImmediate(panel->gameObject());
        }
}

TEST_F(SceneUIExtendTest, FitHeightOnlySetsTheHeight) {
    RectTransform* panel = Rect(canvas, "Panel", {0.5f, 0.5f}, {0.5f, 1.f}, {0, 0}, {300, 10});
    Corner(panel->gameObject(), "A", {0, -100}, {50, 40});
    Corner(panel->gameObject(), "B", {0, -20}, {50, 30});  // content spans 110 high
    const glm::vec2 before = panel->anchoredPosition();
    // The margin is added once, not per side: A starts at -100 and B ends at 10, so 110 + 12 =
    // 122.
    SceneUIExtend::FitHeight(panel, false, 12);
    EXPECT_FLOAT_EQ(panel->rect().height, 122.f);
    EXPECT_FLOAT_EQ(panel->rect().width, 300.f);
    EXPECT_EQ(panel->anchoredPosition(), before);
}

TEST_F(SceneUIExtendTest, DelayedFitsWaitTheirTimeOrFrames) {
    RectTransform* byTime = Rect(canvas, "ByTime", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    Corner(byTime->gameObject(), "A", {0, 0}, {100, 50});
    RectTransform* byFrames = Rect(canvas, "ByFrames", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    Corner(byFrames->gameObject(), "A", {0, 0}, {80, 40});
    // The delayed forms do their work as coroutines, so they have to be started. This one waits
    // half a second, the next one three frames.
    eng::StartDetached(SceneUIExtend::FitBounds(byTime, false, glm::vec2(0.f), 0.5f));
    eng::StartDetached(SceneUIExtend::FitBoundsCor(byFrames, false, 1, 1, 1, 1, 3));

    Frames(2);
    EXPECT_FLOAT_EQ(byTime->rect().width, 10.f);
    EXPECT_FLOAT_EQ(byFrames->rect().width, 10.f);
    Frames(1);  // third frame end
    // The child is 80 wide and the left and right margins add 1 each. The timed fit is still
    // waiting, so the two delays run independently.
    EXPECT_FLOAT_EQ(byFrames->rect().width, 82.f);
    EXPECT_FLOAT_EQ(byTime->rect().width, 10.f);
    engine().RunSeconds(0.5);
    EXPECT_FLOAT_EQ(byTime->rect().width, 100.f);

    // A rectangle destroyed while the fit waits is skipped.
    RectTransform* gone = Rect(canvas, "Gone", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    // The coroutine already holds the pointer when the object is destroyed. No expectation
    // follows; the point is that the frames run through.
    eng::StartDetached(SceneUIExtend::FitHeightCor(gone, false, 0, 1));
    eng::Destroy(gone->gameObject());
    Frames(2);
}

class ImageEffectTest : public SceneUIExtendTest {
protected:
    // Every image is named "Img", and the warning expected in the mosaic test contains that name.
    eng::Image* MakeImage() {
        auto* img = Corner(canvas, "Img", {0, 0}, {10, 10})->gameObject()->AddComponent<eng::Image>();
        return img;
    }
};

TEST_F(ImageEffectTest, NoiseFadesOutThenTheImageAndTheMaterialGoBack) {
    eng::Image* img = MakeImage();
    // Seven different values make a swapped parameter visible: names[i] must hold i + 1, so the
    // array has to follow the argument order.
    SceneUIExtend::NoiseEffect(img, 1.f, 1, 2, 3, 4, 5, 6, 7);
    ASSERT_NE(img->material, nullptr);
    // A handle of its own, needed to read the values after the image has let go of the material.
    const auto mat = img->material;
    const char* names[] = {"_ScanLinePercent", "_ScanLineJitter", "_VerticalJump", "_VerticalJumpSpeed",
                           "_HorizontalShake", "_ColorDriftX",    "_ColorDriftY"};
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(mat->GetFloat(names[i]), static_cast<float>(i + 1));

    engine().RunSeconds(0.5);
    // The elapsed share is worked out from one parameter and then applied to the others. At p =
    // 0.5 _ColorDriftY reads 3.5 and _ScanLinePercent 0.5.
    const float p = 1.f - mat->GetFloat("_ColorDriftY") / 7.f;
    EXPECT_GT(p, 0.3f);
    EXPECT_LT(p, 0.7f);
    for (int i = 0; i < 7; ++i)  // every parameter at the same share of its value
        EXPECT_NEAR(mat->GetFloat(names[i]), static_cast<float>(i + 1) * (1.f - p), 1e-4f) << names[i];

    // Brings the total to 1.1 seconds, just past the one-second effect.
    engine().RunSeconds(0.6);
    for (const char* n : names) EXPECT_FLOAT_EQ(mat->GetFloat(n), 0.f) << n;
    EXPECT_EQ(img->material, nullptr) << "back to the default material";
    EXPECT_EQ(game::ObjectPool<game::MaterialPool>::CachedCount(), 1u);

    // The next effect takes the same material out of the pool.
    SceneUIExtend::NoiseEffect(img, 1.f, 1, 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(img->material, mat);
}

TEST_F(ImageEffectTest, MosaicKeepsItsMaterialUnlessItEndsAtZero) {
    eng::Image* kept = MakeImage();
    eng::Image* cleared = MakeImage();
    SceneUIExtend::MosaicEffect(kept, 0.5f, 0.f, 40.f);
    SceneUIExtend::MosaicEffect(cleared, 0.5f, 40.f, 0.f);
    ASSERT_NE(kept->material, cleared->material);
    // The start value is in place before any frame has run.
    EXPECT_FLOAT_EQ(cleared->material->GetFloat("_MosaicSize"), 40.f);
    engine().RunSeconds(0.25);
    // Going from 0 to 40 in 0.5 seconds is 80 per second, so the tolerance of 3 allows about 0.04
    // seconds of frame timing.
    EXPECT_NEAR(kept->material->GetFloat("_MosaicSize"), 20.f, 3.f);  // linear
    engine().RunSeconds(0.4);
    ASSERT_NE(kept->material, nullptr);
    EXPECT_FLOAT_EQ(kept->material->GetFloat("_MosaicSize"), 40.f);
    EXPECT_EQ(cleared->material, nullptr);
    EXPECT_EQ(game::ObjectPool<game::MaterialPool>::CachedCount(), 1u) << "only the material no image shows";

    SceneUIExtend::SetMosaic(kept, 8.f);
    EXPECT_FLOAT_EQ(kept->material->GetFloat("_MosaicSize"), 8.f);
    // An image on the shared default material is not touched.
    SceneUIExtend::SetMosaic(cleared, 8.f);
    EXPECT_EQ(cleared->material, nullptr);
    EXPECT_TRUE(log_->Contains(
        eng::LogLevel::Warning,
        "[SceneUIExtend] SetMosaic: Img draws with the shared default material; give it its own first"));
}

TEST_F(ImageEffectTest, AnEffectEndingUnderALaterOneLeavesTheLaterInPlace) {
    eng::Image* img = MakeImage();
    // Ending at zero matters here, since that is the ending which takes the material off the
    // image.
    SceneUIExtend::MosaicEffect(img, 0.2f, 10.f, 0.f);
    engine().RunSeconds(0.1);
    SceneUIExtend::NoiseEffect(img, 1.f, 1, 1, 1, 1, 1, 1, 1);
    const auto noise = img->material;
    // The mosaic is over after 0.2 seconds, while the noise has run only 0.3 of its 1 second. A
    // shorter noise would clear the material itself and spoil the check.
    engine().RunSeconds(0.3);  // the mosaic ends
    EXPECT_EQ(img->material, noise);
}

TEST_F(SceneUIExtendTest, SetTxtConvertsBracketMarkup) {
    auto* text = Corner(canvas, "Label", {0, 0}, {10, 10})->gameObject()->AddComponent<eng::Text>();
    SceneUIExtend::SetTxt(text, "[b]Bar[/b]");
    EXPECT_EQ(text->text(), "<b>Bar</b>");
    SceneUIExtend::SetTxt(nullptr, "[b]x[/b]");  // no widget, no effect
}

}  // namespace
