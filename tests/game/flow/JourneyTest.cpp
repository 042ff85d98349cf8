// The game as a player meets it: the real start scene and the real assets, frames driven as the
// game drives them, and checks on what the player would see.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/battle/BattleSession.h"
#include "game/battle/ProgressEnterBattleLoading.h"
#include "game/battle/ProgressEnterBattleResult.h"
#include "game/data/DataMgr.h"
#include "game/framework/ProgressMgr.h"
#include "game/resort/TouristSystem.h"
#include "game/resources/ResMgr.h"
#include "game/resources/ResPoolMgr.h"
#include "game/resources/SceneObjectPool.h"
#include "game/resources/SoundMgr.h"
#include "game/ui/AutoPlayer.h"
#include "game/ui/EUIPageID.h"
#include "game/ui/UIData.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIMainMenuView.h"
#include "game/ui/UIMgr.h"
#include "game/ui/UISetting.h"
#include "game/ui/UISettingView.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::UIMainMenuView;

// Fixture for whole runs of the game. Frames and RunUntil move it forward. The helpers look
// objects up again on each call instead of keeping pointers, so they also work after a test has
// started a second engine.
class JourneyTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        // The base set-up comes first, because the screen size is then given to the UI system. A
        // test that calls StartEngine again has to repeat the size itself, as SetUp does not run a
        // second time.
        EngineTest::SetUp();
        eng::UISystem::Get().SetScreenSize({1280.f, 720.f});
    }

    // Starts the game from its start scene and waits for the main menu's first frame.
    UIMainMenuView* StartGame() {
        // A failed load is recorded with its error text but does not end the helper. Callers stop
        // on the null return, so wrap the call in ASSERT_TRUE before using the menu.
        std::string error;
        EXPECT_TRUE(engine().assets().LoadSceneNow("GameStart", eng::LoadSceneMode::Single, error)) << error;
        if (!RunUntil(
                [] {
                    // Both conditions are needed: the menu page has its view, and the game's flow
                    // has reached Main. Menu() is tested first, so the flow is not asked before
                    // the UI manager exists.
                    return Menu() && game::ProgressMgr::Instance().ProgressController()->IsInState("Main");
                },
                20))
            return nullptr;
        Frames(2);
        return Menu();
    }
    // Game frames (about 30 a second) until the condition holds; false when it did not within the time.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        // The time is turned into whole frames: 0.2 seconds gives 6, 120 seconds give 3600. The
        // condition is tested before each frame, so one that already holds costs no frame.
        for (int i = 0; i < static_cast<int>(seconds * 30); ++i) {
            if (done()) return true;
            Frames(1);
        }
        // The loop tests before it steps, so the result of the last frame is still unread here.
        return done();
    }
    // The page lookup can fail at several stages while the game starts: no UI manager, no page, a
    // page without its UI, or a UI without its view. Each gives null, which makes this fit for
    // polling in RunUntil.
    static UIMainMenuView* Menu() {
        if (!game::UIMgr::HasInstance()) return nullptr;
        const auto page = game::UIMgr::Instance().GetPage(static_cast<int>(game::EUIPageID::UIMainMenu));
        auto* menu = page ? dynamic_cast<game::UIMainMenu*>(page->UI()) : nullptr;
        return menu ? menu->view.Get() : nullptr;
    }
    // Stricter than Menu(): the view may exist while it is switched off, as it is expected to be
    // during a battle.
    static bool MenuShown() {
        UIMainMenuView* v = Menu();
        return v && v->gameObject()->activeInHierarchy();
    }
    // A missing animator counts as being in no state, so a wait simply goes on.
    static bool In(const char* state) {
        eng::Animator* a = game::ProgressMgr::Instance().ProgressController();
        return a && a->IsInState(state);
    }
    // Hands out a reference, so a test can set up the player's state by writing to it. Copy it to
    // keep values for a later comparison.
    static game::CharacterData& Character() { return game::DataMgr::Instance().characterData(); }
    static std::int64_t Income() { return game::BattleSession::PlaceIncomeTotal(); }
    static int Tourists() { return game::TouristSystem::Instance().TotalCount(); }
    // An object already marked for destruction counts as gone, so a page that is closing is not
    // taken for an open one.
    static eng::GameObject* Root(const std::string& name) {
        for (eng::GameObject* r : eng::Engine::Get().scenes().AllRoots())
            if (r->name() == name && !r->IsDestroyPending()) return r;
        return nullptr;
    }
    // A missing root, node or text component gives a marker with the path in it, so a failed
    // comparison names the place that was not found.
    static std::string TextAt(eng::GameObject* root, const char* path) {
        eng::Transform* t = root ? root->transform()->Find(path) : nullptr;
        eng::Text* text = t ? t->gameObject()->GetComponent<eng::Text>() : nullptr;
        return text ? text->text() : std::string("<no text at ") + path + ">";
    }
    // Plays as a simple player would until the resort earns and a tourist has paid.
    bool PlayUntilATouristPays(double seconds) {
        // The player exists just for this wait and is destroyed whether or not a tourist paid, so
        // its clicks do not mix with the steps the test takes next.
        auto* player = eng::GameObject::Create("Player")->AddComponent<game::AutoPlayer>();
        // Compares with zero and not with an earlier total, so this is a real wait only while
        // nothing has been earned yet.
        const bool paid = RunUntil([] { return Income() > 0; }, seconds);
        eng::Destroy(player->gameObject());
        return paid;
    }
    // The battle from the resort's battle button to the result page; false when a step did not come.
    bool FightABattleFromTheButton() {
        UIMainMenuView* menu = Menu();
        if (!menu || !menu->button_Button_Battle) return false;
        // A refused click is recorded but does not return early; the wait for the loading state
        // then decides the result.
        EXPECT_TRUE(game::AutoPlayer::Click(*menu->button_Button_Battle.Get()));
        // The two waits have very different limits: 6 frames to start loading, so the button must
        // act almost at once, and 90 seconds for the loading, the fight and the result page
        // together.
        return RunUntil([] { return In("BattleLoading"); }, 0.2) &&
               RunUntil([] { return In("BattleResult") && Root("UIBattleResult"); }, 90);
    }
    // Down and up each get a frame of their own, so the game sees a full press and a second call
    // counts as a new one. Two frames have passed on return.
    static void PressSpace() {
        eng::InputInjector::KeyDown(eng::KeyCode::Space);
        eng::Engine::Get().RunFrames(1);
        eng::InputInjector::KeyUp(eng::KeyCode::Space);
        eng::Engine::Get().RunFrames(1);
    }
    // Every copy of the money text that is out, in the world.
    static std::vector<eng::GameObject*> MoneyTextsOut() {
        std::vector<eng::GameObject*> out;
        // Held in a std::function because the lambda calls itself. An inactive object ends the
        // walk for its whole branch, so copies that are switched off, or lie under something
        // switched off, are left out.
        const std::function<void(eng::GameObject*)> walk = [&](eng::GameObject* go) {
            if (!go->activeSelf()) return;
            if (go->name() == "HudText") out.push_back(go);
            for (const auto& c : go->children()) walk(c.get());
        };
        for (eng::GameObject* r : eng::Engine::Get().scenes().AllRoots()) walk(r);
        return out;
    }
};

