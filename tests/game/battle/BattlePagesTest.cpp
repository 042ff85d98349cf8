#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/AssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/config/ConfigMgr.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIPageRegistry.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace {

class BattlePagesTest : public battle_test::BattleTest {};

// The page manager makes a page's controller by the class name of its "UISettings" row and
// loads the page from the asset of the same name.
TEST_F(BattlePagesTest, EachPageHasItsRowItsControllerAndItsWindow) {
    const std::pair<int, const char*> pages[] = {
        {3, "UIMap"}, {4, "UIStage"}, {5, "UIStageDetials"}, {6, "UIStageResult"}};
    for (const auto& [id, name] : pages) {
        SCOPED_TRACE(name);
        auto& cfg = game::ConfigMgr::Instance();
        EXPECT_EQ(cfg.getValue(id, "uiName", "UISettings"), name);
        EXPECT_EQ(cfg.getValue(id, "uiScriptName", "UISettings"), name);
        EXPECT_EQ(cfg.getValue(id, "uiMode", "UISettings"), "1");

        eng::GameObject* holder = eng::GameObject::Create(std::string(name) + "Controller");
        game::UIBase* page = game::UIPageRegistry::Create(name, *holder);
        ASSERT_TRUE(page);
        // Its hooks do nothing: the window shows as authored.
        page->Show(std::string("data"));
        page->Hide();
        EXPECT_EQ(std::any_cast<std::string>(page->data()), "data");
        EXPECT_EQ(page->PageUI(), nullptr);

        auto op = engine().assets().Instantiate(name);
        Frames(1);
        ASSERT_TRUE(op.Succeeded()) << op.Error();
        EXPECT_TRUE(dynamic_cast<eng::RectTransform*>(op.Result()->transform()))
            << "a page root is a UI rectangle";
    }
}

}  // namespace
