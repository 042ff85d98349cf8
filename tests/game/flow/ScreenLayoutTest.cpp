// The real main menu and every page at the screen sizes of phones, tablets and desktops, switched
// while they are open as a resized window would: everything visible stays on screen, buttons do not
// overlap and can be pressed, and texts fit their boxes as the engine measures them.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/config/ConfigMgr.h"
#include "game/ui/UIBase.h"
#include "tests/game/flow/MenuFixture.h"

namespace {

struct Size {
    int w;
    int h;
};
// Phones upright (a tall one too), a 4:3 tablet, desktops and a 21:9 monitor.
constexpr Size kSizes[] = {{720, 1280}, {1080, 1920}, {1080, 2400}, {1536, 2048},
                           {1280, 720}, {1920, 1080}, {2560, 1080}};

std::string SizeName(Size s) {
    return std::to_string(s.w) + "x" + std::to_string(s.h);
}

std::string PathOf(eng::GameObject* go) {
    std::string path = go->name();
    for (eng::GameObject* p = go->parentObject(); p; p = p->parentObject()) path = p->name() + "/" + path;
    return path;
}

struct Box {
    glm::vec2 min;
    glm::vec2 max;
    bool Overlaps(const Box& o, float slack = 0.5f) const {
        return min.x + slack < o.max.x && o.min.x + slack < max.x && min.y + slack < o.max.y &&
               o.min.y + slack < max.y;
    }
    bool Inside(const Box& o, float slack = 0.5f) const {
        return min.x >= o.min.x - slack && min.y >= o.min.y - slack && max.x <= o.max.x + slack &&
               max.y <= o.max.y + slack;
    }
};

// A local rectangle of the element on screen (overlay canvases: world space is screen pixels).
Box OnScreen(eng::RectTransform* rt, const eng::Rect& local) {
    const glm::mat4 m = rt->localToWorldMatrix();
    Box b{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const glm::vec2 c : {local.min(), local.max(), glm::vec2(local.x, local.y + local.height),
                              glm::vec2(local.x + local.width, local.y)}) {
        const glm::vec2 p(m * glm::vec4(c, 0.f, 1.f));
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

bool IsAncestor(eng::GameObject* a, eng::GameObject* b) {
    for (eng::GameObject* g = b->parentObject(); g; g = g->parentObject())
        if (g == a) return true;
    return false;
}
bool Nested(eng::GameObject* a, eng::GameObject* b) {
    return a == b || IsAncestor(a, b) || IsAncestor(b, a);
}

// Where the label's characters are drawn inside its box, by its alignment.
eng::Rect DrawnText(eng::Text& t, const eng::Rect& box, glm::vec2 size) {
    const int a = static_cast<int>(t.alignment);
    const int col = a % 3, row = a / 3;  // row 0 upper, 2 lower
    const float x = col == 0 ? box.x : col == 1 ? box.center().x - size.x * 0.5f : box.x + box.width - size.x;
    const float y = row == 0   ? box.y + box.height - size.y
                    : row == 1 ? box.center().y - size.y * 0.5f
                               : box.y;
    return {x, y, size.x, size.y};
}

struct Visible {
    eng::GameObject* go;
    Box box;
};

class ScreenLayoutTest : public flow_test::MenuTest {
protected:
    void SetScreen(Size s) {
        eng::Screen::SetResolution(s.w, s.h);
        eng::UISystem::Get().SetScreenSize({static_cast<float>(s.w), static_cast<float>(s.h)});
        Frames(1);
    }

    // Every check on the page under `root` at the current screen size; failures name the element.
    void CheckPage(eng::GameObject* root, const std::string& where) {
        SCOPED_TRACE(where);
        const Box screen{glm::vec2(0.f), glm::vec2(static_cast<float>(eng::Screen::width()),
                                                   static_cast<float>(eng::Screen::height()))};
        const float unitPx = std::min(screen.max.x, screen.max.y) / 720.f;  // screen pixels per design unit
        std::vector<eng::Text*> texts;
        root->GetComponentsInChildren(texts, false);
        std::vector<Visible> drawn;
        for (eng::Text* t : texts) {
            if (!t->isActiveAndEnabled() || t->plainText().empty()) continue;
            auto* rt = t->rectTransform();
            const eng::Rect box = rt->rect();
            if (!ClippedAway(t->gameObject(), OnScreen(rt, box))) {
                const std::string name = PathOf(t->gameObject()) + " \"" + t->plainText() + "\"";
                const eng::TextMeasurement m = t->Measure(box.width);
                EXPECT_LE(m.size.x, box.width + 1.f) << name << " is wider than its box";
                EXPECT_LE(m.size.y, box.height + 1.f) << name << " is taller than its box";
                const Box on = OnScreen(rt, DrawnText(*t, box, glm::min(m.size, box.size())));
                EXPECT_TRUE(on.Inside(screen)) << name << " is not inside the screen: " << on.min.x << ","
                                               << on.min.y << " to " << on.max.x << "," << on.max.y;
                const Box whole = OnScreen(rt, box);
                const float pxPerUnit = box.height > 0.f ? (whole.max.y - whole.min.y) / box.height : 0.f;
                EXPECT_GE(static_cast<float>(t->fontSize) * pxPerUnit, 11.f * unitPx)
                    << name << " is too small to read";
                drawn.push_back({t->gameObject(), on});
            }
        }
        for (std::size_t i = 0; i < drawn.size(); ++i)
            for (std::size_t j = i + 1; j < drawn.size(); ++j)
                if (!Nested(drawn[i].go, drawn[j].go) && drawn[i].box.Overlaps(drawn[j].box, 1.f))
                    ADD_FAILURE() << "texts " << PathOf(drawn[i].go) << " and " << PathOf(drawn[j].go)
                                  << " overlap";

        std::vector<eng::Button*> buttons;
        root->GetComponentsInChildren(buttons, false);
        std::vector<Visible> pressable;
        for (eng::Button* b : buttons) {
            if (!b->isActiveAndEnabled()) continue;
            auto* rt = dynamic_cast<eng::RectTransform*>(b->transform());
            ASSERT_NE(rt, nullptr);
            const Box on = OnScreen(rt, rt->rect());
            const std::string name = PathOf(b->gameObject());
            // A button over the whole screen is a backdrop (a tap beside the panel closes it).
            if (on.min.x <= 0.5f && on.min.y <= 0.5f && on.max.x >= screen.max.x - 0.5f &&
                on.max.y >= screen.max.y - 0.5f)
                continue;
            EXPECT_TRUE(on.Inside(screen)) << name << " is not inside the screen";
            const glm::vec2 extent = on.max - on.min;
            EXPECT_GE(std::min(extent.x, extent.y), 44.f * unitPx) << name << " is too small to press";
            // Pressable: a tap at its centre reaches it (or something inside it).
            eng::GameObject* hit = eng::UISystem::Get().Raycast((on.min + on.max) * 0.5f);
            EXPECT_TRUE(hit && (hit == b->gameObject() || IsAncestor(b->gameObject(), hit)))
                << name << " is covered by " << (hit ? PathOf(hit) : std::string("nothing"));
            pressable.push_back({b->gameObject(), on});
        }
        for (std::size_t i = 0; i < pressable.size(); ++i)
            for (std::size_t j = i + 1; j < pressable.size(); ++j)
                if (!Nested(pressable[i].go, pressable[j].go) && pressable[i].box.Overlaps(pressable[j].box))
                    ADD_FAILURE() << "buttons " << PathOf(pressable[i].go) << " and "
                                  << PathOf(pressable[j].go) << " overlap";
    }

    // A label inside a clipping rectangle that it does not reach is not shown at all.
    static bool ClippedAway(eng::GameObject* go, const Box& on) {
        for (eng::GameObject* g = go; g; g = g->parentObject())
            if (auto* m = g->GetComponent<eng::RectMask>(); m && m->enabled()) {
                auto* rt = m->rectTransform();
                if (!on.Overlaps(OnScreen(rt, rt->rect()))) return true;
            }
        return false;
    }

    static eng::GameObject* PageRoot(int id) {
        auto page = game::UIMgr::Instance().GetPage(id);
        eng::Transform* root = page && page->UI() ? page->UI()->PageUI() : nullptr;
        return root ? root->gameObject() : nullptr;
    }
};

TEST_F(ScreenLayoutTest, MainMenuAndEveryPageFitEveryScreenShapeAndSurviveResizing) {
    game::UIMainMenuView* menu = EnterWithMenu();
    ASSERT_NE(menu, nullptr);
    eng::GameObject* menuRoot = PageRoot(static_cast<int>(game::EUIPageID::UIMainMenu));
    ASSERT_NE(menuRoot, nullptr);
    eng::Transform* top = menuRoot->transform()->Find("UIMainMenu/UIMain/TopUI");
    eng::Transform* badge = top->Find("Button_LvUp_7");
    eng::Transform* notice = menuRoot->transform()->Find("UIMainMenu/UIMain/insufficient_money");
    ASSERT_TRUE(badge && notice);
    eng::Text* buildingName = menuRoot->transform()
                                  ->Find("UIMainMenu/UIMain/bottomUI/ButtonBuild/Up/Content/Building_22")
                                  ->gameObject()
                                  ->GetComponent<eng::Text>();
    ASSERT_NE(buildingName, nullptr);
    const std::string shownName = buildingName->text();

    std::vector<std::string> names;
    if (const auto* t = game::ConfigMgr::Instance().getTable("Building01"))
        for (const auto& [key, row] : *t)
            if (auto n = row.Find("Name")) names.emplace_back(*n);
    ASSERT_FALSE(names.empty());

    for (const Size s : kSizes) {
        SetScreen(s);
        CheckPage(menuRoot, "main menu at " + SizeName(s));
        // The level-up badge and the notice, while they show, fit too; the badge covers nothing
        // of the top bar (the money least).
        badge->gameObject()->SetActive(true);
        notice->gameObject()->SetActive(true);
        Frames(1);
        CheckPage(menuRoot, "main menu with the level-up badge and the notice at " + SizeName(s));
        notice->gameObject()->SetActive(false);
        auto* badgeRt = dynamic_cast<eng::RectTransform*>(badge);
        const Box b = OnScreen(badgeRt, badgeRt->rect());
        std::vector<eng::Graphic*> graphics;
        top->gameObject()->GetComponentsInChildren(graphics, false);
        for (eng::Graphic* g : graphics) {
            if (g->gameObject() == top->gameObject() || Nested(g->gameObject(), badge->gameObject()))
                continue;
            auto* rt = g->rectTransform();
            EXPECT_FALSE(b.Overlaps(OnScreen(rt, rt->rect())))
                << "the level-up badge overlaps " << PathOf(g->gameObject()) << " at " << SizeName(s);
        }
        badge->gameObject()->SetActive(false);
        // Every building's name fits the build button, not only the first one's.
        for (const std::string& n : names) {
            buildingName->SetText(n);
            const eng::Rect box = buildingName->rectTransform()->rect();
            const eng::TextMeasurement m = buildingName->Measure(box.width);
            EXPECT_LE(m.size.x, box.width + 1.f) << "\"" << n << "\" at " << SizeName(s);
            EXPECT_LE(m.size.y, box.height + 1.f) << "\"" << n << "\" at " << SizeName(s);
        }
        buildingName->SetText(shownName);
    }

    // Every page of the page table that the manager can open, over the resort.
    const auto* table = game::ConfigMgr::Instance().getTable("UISettings");
    ASSERT_NE(table, nullptr);
    int pagesChecked = 0;
    for (const auto& [key, row] : *table) {
        const int id = game::ConfigMgr::ParseIntCell(row.Find("Id").value_or("0"));
        if (id == static_cast<int>(game::EUIPageID::UIMainMenu) ||
            id == static_cast<int>(game::EUIPageID::UILoading))
            continue;
        game::UIMgr::Instance().Open(
            id, id == static_cast<int>(game::EUIPageID::UILevelUpPop) ? std::any(1234) : std::any{});
        for (int i = 0; i < 20 && !PageRoot(id); ++i) Frames(1);
        eng::GameObject* root = PageRoot(id);
        ASSERT_NE(root, nullptr) << "page " << id << " did not open";
        Frames(2);  // its first frames: lists fill, views write their texts
        for (const Size s : kSizes) {
            SetScreen(s);
            CheckPage(root, std::string(row.Find("uiName").value_or("?")) + " at " + SizeName(s));
        }
        game::UIMgr::Instance().Close(id);
        Frames(1);
        ++pagesChecked;
    }
    EXPECT_GT(pagesChecked, 0);

    // The loading screen is not opened through the manager; it must fit as well.
    const auto op = engine().assets().Instantiate("UILoading");
    for (int i = 0; i < 10 && !op.IsDone(); ++i) Frames(1);
    ASSERT_TRUE(op.Succeeded());
    for (const Size s : kSizes) {
        SetScreen(s);
        CheckPage(op.Result().Get(), "UILoading at " + SizeName(s));
    }
}

}  // namespace
