#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

class SliderTest : public ui_test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto* canvas = MakeCanvas("Canvas");
        bar_ = MakeBox("Bar", canvas, {100.f, 100.f}, {400.f, 40.f});
        bar_->AddComponent<eng::Image>();
        auto* fill = MakeRect("Fill", bar_, {{0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f}});
        slider_ = bar_->AddComponent<eng::Slider>();
        slider_->fillRect = Rect(fill);
        slider_->onValueChanged.AddListener([this](float v) { changes_.push_back(v); });
    }
    eng::GameObject* bar_ = nullptr;
    eng::Slider* slider_ = nullptr;
    std::vector<float> changes_;
};

TEST_F(SliderTest, ValueStaysInsideTheRange) {
    slider_->SetMinValue(0.f);
    slider_->SetMaxValue(120.f);
    struct Case {
        float in, out;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {{30.f, 30.f}, {-5.f, 0.f}, {500.f, 120.f},
                          {inf, 120.f}, {-inf, 0.f}, {120.f, 120.f}};
    for (const Case& c : cases) {
        slider_->SetValue(c.in);
        EXPECT_EQ(slider_->value(), c.out) << c.in;
    }
    // Listeners hear changes only, not repeats of the same clamped value.
    EXPECT_EQ(changes_, (std::vector<float>{30.f, 0.f, 120.f, 0.f, 120.f}));

    slider_->SetValue(30.f);
    EXPECT_FLOAT_EQ(slider_->normalizedValue(), 0.25f);
    // The fill shows the value.
    EXPECT_FLOAT_EQ(slider_->fillRect->anchorMax().x, 0.25f);

    // Not a number is refused; the value stays.
    slider_->SetValue(std::nanf(""));
    EXPECT_EQ(slider_->value(), 30.f);
    EXPECT_TRUE(
        log_->Contains(eng::LogLevel::Warning, "[UI] Slider Bar: a value that is not a number was ignored"));

    // Narrowing the range pulls the value in and says so.
    changes_.clear();
    slider_->SetMaxValue(10.f);
    EXPECT_EQ(slider_->value(), 10.f);
    EXPECT_EQ(changes_, (std::vector<float>{10.f}));
    // Whole numbers round.
    slider_->SetWholeNumbers(true);
    slider_->SetValue(3.6f);
    EXPECT_EQ(slider_->value(), 4.f);
    // An empty range reads 0 along the bar instead of dividing by zero.
    slider_->SetMinValue(10.f);
    EXPECT_EQ(slider_->normalizedValue(), 0.f);
}

TEST_F(SliderTest, PressAndDragSetTheValueWhenInteractable) {
    slider_->SetMaxValue(100.f);
    Press({200.f, 120.f});  // a quarter along the bar
    Frames(1);
    EXPECT_NEAR(slider_->value(), 25.f, 1e-3f);
    Move({400.f, 120.f});
    Move({900.f, 120.f});  // beyond the end: clamped
    Release({900.f, 120.f});
    Frames(1);
    EXPECT_NEAR(slider_->value(), 100.f, 1e-3f);

    slider_->interactable = false;
    Tap({150.f, 120.f});
    EXPECT_NEAR(slider_->value(), 100.f, 1e-3f);
}

}  // namespace