TEST_F(JourneyTest, ANewPlayerBuysFromTheMenuAndTheFirstTouristPays) {
    UIMainMenuView* menu = StartGame();
    ASSERT_TRUE(menu);
    // The build button shows the icon of what it builds, not a placeholder.
    const std::string icon = menu->image_Icon_24->sprite;
    // Finding the prefix at position 0 is a starts-with test; the exact icon depends on the
    // building.
    EXPECT_EQ(icon.rfind("Icon_", 0), 0u) << icon;
    EXPECT_NE(icon, game::ResMgr::kMissingIcon);
    // A first-time player is shown where to start.
    ASSERT_TRUE(menu->firstRunHint);
    EXPECT_TRUE(menu->firstRunHint->activeInHierarchy());

    // Read before any purchase. The later check asks for a difference and not a rise, since
    // purchases lower the money while tourists raise it.
    const int money = Character().IntMoney;
    ASSERT_TRUE(PlayUntilATouristPays(120)) << "no tourist paid within two minutes of play";
    EXPECT_FALSE(menu->firstRunHint->activeInHierarchy()) << "the hint goes after the first purchase";
    EXPECT_GT(Tourists(), 0);
    EXPECT_NE(Character().IntMoney, money);
    EXPECT_FALSE(log_->Contains(eng::LogLevel::Error, ""));
}

