// Layout elements: which component's opinion of an element's size wins, and reading them from
// prefabs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/AssetLoader.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using Axis = eng::RectTransform::Axis;
using eng::LayoutUtility;

// Adds nothing to the shared fixture but a suite name of its own.
class LayoutTest : public ui_test::UiTest {};

TEST_F(LayoutTest, LayoutElementOverridesWhatItSetsAndTheImageAnswersTheRest) {
    auto* canvas = MakeCanvas("Canvas");
    auto* go = MakeBox("Icon", canvas, {0.f, 0.f}, {10.f, 10.f});
    eng::RectTransform* r = Rect(go);
    auto* image = go->AddComponent<eng::Image>();
    EXPECT_EQ(LayoutUtility::GetPreferredSize(r, Axis::Horizontal), 0.f);  // no sprite yet
    // Width and height differ, so an answer for the wrong axis would show.
    image->texture = std::make_shared<eng::Texture>(64, 32);
    EXPECT_EQ(LayoutUtility::GetPreferredSize(r, Axis::Horizontal), 64.f);
    EXPECT_EQ(LayoutUtility::GetPreferredSize(r, Axis::Vertical), 32.f);

    auto* element = go->AddComponent<eng::LayoutElement>();
    // At its default priority the element outranks the image, so 100 replaces 64. Its preferred
    // height is left unset, which passes that question on to the image.
    element->preferredWidthValue = 100.f;
    element->minHeightValue = 50.f;
    element->flexibleWidthValue = 2.f;
    EXPECT_EQ(LayoutUtility::GetPreferredSize(r, Axis::Horizontal), 100.f);
    // Unset on the element: the image's 32, raised to the element's minimum.
    EXPECT_EQ(LayoutUtility::GetPreferredSize(r, Axis::Vertical), 50.f);
    EXPECT_EQ(LayoutUtility::GetMinSize(r, Axis::Vertical), 50.f);
    EXPECT_EQ(LayoutUtility::GetFlexibleSize(r, Axis::Horizontal), 2.f);
    // No component sets a flexible height, and the query answers 0 for that.
    EXPECT_EQ(LayoutUtility::GetFlexibleSize(r, Axis::Vertical), 0.f);

    // At the image's priority the larger value wins, whichever it is.
    element->priority = 0;
    // 40 is below the image's 64, which tells the two rules apart: equal priorities give the
    // larger value, 64, while a higher priority gives 40 even though it is smaller.
    element->preferredWidthValue = 40.f;
    EXPECT_EQ(LayoutUtility::GetPreferredSize(r, Axis::Horizontal), 64.f);
    element->priority = 1;
    EXPECT_EQ(LayoutUtility::GetPreferredSize(r, Axis::Horizontal), 40.f);

    // A switched-off element has no say; a hidden object still answers.
    element->SetEnabled(false);
    EXPECT_EQ(LayoutUtility::GetPreferredSize(r, Axis::Horizontal), 64.f);
    go->SetActive(false);
    // The element's minimum of 50 went with it, so the image's bare 32 is back.
    EXPECT_EQ(LayoutUtility::GetPreferredSize(r, Axis::Vertical), 32.f);
    // A null rect has no components to ask and counts as size 0.
    EXPECT_EQ(LayoutUtility::GetPreferredSize(nullptr, Axis::Vertical), 0.f);
}

