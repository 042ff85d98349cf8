// Text trimming and measuring, preferred sizes, self-fitting and scroll tweens of the UI
// conveniences. Widths are read from the same measurer the labels use, so the checks hold with
// the installed fonts and with the estimate alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/render/text/TextLayout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/util/SceneUIExtend.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::GameObject;
using eng::RectTransform;
using game::SceneUIExtend;
using Axis = RectTransform::Axis;
using FitMode = SceneUIExtend::FitMode;

class UiLayoutOpsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A fixed screen makes world corners predictable; the scroll test below expects an edge at
        // exactly 300.
        eng::UISystem::Get().SetScreenSize({1000.f, 1000.f});
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<eng::Canvas>();
    }
    // Anchored and pivoted at its parent's top-left corner.
    static RectTransform* TopLeft(GameObject* parent, const std::string& name, glm::vec2 pos,
                                  glm::vec2 size) {
        auto* go = GameObject::Create(name, parent->transform());
        RectTransform* r = RectTransform::Ensure(*go);
        r->SetPlacement({0, 1}, {0, 1}, {0, 1}, pos, size);
        return r;
    }
    eng::Text* Label(glm::vec2 size, std::string str = "") {
        // Ten to the right and ten down from the canvas's corner: y is negative because anchored
        // positions count upwards.
        auto* text = TopLeft(canvas, "Label", {10, -10}, size)->gameObject()->AddComponent<eng::Text>();
        text->fontSize = 20;
        text->SetText(std::move(str));
        return text;
    }
    static float Width(eng::Text* t, std::string_view s) { return t->Measure(s, 0.f, false).size.x; }
    static float LineHeight(eng::Text* t) { return t->Measure("A", 0.f, false).size.y; }
    static glm::vec2 Size(RectTransform* r) { return r->rect().size(); }
    static float Top(RectTransform* r) {
        glm::vec3 c[4];
        r->GetWorldCorners(c);
        // Index 1 is a corner on the top edge; the scroll test reads the right edge from index 2.
        return c[1].y;
    }

    GameObject* canvas = nullptr;
};