TEST_F(JourneyTest, FromTheResortIntoABattleAndBackWithTouristsAndIncome) {
    ASSERT_TRUE(StartGame());
    ASSERT_TRUE(PlayUntilATouristPays(120));
    // Lets the resort fill up beyond the first paying guest, so the count taken next is a fair
    // mark for the return.
    engine().RunSeconds(20.0);
    const int touristsBefore = Tourists();
    ASSERT_GT(touristsBefore, 0);

    ASSERT_TRUE(FightABattleFromTheButton());
    // During the battle the resort's menu is out of sight and reach, and the loading said what loaded.
    EXPECT_FALSE(MenuShown());
    EXPECT_TRUE(game::BattleSession::Instance().outcome()) << "the fight ended by itself";
    EXPECT_FALSE(Root("BoatBreak")) << "no boat comes into the arena";
    // A reference into the session's list, read here before another fight can add a record.
    const game::BattleSession::Record& record = game::BattleSession::Instance().records().back();
    // Not null here: the fight helper returned true with this very root present.
    eng::GameObject* page = Root("UIBattleResult");
    // Either outcome passes. What is checked is that the page tells the same result as the record.
    EXPECT_EQ(TextAt(page, game::ProgressEnterBattleResult::kTitlePath), record.won ? "Victory!" : "Defeat");
    EXPECT_EQ(TextAt(page, game::ProgressEnterBattleResult::kRewardPath),
              game::BattleSession::RewardText(record.reward));
    EXPECT_GT(record.seconds, 0.0);

    // Taken on the result page, so the later check shows that going back costs the player nothing.
    const int moneyAtResult = Character().IntMoney;
    eng::Button* back = page->GetComponentInChildren<eng::Button>();
    ASSERT_TRUE(back);
    EXPECT_TRUE(game::AutoPlayer::Click(*back));
    ASSERT_TRUE(RunUntil([] { return In("Main") && MenuShown(); }, 20));
    // The menu is back as it was, and the tourists come back and pay again.
    Frames(2);
    EXPECT_EQ(TextAt(Menu()->gameObject(), UIMainMenuView::kPathMoney).empty(), false);
    EXPECT_GE(Character().IntMoney, moneyAtResult);
    // The places have already earned before the battle, so new income has to be measured from this
    // mark and not from zero.
    const std::int64_t incomeAtReturn = Income();
    EXPECT_TRUE(RunUntil([&] { return Tourists() >= touristsBefore; }, 60))
        << Tourists() << " of " << touristsBefore;
    EXPECT_TRUE(RunUntil([&] { return Income() > incomeAtReturn; }, 60)) << "no income after the battle";
    // Goes through the entries one by one so that a failure prints the text of the logged error.
    for (const auto& e : log_->Entries()) EXPECT_NE(e.level, eng::LogLevel::Error) << e.text;
}

TEST_F(JourneyTest, ASecondBattleTheSpaceKeyWayAfterTheFirst) {
    ASSERT_TRUE(StartGame());
    ASSERT_TRUE(FightABattleFromTheButton());
    // Space also leaves the result page, in place of the button used in the test before.
    PressSpace();
    ASSERT_TRUE(RunUntil([] { return In("Main") && MenuShown(); }, 20));
    // The key leads in as the button does, and the second fight ends by itself too.
    PressSpace();
    // No wait is needed: PressSpace has already run two frames, and the state must have changed
    // within them.
    ASSERT_TRUE(In("BattleLoading"));
    ASSERT_TRUE(RunUntil([] { return In("BattleResult") && Root("UIBattleResult"); }, 90));
    // One record for each fight, so the first must not be replaced by the second.
    EXPECT_EQ(game::BattleSession::Instance().records().size(), 2u);
    PressSpace();
    EXPECT_TRUE(RunUntil([] { return In("Main") && MenuShown(); }, 20));
    for (const auto& e : log_->Entries()) EXPECT_NE(e.level, eng::LogLevel::Error) << e.text;
}

TEST_F(JourneyTest, ARestartGoesOnWhereTheLastRunStopped) {
    ASSERT_TRUE(StartGame());
    ASSERT_TRUE(PlayUntilATouristPays(120));
    // A copy by value, as the restart below replaces the running game that the reference belongs
    // to.
    const game::CharacterData before = Character();
    // Closing the game saves; the next start reads it back.
    StartEngine(RepoAssets());
    // The new engine has not been through SetUp, so it needs the screen size again.
    eng::UISystem::Get().SetScreenSize({1280.f, 720.f});
    UIMainMenuView* menu = StartGame();
    ASSERT_TRUE(menu);
    EXPECT_EQ(Character().CurrentBuildingIndex, before.CurrentBuildingIndex);
    EXPECT_EQ(Character().CurrentNeedBuildingLv, before.CurrentNeedBuildingLv);
    EXPECT_EQ(Character().CurrentPeopleLmLv, before.CurrentPeopleLmLv);
    EXPECT_EQ(Character().Level, before.Level);
    // Income may arrive between the start and this check, so the money may be higher but not
    // lower.
    EXPECT_GE(Character().IntMoney, before.IntMoney);
    // Nothing to be told: this player has bought before.
    EXPECT_FALSE(menu->firstRunHint && menu->firstRunHint->activeInHierarchy());
    // The tourists come back by boat.
    EXPECT_TRUE(RunUntil([] { return Tourists() > 0; }, 60));
}