TEST_F(LayoutTest, TextIsMeasuredAtItsDrawnSizeAndAnsweredInCanvasUnits) {
    // Each call builds its own canvas, scaler and label, so the two scales share nothing. The
    // sizes come back in canvas units, which is why scale 3 should land near scale 1 and not at
    // three times its size.
    auto measure = [&](float scale) {
        auto* canvas = MakeCanvas("Canvas");
        auto* scaler = canvas->AddComponent<eng::CanvasScaler>();
        scaler->uiScaleMode = eng::CanvasScaler::ScaleMode::ConstantPixelSize;
        scaler->constantScaleFactor = scale;
        auto* go = MakeBox("Label", canvas, {0.f, 0.f}, {200.f, 50.f});
        auto* text = go->AddComponent<eng::Text>();
        text->fontSize = 20;
        text->SetText("Tourists arrive by boat every morning");
        return glm::vec2(text->preferredWidth(), text->preferredHeight());
    };
    const glm::vec2 one = measure(1.f), three = measure(3.f);
    // Guards the height check below: a line no wider than its 200-unit box would never wrap.
    ASSERT_GT(one.x, 200.f);
    // Glyph sizes are rounded per size step, so the two agree only closely.
    EXPECT_NEAR(three.x, one.x, one.x * 0.08f);
    // 8 percent leaves room for rounding but not for a forgotten division by the scale, which
    // would be off by a factor of 3.
    EXPECT_NEAR(three.y, one.y, one.y * 0.08f);
    EXPECT_GT(one.y, 40.f);  // wrapped onto two lines or more at 200 wide
}

// Builds objects from page text through the asset loader, so field names and value parsing are
// tested along with the components.
class LayoutPrefabTest : public ui_test::UiTest {
protected:
    // Writes the page, starts the engine on that directory and loads it by its bare name. A failed
    // load is recorded as a test failure and gives null, so the caller has to assert the result
    // before using it.
    eng::GameObject* Build(const std::string& json) {
        testing_support::WriteFile(dir_.path(), "ui/Page.json", json);
        StartEngine(dir_.path());
        std::string error;
        auto prefab = std::dynamic_pointer_cast<eng::PrefabAsset>(engine().assets().LoadNow("Page", error));
        EXPECT_TRUE(prefab) << error;
        return prefab ? engine().assets().InstantiateNow(*prefab, nullptr, nullptr) : nullptr;
    }
    // A member and not a local of Build, so the directory lasts as long as the test.
    testing_support::TempDir dir_;
};

TEST_F(LayoutPrefabTest, ElementsTextWrappingAndScrollRectsComeFromThePage) {
    // One overflow mode is written by name and the other as a number, so both spellings are
    // covered. The scroll's content is a name that has to resolve to the child object.
    auto* page = Build(R"({"name":"Page","rect":{},"components":[{"type":"Canvas"}],
      "children":[
        {"name":"Row","rect":{},"components":[{"type":"LayoutElement","minWidth":10,"preferredHeight":120,
                                               "flexibleWidth":1,"layoutPriority":2}]},
        {"name":"Label","rect":{},"components":[{"type":"Text","horizontalOverflow":"Overflow",
                                                 "verticalOverflow":1}]},
        {"name":"Scroll","rect":{},"components":[{"type":"ScrollRect","content":"Content","vertical":false}],
         "children":[{"name":"Content","rect":{}}]}]})");
    ASSERT_TRUE(page);
    auto* element = page->transform()->Find("Row")->gameObject()->GetComponent<eng::LayoutElement>();
    ASSERT_TRUE(element);
    EXPECT_EQ(element->minWidthValue, 10.f);
    EXPECT_EQ(element->preferredHeightValue, 120.f);
    EXPECT_EQ(element->flexibleWidthValue, 1.f);
    // Left out of the page, so it keeps -1, the mark of an unset size.
    EXPECT_EQ(element->preferredWidthValue, -1.f);
    EXPECT_EQ(element->priority, 2);
    auto* text = page->transform()->Find("Label")->gameObject()->GetComponent<eng::Text>();
    EXPECT_EQ(text->horizontalOverflow, eng::Text::HorizontalWrapMode::Overflow);
    EXPECT_EQ(text->verticalOverflow, eng::Text::VerticalWrapMode::Overflow);
    auto* scroll = page->transform()->Find("Scroll")->gameObject()->GetComponent<eng::ScrollRect>();
    ASSERT_TRUE(scroll);
    EXPECT_FALSE(scroll->vertical);
    EXPECT_EQ(scroll->content.Get(), page->transform()->Find("Scroll/Content"));
    // The fields may hold the right values even though something was complained about, so a logged
    // warning fails the test too and prints its text.
    for (const auto& e : log_->Entries()) EXPECT_NE(e.level, eng::LogLevel::Warning) << e.text;
}

}  // namespace