TEST_F(UiLayoutOpsTest, TrimTextKeepsTheMostCharactersThatFitWithTheSuffix) {
    eng::Text* text = Label({100, 30});
    const std::string latin = "Sunshine seats by the pool";
    const std::string chinese = "阳光沙滩椅和游泳池";
    struct Case {
        const char* what;
        // Only a reference, so the strings have to outlive the table; the two locals above do.
        const std::string& str;
        float width;
        std::string_view suffix;
    };
    // Widths are shares of the measured text, so each case has to cut whatever the font. The last
    // allows "S..." plus 0.01, a margin against rounding, so that one letter stays.
    const Case cases[] = {
        {"latin, half the width", latin, Width(text, latin) * 0.5f, "..."},
        {"chinese cut between characters", chinese, Width(text, chinese) * 0.6f, "..."},
        {"another suffix", latin, Width(text, latin) * 0.7f, "…"},
        {"room for one character", latin, Width(text, "S...") + 0.01f, "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string got = SceneUIExtend::getTrimText(text, c.str, c.width, c.suffix);
        ASSERT_TRUE(got.ends_with(c.suffix)) << got;
        // With the suffix taken off, no expected string is needed. The kept part must be a true
        // prefix, end between characters, fit together with the suffix, and be the longest that
        // does.
        const std::string kept = got.substr(0, got.size() - c.suffix.size());
        ASSERT_TRUE(c.str.starts_with(kept)) << got;
        ASSERT_LT(kept.size(), c.str.size());
        // In UTF-8 the bytes after a character's first have the form 10xxxxxx, so masking with
        // 0xC0 and finding 0x80 would mean the cut fell inside one. The index is in range because
        // kept was just asserted to be shorter.
        EXPECT_NE(static_cast<unsigned char>(c.str[kept.size()]) & 0xC0, 0x80) << "cut inside a character";
        EXPECT_LE(Width(text, got), c.width);
        // One character more would not have fitted.
        std::size_t next = kept.size();
        // Moves next past one whole character, which is one byte for the Latin text and three for
        // the Chinese.
        eng::NextCodePoint(c.str, next);
        EXPECT_GT(Width(text, c.str.substr(0, next) + std::string(c.suffix)), c.width);
    }
    EXPECT_EQ(SceneUIExtend::getTrimText(text, latin, Width(text, latin)), latin);  // fits exactly
    // The suffix comes back even where it does not fit itself, so the result can be wider than the
    // width asked for.
    EXPECT_EQ(SceneUIExtend::getTrimText(text, latin, 0.f), "...");                 // nothing fits
    // An empty text gets no suffix. Without a label there is nothing to measure with, so the next
    // call returns its text uncut although a width of 1 could not hold it.
    EXPECT_EQ(SceneUIExtend::getTrimText(text, "", 0.f), "");
    EXPECT_EQ(SceneUIExtend::getTrimText(nullptr, latin, 1.f), latin);
    EXPECT_TRUE(text->text().empty());  // measuring leaves the label alone
}

TEST_F(UiLayoutOpsTest, PreferredSizeOfWrappedTextFollowsTheWidthAtOnce) {
    const std::string str = "Sunshine seats by the pool open at dawn";
    eng::Text* text = Label({150, 20}, str);
    RectTransform* rect = text->rectTransform();
    const float line = LineHeight(text);
    ASSERT_GT(line, 0.f);

    // The two numbers answer different questions: x is the width without any wrapping, y the
    // height when wrapped at the present 150. Together they do not describe one box that the text
    // fills.
    glm::vec2 pref = SceneUIExtend::GetPreferredSize(rect);
    EXPECT_FLOAT_EQ(pref.x, Width(text, str));  // the width asked for is the one-line width
    // Guards the premise: a text that fitted into 150 would never wrap, and the line count below
    // would have nothing to show.
    ASSERT_GT(pref.x, 150.f);
    const float lines = pref.y / line;
    EXPECT_GE(lines, 2.f);
    EXPECT_NEAR(lines, std::round(lines), 1e-3f);  // whole lines
    EXPECT_FLOAT_EQ(SceneUIExtend::ForceGetPreferredHeight(text), pref.y);

    // No frame in between: the new width counts at once.
    rect->SetSizeWithCurrentAnchors(Axis::Horizontal, 900.f);
    // At 900 the whole text fits on one line, so the height drops to that of a single line.
    EXPECT_FLOAT_EQ(SceneUIExtend::ForceGetPreferredHeight(text), line);
    rect->SetSizeWithCurrentAnchors(Axis::Horizontal, 150.f);
    // The rectangle is back at 150, but with Overflow nothing wraps, so one line is still enough.
    text->horizontalOverflow = eng::Text::HorizontalWrapMode::Overflow;
    EXPECT_FLOAT_EQ(SceneUIExtend::GetPreferredSize(rect).y, line);
    text->horizontalOverflow = eng::Text::HorizontalWrapMode::Wrap;

    // A layout element's height wins over the text's; setting it again reuses the element.
    SceneUIExtend::SetLayoutElementHeight(rect->gameObject(), 300.f);
    SceneUIExtend::SetLayoutElementHeight(rect->gameObject(), 320.f);
    pref = SceneUIExtend::GetPreferredSize(rect);
    EXPECT_EQ(pref.y, 320.f);
    // The element sets a height only, so the width still comes from the text.
    EXPECT_FLOAT_EQ(pref.x, Width(text, str));
    int elements = 0;
    for (const auto& c : rect->gameObject()->components())
        elements += dynamic_cast<eng::LayoutElement*>(c.get()) != nullptr;
    EXPECT_EQ(elements, 1);

    EXPECT_EQ(SceneUIExtend::GetPreferredSize(nullptr), glm::vec2(0.f));
    EXPECT_EQ(SceneUIExtend::ForceGetPreferredHeight(nullptr), 0.f);
}

TEST_F(UiLayoutOpsTest, SelfFittingSizesOneAxisAndKeepsThePivotAndAnchors) {
    const std::string str = "Check-in desk and water houses";
    // Lower than the text needs at 150 wide, so the vertical fit has to grow it.
    eng::Text* text = Label({150, 10}, str);
    RectTransform* rect = text->rectTransform();
    const float top = Top(rect);

    // The vertical fit has to come first, while the width is still 150 and the text wraps. After
    // the horizontal fit the text would stand on one line, and the check for more than one line's
    // height would fail.
    SceneUIExtend::HandleSelfFittingAlongAxis(rect, Axis::Vertical, FitMode::PreferredSize);
    EXPECT_FLOAT_EQ(Size(rect).y, SceneUIExtend::ForceGetPreferredHeight(text));
    EXPECT_GT(Size(rect).y, LineHeight(text));
    EXPECT_EQ(Size(rect).x, 150.f);
    EXPECT_FLOAT_EQ(Top(rect), top);  // grown downwards from its top pivot

    SceneUIExtend::HandleSelfFittingAlongAxis(rect, Axis::Horizontal, FitMode::PreferredSize);
    EXPECT_FLOAT_EQ(Size(rect).x, Width(text, str));

    // MinSize takes the 80 from this element, although the text alone would ask for more.
    rect->gameObject()->AddComponent<eng::LayoutElement>()->minWidthValue = 80.f;
    SceneUIExtend::HandleSelfFittingAlongAxis(rect, Axis::Horizontal, FitMode::MinSize);
    EXPECT_EQ(Size(rect).x, 80.f);
    // Unconstrained touches nothing: the width stays at 80 from the call before and does not
    // return to the preferred one.
    SceneUIExtend::HandleSelfFittingAlongAxis(rect, Axis::Horizontal, FitMode::Unconstrained);
    EXPECT_EQ(Size(rect).x, 80.f);

    // Stretched between its anchors: the size changes, the anchors stay.
    auto* bar = GameObject::Create("Bar", canvas->transform());
    RectTransform* stretched = RectTransform::Ensure(*bar);
    // Anchors at 0.2 and 0.6 of a canvas 1000 wide lie 400 apart, and a size delta of 0 makes the
    // bar just as wide. To become 64 wide with its anchors in place it needs a delta of 64 - 400 =
    // -336, so writing 64 straight into the delta would give 464.
    stretched->SetPlacement({0.2f, 0.5f}, {0.6f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 40});
    auto* image = bar->AddComponent<eng::Image>();
    // The image's preferred width is that of its texture, 64.
    image->texture = std::make_shared<eng::Texture>(64, 16);
    SceneUIExtend::HandleSelfFittingAlongAxis(stretched, Axis::Horizontal, FitMode::PreferredSize);
    EXPECT_FLOAT_EQ(Size(stretched).x, 64.f);
    EXPECT_EQ(stretched->anchorMin(), glm::vec2(0.2f, 0.5f));
    EXPECT_EQ(stretched->anchorMax(), glm::vec2(0.6f, 0.5f));
    SceneUIExtend::HandleSelfFittingAlongAxis(nullptr, Axis::Horizontal, FitMode::PreferredSize);
}

TEST_F(UiLayoutOpsTest, VisibleCharactersAreThoseOfTheLinesThatFitWhole) {
    // One word a line: wider than any word, narrower than two.
    eng::Text* text = Label({10, 10}, "<color=red>aaaa</color> bbbb cccc");
    const float word = std::max({Width(text, "aaaa"), Width(text, "bbbb"), Width(text, "cccc")});
    const float line = LineHeight(text);
    RectTransform* rect = text->rectTransform();
    struct Case {
        float lines;
        eng::Text::VerticalWrapMode overflow;
        int visible;
    };
    // A space at a break counts with the line it ends, so the lines hold 5 + 5 + 4 = 14
    // characters. At 2.5 lines the third is cut and drops out whole. Under Overflow the height
    // limits nothing, even at half a line.
    const Case cases[] = {
        {2.5f, eng::Text::VerticalWrapMode::Truncate, 10},  // "aaaa " and "bbbb ", markup left out
        {3.f, eng::Text::VerticalWrapMode::Truncate, 14},   // sized to the text: all of it
        {0.5f, eng::Text::VerticalWrapMode::Truncate, 0},
        {0.5f, eng::Text::VerticalWrapMode::Overflow, 14},
    };
    for (const Case& c : cases) {
        // 1.2 times the widest word holds any one of the words but no two of them.
        rect->SetSizeDelta({word * 1.2f, line * c.lines});
        text->verticalOverflow = c.overflow;
        EXPECT_EQ(SceneUIExtend::GetcharacterCountVisible(text), c.visible) << c.lines << " lines";
    }
    EXPECT_EQ(SceneUIExtend::GetcharacterCountVisible(nullptr), 0);
}

TEST_F(UiLayoutOpsTest, ScrollTweensStartAtFromAndReachTo) {
    // A 200 x 100 viewport onto a 600 x 300 content.
    auto* view = GameObject::Create("Viewport", canvas->transform());
    RectTransform::Ensure(*view)->SetPlacement({0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100});
    RectTransform* content = TopLeft(view, "Content", {0, 0}, {600, 300});
    auto* scroll = view->AddComponent<eng::ScrollRect>();
    // The content is larger than the viewport by 400 across and 200 down. A normalized position
    // from 0 to 1 covers that distance, so 0.2 stands for 80 across.
    scroll->content = content;

    struct Case {
        const char* what;
        eng::Tween (*tween)(eng::ScrollRect*, float, float, float);
        // A pointer to the getter lets both axes go through the same checks.
        float (eng::ScrollRect::*read)();
    };
    const Case cases[] = {
        {"horizontal", &SceneUIExtend::DOHorizontalNormalizedPosition,
         &eng::ScrollRect::horizontalNormalizedPosition},
        {"vertical", &SceneUIExtend::DOVerticalNormalizedPosition,
         &eng::ScrollRect::verticalNormalizedPosition},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Tween t = c.tween(scroll, 0.2f, 1.f, 0.5f);
        // Read before any frame has run: the call itself moves the content to the start value, so
        // no frame shows the old position.
        EXPECT_NEAR((scroll->*c.read)(), 0.2f, 1e-5f);
        // Half-way through, only the range is checked, so the easing may be of any shape that
        // stays inside it. The 0.4 seconds further down bring the total to 0.65, past the end at
        // 0.5.
        engine().RunSeconds(0.25);
        EXPECT_GT((scroll->*c.read)(), 0.2f);
        EXPECT_LT((scroll->*c.read)(), 1.f);
        engine().RunSeconds(0.4);
        EXPECT_FALSE(t.IsActive());
        EXPECT_FLOAT_EQ((scroll->*c.read)(), 1.f);
    }
    // At 1 across: the content's right edge on the viewport's.
    glm::vec3 c[4];
    content->GetWorldCorners(c);
    // The viewport spans x from 100 to 300. With its right edge at 300, content 600 wide begins at
    // -300, which is 400 to the left of the viewport and so the full way.
    EXPECT_NEAR(c[2].x, 300.f, 1e-3f);

    // A scroll rectangle that goes mid-way takes its tween with it.
    eng::Tween t = SceneUIExtend::DOHorizontalNormalizedPosition(scroll, 1.f, 0.f, 1.f);
    engine().RunSeconds(0.2);
    eng::Destroy(view);
    // The object goes at the end of the first frame; the second gives the tween the chance to
    // notice.
    Frames(2);
    EXPECT_FALSE(t.IsActive());
    // A null scroll rectangle still yields a Tween object, an inactive one, so a caller can query
    // the result as usual.
    EXPECT_FALSE(SceneUIExtend::DOHorizontalNormalizedPosition(nullptr, 0.f, 1.f, 1.f).IsActive());
}

}  // namespace
