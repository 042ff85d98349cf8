// A viewport scrolling a larger content along either axis: by normalized position and by drag.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

class ScrollRectTest : public ui_test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto* canvas = MakeCanvas("Canvas");
        // A 200 x 100 viewport at (100, 100) showing a 600 x 300 content, whose top-left corner
        // starts at the viewport's.
        auto* view = MakeBox("Viewport", canvas, {100.f, 100.f}, {200.f, 100.f});
        view->AddComponent<eng::Image>();  // takes the pointer
        auto* content =
            MakeRect("Content", view, {{0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {0.f, 0.f}, {600.f, 300.f}});
        scroll_ = view->AddComponent<eng::ScrollRect>();
        scroll_->content = Rect(content);
        content_ = Rect(content);
    }
    // The content's lower-left corner on the screen.
    glm::vec2 ContentMin() {
        glm::vec3 c[4];
        content_->GetWorldCorners(c);
        return glm::vec2(c[0]);
    }
    void Drag(glm::vec2 from, glm::vec2 to) {
        Press(from);
        Move(from + glm::normalize(to - from) * 20.f);  // past the drag threshold
        Frames(1);
        Move(to);
        Frames(1);
        Release(to);
        Frames(1);
    }

    eng::ScrollRect* scroll_ = nullptr;
    eng::RectTransform* content_ = nullptr;
};

TEST_F(ScrollRectTest, NormalizedPositionsPlaceTheContentAgainstTheViewportsEdges) {
    EXPECT_FLOAT_EQ(scroll_->horizontalNormalizedPosition(), 0.f);
    EXPECT_FLOAT_EQ(scroll_->verticalNormalizedPosition(), 1.f);  // top edges together
    struct Case {
        glm::vec2 set;
        glm::vec2 contentMin;
        glm::vec2 reads;
    };
    const Case cases[] = {
        {{1.f, 0.f}, {100.f - 400.f, 100.f}, {1.f, 0.f}},  // right and bottom edges together
        {{0.5f, 0.5f}, {100.f - 200.f, 100.f - 100.f}, {0.5f, 0.5f}},
        {{0.f, 1.f}, {100.f, 100.f - 200.f}, {0.f, 1.f}},
        {{2.f, -1.f}, {100.f - 400.f, 100.f}, {1.f, 0.f}},  // kept inside the content
    };
    for (const Case& c : cases) {
        scroll_->SetNormalizedPosition(c.set);
        EXPECT_NEAR(ContentMin().x, c.contentMin.x, 1e-3f) << c.set.x;
        EXPECT_NEAR(ContentMin().y, c.contentMin.y, 1e-3f) << c.set.y;
        EXPECT_NEAR(scroll_->horizontalNormalizedPosition(), c.reads.x, 1e-5f);
        EXPECT_NEAR(scroll_->verticalNormalizedPosition(), c.reads.y, 1e-5f);
    }

    // Content no larger than the viewport along an axis stays where it is.
    content_->SetSizeDelta({150.f, 300.f});
    content_->SetAnchoredPosition({10.f, 0.f});
    scroll_->SetHorizontalNormalizedPosition(1.f);
    EXPECT_NEAR(ContentMin().x, 110.f, 1e-3f);
    EXPECT_EQ(scroll_->horizontalNormalizedPosition(), 0.f);
}

TEST_F(ScrollRectTest, DragsMoveTheContentAlongTheAxesThatScrollAndStopAtTheEnds) {
    scroll_->inertia = false;
    Drag({250.f, 150.f}, {150.f, 170.f});  // 100 left, 20 up
    EXPECT_NEAR(ContentMin().x, 0.f, 1e-3f);
    EXPECT_NEAR(ContentMin().y, -80.f, 1e-3f);
    EXPECT_NEAR(scroll_->horizontalNormalizedPosition(), 0.25f, 1e-5f);

    Drag({280.f, 150.f}, {-700.f, 150.f});  // far past the right end
    EXPECT_NEAR(scroll_->horizontalNormalizedPosition(), 1.f, 1e-5f);

    scroll_->horizontal = false;
    scroll_->SetHorizontalNormalizedPosition(0.5f);  // code still sets it
    Drag({250.f, 150.f}, {150.f, 110.f});            // 40 down, but only 20 are left above
    EXPECT_NEAR(scroll_->horizontalNormalizedPosition(), 0.5f, 1e-5f);
    EXPECT_NEAR(ContentMin().y, -100.f, 1e-3f);
    EXPECT_FLOAT_EQ(scroll_->verticalNormalizedPosition(), 1.f);
}

TEST_F(ScrollRectTest, ItCoastsAfterAFlickAndComesToRestInside) {
    Press({250.f, 150.f});
    for (int i = 1; i <= 5; ++i) {
        Move({250.f - 15.f * static_cast<float>(i), 150.f});
        Frames(1);
    }
    Release({175.f, 150.f});
    Frames(1);
    const float released = scroll_->horizontalNormalizedPosition();
    ASSERT_GT(released, 0.f);
    Frames(120);
    EXPECT_GT(scroll_->horizontalNormalizedPosition(), released);
    EXPECT_LE(scroll_->horizontalNormalizedPosition(), 1.f);
    EXPECT_EQ(scroll_->velocity(), glm::vec2(0.f));
}

}  // namespace