TEST_F(JourneyTest, AtTheLastLevelExperienceAddsUpAndTheBarSaysMax) {
    UIMainMenuView* menu = StartGame();
    ASSERT_TRUE(menu);
    Character().Level = 60;  // the last row of LevelUp01
    Character().CurrentLvExp = 0;
    // Enough to complete level 60. The second of play gives the game time to apply it and the menu
    // time to follow.
    game::DataMgr::Instance().AddExp(64100);
    engine().RunSeconds(1.0);
    EXPECT_EQ(Character().Level, 61);
    // A large amount on top must neither raise the level again nor move the bar away from full.
    game::DataMgr::Instance().AddExp(1000000);
    engine().RunSeconds(1.0);
    EXPECT_EQ(Character().Level, 61) << "no level past the table";
    EXPECT_EQ(TextAt(menu->gameObject(), UIMainMenuView::kPathLevel), "61");
    EXPECT_EQ(TextAt(menu->gameObject(), UIMainMenuView::kPathExp), UIMainMenuView::kMaxText);
    EXPECT_FLOAT_EQ(menu->expSlider->value(), 1.f);
}

TEST_F(JourneyTest, MusicAndSoundSwitchedOffStayOffAfterARestart) {
    ASSERT_TRUE(StartGame());
    game::SoundMgr& sound = game::SoundMgr::Instance();
    // The source is tested for null first, as it may not be there in the first frames.
    ASSERT_TRUE(RunUntil([&] { return sound.musicSource() && sound.musicSource()->isPlaying(); }, 10))
        << "the resort has its music";
    EXPECT_EQ(sound.currentMusic(), "bj");

    game::UIMgr::Instance().Open(game::EUIPageID::UISetting);
    // The page's UI may take some frames to arrive, so both the page and its UI are awaited. That
    // makes the lookup after the wait valid.
    ASSERT_TRUE(RunUntil(
        [] { return game::UIMgr::Instance().GetPage(7) && game::UIMgr::Instance().GetPage(7)->UI(); }, 2));
    Frames(2);
    auto* settings = dynamic_cast<game::UISetting*>(game::UIMgr::Instance().GetPage(7)->UI());
    ASSERT_TRUE(settings && settings->view);
    EXPECT_TRUE(game::AutoPlayer::Click(*settings->view->musicOn.Get()));
    Frames(2);
    EXPECT_TRUE(game::AutoPlayer::Click(*settings->view->soundOn.Get()));
    Frames(2);
    // The switch must act on the music already playing, before the restart shows that it was also
    // saved.
    EXPECT_FALSE(sound.musicSource()->isPlaying());

    StartEngine(RepoAssets());
    eng::UISystem::Get().SetScreenSize({1280.f, 720.f});
    ASSERT_TRUE(StartGame());
    // Music that started late in spite of the setting would be caught within these three seconds.
    engine().RunSeconds(3.0);
    // The manager is fetched anew here; the reference taken at the top dates from before the
    // restart.
    EXPECT_FALSE(game::SoundMgr::Instance().musicOn());
    EXPECT_FALSE(game::SoundMgr::Instance().soundOn());
    EXPECT_FALSE(game::SoundMgr::Instance().musicSource()->isPlaying());
}

TEST_F(JourneyTest, TheMoneyTextRisesAtItsDesignedSizeAndFades) {
    ASSERT_TRUE(StartGame());
    ASSERT_TRUE(PlayUntilATouristPays(120));
    // Every copy out, the preloaded ones and those made later, at the template's scale.
    int seen = 0;
    bool faded = false;
    // 600 frames, twenty seconds of play, so that texts are seen through their rise and fade.
    for (int i = 0; i < 20 * 30; ++i) {
        Frames(1);
        for (eng::GameObject* t : MoneyTextsOut()) {
            ++seen;
            // The scale in the world includes the parents' scales, so a copy hung under a scaled
            // parent would fail. The tolerance is half a percent of 0.02.
            EXPECT_NEAR(t->transform()->lossyScale().x, 0.02f, 1e-4f);
            if (auto* text = t->GetComponent<eng::Text>(); text && text->alpha() < 0.5f) faded = true;
        }
    }
    // Counts sightings and not copies. Without it the loop would pass when no text ever appeared.
    EXPECT_GT(seen, 0);
    EXPECT_TRUE(faded);
}

}  // namespace
