// The game from its start scene coming back to the resort: after a battle the boats bring the
// tourists back up to the limit within a minute; after a restart past the last level the menu
// shows that level.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/config/ConfigMgr.h"
#include "game/data/DataMgr.h"
#include "game/framework/ProgressMain.h"
#include "game/framework/ProgressMgr.h"
#include "game/resort/CheckInFacility.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/ResortEconomy.h"
#include "game/resort/TouristSystem.h"
#include "game/ui/EUIPageID.h"
#include "game/ui/UIData.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIMainMenuView.h"
#include "game/ui/UIMgr.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::PurchaseKind;

class ResortReturnTest : public testing_support::EngineTest {
protected:
    bool FramesUntil(const std::function<bool()>& pred, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (pred()) return true;
            Frames(1);
        }
        return pred();
    }
    static game::UIMainMenuView* Menu() {
        if (!game::UIMgr::HasInstance()) return nullptr;
        const auto page = game::UIMgr::Instance().GetPage(static_cast<int>(game::EUIPageID::UIMainMenu));
        auto* menu = page ? dynamic_cast<game::UIMainMenu*>(page->UI()) : nullptr;
        return menu ? menu->view.Get() : nullptr;
    }
    static std::string State() {
        eng::Animator* a = game::ProgressMgr::Instance().ProgressController();
        return a ? a->currentStateName() : std::string();
    }
    static int Alive() { return game::TouristSystem::Instance().TotalCount(); }
    static int Limit() { return game::TouristSystem::Instance().MaxCount; }
    // Game seconds until the resort holds its limit of tourists; -1 if not within `within`.
    double SecondsToFill(double within) {
        const double start = eng::Time::time();
        while (eng::Time::time() - start < within) {
            if (Alive() >= Limit() && Limit() > 0) return eng::Time::time() - start;
            engine().RunSeconds(0.5);
        }
        return -1.0;
    }
};

TEST_F(ResortReturnTest, AfterABattleBoatsBringTheResortBackToItsLimitWithinAMinute) {
    std::string error;
    ASSERT_TRUE(engine().assets().LoadSceneNow("GameStart", eng::LoadSceneMode::Single, error)) << error;
    ASSERT_TRUE(FramesUntil([] { return Menu() != nullptr; }, 600));
    game::CharacterData& c = game::DataMgr::Instance().characterData();
    c.IntMoney = 100000;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(game::ResortEconomy::Instance().Buy(PurchaseKind::People), game::BuyResult::Ok);
    const int limit = game::ResortEconomy::Instance().PeopleLimit();
    ASSERT_EQ(Limit(), limit);
    ASSERT_GE(SecondsToFill(60.0), 0.0);
    ASSERT_EQ(Alive(), limit);

    game::ProgressMgr::Instance().EnterBattle();
    ASSERT_TRUE(FramesUntil([] { return State() == "BattleLoop"; }, 600)) << State();
    // The tourists went with the resort scene; no boat comes into the battle.
    EXPECT_EQ(Alive(), 0);
    engine().RunSeconds(3.0);
    EXPECT_EQ(Alive(), 0);
    EXPECT_EQ(eng::Engine::Get().scenes().GetSceneByName(game::ProgressMain::MAIN_SCENE_NAME), nullptr);

    game::ProgressMgr::Instance().ResultBattle();
    ASSERT_TRUE(FramesUntil([] { return State() == "BattleResult"; }, 60)) << State();
    game::ProgressMgr::Instance().BackToMain();
    ASSERT_TRUE(FramesUntil([] { return State() == "Main" && Menu() != nullptr; }, 600)) << State();
    EXPECT_EQ(Limit(), limit);
    const double seconds = SecondsToFill(60.0);
    EXPECT_GE(seconds, 0.0) << Alive() << " of " << limit << " after a minute";
    EXPECT_EQ(Alive(), limit);
    // A later people purchase brings the whole difference to the new limit.
    ASSERT_EQ(game::ResortEconomy::Instance().Buy(PurchaseKind::People), game::BuyResult::Ok);
    EXPECT_GE(SecondsToFill(60.0), 0.0);
    EXPECT_EQ(Alive(), game::ResortEconomy::Instance().PeopleLimit());
}

TEST_F(ResortReturnTest, PastTheLastLevelARestartShowsTheLevelAndAFullBar) {
    const int last = 60;  // rows of the shipped "LevelUp01"
    {
        // The record a player past the last row saved.
        game::CharacterData& c = game::DataMgr::Instance().characterData();
        c.Level = last + 1;
        c.CurrentLvExp = 5000;
        game::DataMgr::Instance().SaveOnDevice();
    }
    std::string error;
    ASSERT_TRUE(engine().assets().LoadSceneNow("GameStart", eng::LoadSceneMode::Single, error)) << error;
    ASSERT_TRUE(FramesUntil([] { return Menu() != nullptr; }, 600));
    Frames(2);
    ASSERT_EQ(game::ConfigMgr::Instance().getTableLength("LevelUp01"), last);
    game::UIMainMenuView* v = Menu();
    EXPECT_EQ(v->lv_label->text(), std::to_string(last + 1));
    EXPECT_EQ(v->text_Text_ProgressBar_Level_5->text(), game::UIMainMenuView::kMaxText);
    EXPECT_FLOAT_EQ(v->expSlider->value(), 1.f);
    // Experience keeps adding up, the display stays full.
    game::CharacterData& c = game::DataMgr::Instance().characterData();
    game::DataMgr::Instance().AddExp(70);
    EXPECT_EQ(c.CurrentLvExp, 5070);
    EXPECT_EQ(c.Level, last + 1);
    EXPECT_EQ(v->text_Text_ProgressBar_Level_5->text(), game::UIMainMenuView::kMaxText);
}

}  // namespace
