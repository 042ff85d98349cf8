// The main menu over the real resort: upgrades, displays, the notice, the level-up popup, the
// layout over the island and the autoplay player.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/config/ConfigMgr.h"
#include "game/data/LargeNumberModel.h"
#include "game/framework/ECoreEventType.h"
#include "game/framework/EventMgr.h"
#include "game/resort/BarFacility.h"
#include "game/resort/BuildingMgr.h"
#include "game/resort/BuildingNodeView.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/ResortEconomy.h"
#include "game/resort/TouristSystem.h"
#include "game/ui/AutoPlayer.h"
#include "game/ui/PlayerNotices.h"
#include "game/ui/UILevelUpPop.h"
#include "game/ui/UILevelUpPopView.h"
#include "game/ui/UIStatisticsListScroll.h"
#include "tests/game/flow/MenuFixture.h"

namespace {

using flow_test::MenuTest;
using game::UIMainMenuView;

// An unset handle gives a marker instead of being followed, so a missing widget shows up as a
// failed comparison.
std::string TextOf(const eng::Handle<eng::Text>& t) {
    return t ? t->text() : std::string("<none>");
}

// Counts the visible notices beside the hidden template. Copies share its name and parent, so the
// template would be counted too if it were active. Those already marked for destruction are left
// out.
int ActiveNotices(UIMainMenuView& v) {
    int n = 0;
    eng::Transform* parent = v.insufficient_money->transform()->parent();
    for (int i = 0; i < parent->childCount(); ++i) {
        eng::GameObject* c = parent->GetChild(i)->gameObject();
        n += c->name() == "insufficient_money" && c->activeSelf() && !c->IsDestroyPending();
    }
    return n;
}

// Null while the page is closed or its UI has not arrived yet, so tests poll it for a few frames
// after asking for the popup.
game::UILevelUpPopView* Popup() {
    const auto page = game::UIMgr::Instance().GetPage(static_cast<int>(game::EUIPageID::UILevelUpPop));
    auto* pop = page ? dynamic_cast<game::UILevelUpPop*>(page->UI()) : nullptr;
    return pop ? pop->view.Get() : nullptr;
}

class MainMenuTest : public MenuTest {
protected:
    // A fatal failure in here keeps the test body from running, so the bodies can use v_ without
    // testing it again.
    void SetUp() override {
        MenuTest::SetUp();
        v_ = EnterWithMenu();
        ASSERT_NE(v_, nullptr);
        // Notes each purchase as "kind:price" in the order it was made. It listens from after the
        // menu opened, so bought_ starts empty in each test.
        v_->onPurchase.AddListener([this](std::string_view kind, int price) {
            bought_.push_back(std::string(kind) + ":" + std::to_string(price));
        });
    }
    UIMainMenuView* v_ = nullptr;
    std::vector<std::string> bought_;
};

TEST_F(MainMenuTest, EveryWidgetIsFoundAndTheButtonsShowTheStartingPrices) {
    for (const auto& e : log_->Entries()) EXPECT_NE(e.level, eng::LogLevel::Error) << e.text;
    const auto b1 = UIMainMenuView::ReadBuilding01Info(1);
    const auto s1 = UIMainMenuView::ReadSpeedLimitInfo(1);
    const auto p1 = UIMainMenuView::ReadPeopleLimitInfo(1);
    ASSERT_TRUE(b1 && s1 && p1);
    // A price is BaseMoney plus the level times IncreaseMoney; at level 1 the increase counts
    // once. The same rule gives the speed and people prices below.
    EXPECT_EQ(TextOf(v_->text_number_20), std::to_string(b1->BaseMoney + b1->IncreaseMoney));
    // The first number is the step to be bought next and not the steps done, so a new player sees
    // 1.
    EXPECT_EQ(TextOf(v_->text_number_23), "1/" + std::to_string(b1->MaxLv));
    EXPECT_EQ(TextOf(v_->text_Building_22), b1->Name.value_or(""));
    EXPECT_EQ(TextOf(v_->text_number_10), std::to_string(s1->BaseMoney + s1->IncreaseMoney));
    EXPECT_EQ(TextOf(v_->text_number_15), std::to_string(p1->BaseMoney + p1->IncreaseMoney));
    EXPECT_EQ(TextOf(v_->text_number_18), std::to_string(p1->MaxPeople));
    EXPECT_FALSE(v_->insufficient_money->activeSelf());
    EXPECT_FALSE(v_->image_Button_LvUp_7->gameObject()->activeSelf());
    // The first frame announced the experience: the bar shows the level's progress.
    EXPECT_EQ(TextOf(v_->lv_label), "1");
    // Finding "0/" at position 0 checks that no experience is shown yet, without fixing how much
    // the level needs.
    EXPECT_EQ(TextOf(v_->text_Text_ProgressBar_Level_5).find("0/"), 0u);
    // Before the first people upgrade nobody comes.
    EXPECT_EQ(game::TouristSystem::Instance().MaxCount, 0);
    EXPECT_TRUE(Boats().empty());
}

// Follows the first building through both of its steps, checking after each one the money, the
// progress, the experience and what the button shows next.
TEST_F(MainMenuTest, BuildStepsPayTheirPricesAndTheLastOneRecordsAndShowsTheBuilding) {
    const auto b1 = UIMainMenuView::ReadBuilding01Info(1);
    const auto b2 = UIMainMenuView::ReadBuilding01Info(2);
    ASSERT_TRUE(b1 && b2);
    // The sums below are written out for a building of two steps, so the test stops if the table
    // says otherwise.
    ASSERT_EQ(b1->MaxLv, 2);
    character().IntMoney = 1000;
    const int exp0 = character().CurrentLvExp;

    // Press acts at once; the checks that follow run no frame in between.
    v_->button_ButtonBuild->Press();
    EXPECT_EQ(character().IntMoney, 1000 - (b1->BaseMoney + 1 * b1->IncreaseMoney));
    EXPECT_EQ(character().CurrentNeedBuildingLv, 2);
    EXPECT_EQ(TextOf(v_->text_number_23), "2/2");
    // With step 2 next, the increase counts twice in the price shown.
    EXPECT_EQ(TextOf(v_->text_number_20), std::to_string(b1->BaseMoney + 2 * b1->IncreaseMoney));
    EXPECT_EQ(character().CurrentLvExp, exp0 + b1->ExpClick);
    // The camera turned to the building's node.
    game::BuildingNodeView* node = game::BuildingMgr::Instance().GetViewBySceneId(b1->SceneId);
    ASSERT_NE(node, nullptr);
    // Compares positions with a small tolerance, as the focus is a computed point.
    EXPECT_NEAR(glm::distance(game::CameraMgr::Instance().focus()->position(), node->transform()->position()),
                0.f, 1e-3f);

    v_->button_ButtonBuild->Press();
    // The total of both steps: (Base + Increase) + (Base + 2 * Increase) = 2 * Base + 3 *
    // Increase.
    EXPECT_EQ(character().IntMoney, 1000 - (2 * b1->BaseMoney + 3 * b1->IncreaseMoney));
    // The first step left no record; a building is recorded when its last step is paid.
    ASSERT_EQ(character().recordedBuildings.size(), 1u);
    EXPECT_EQ(character().recordedBuildings[0].Id, b1->SceneId);
    EXPECT_EQ(character().CurrentBuildingIndex, 2);
    // The step counter starts again at 1 for the next building, so index and step have to be read
    // together.
    EXPECT_EQ(character().CurrentNeedBuildingLv, 1);
    // The step that finishes a building earns the next building's experience.
    EXPECT_EQ(character().CurrentLvExp, exp0 + b1->ExpClick + b2->ExpClick);
    EXPECT_EQ(TextOf(v_->text_Building_22), b2->Name.value_or(""));
    EXPECT_EQ(TextOf(v_->text_number_20), std::to_string(b2->BaseMoney + b2->IncreaseMoney));
    // The model is not expected at once; it gets a few frames to appear under the node.
    Frames(3);
    const auto scene = UIMainMenuView::ReadScene01Info(b1->SceneId);
    ASSERT_TRUE(scene && scene->ResName);
    // The model is recognised by its name, which must be the one the scene table gives for this
    // building. Its position among the node's children does not matter.
    bool shown = false;
    for (int i = 0; i < node->transform()->childCount(); ++i)
        shown |= node->transform()->GetChild(i)->gameObject()->name() == *scene->ResName;
    EXPECT_TRUE(shown);
    // The listener got the price paid for each step, not the price the button shows afterwards.
    EXPECT_EQ(bought_,
              (std::vector<std::string>{"build:" + std::to_string(b1->BaseMoney + b1->IncreaseMoney),
                                        "build:" + std::to_string(b1->BaseMoney + 2 * b1->IncreaseMoney)}));
}

using PlayerNoticeTest = MenuTest;

// Built on MenuTest directly, because MainMenuTest opens the menu in its SetUp and these notices
// have to be waiting before that.
TEST_F(PlayerNoticeTest, NoticesRaisedBeforeTheMenuOpenedAreShownWhenItOpens) {
    game::PlayerNotices::Post("first notice");
    game::PlayerNotices::Post("second notice");
    game::PlayerNotices::Post("first notice");  // the same text once
    UIMainMenuView* v = EnterWithMenu();
    ASSERT_NE(v, nullptr);
    // Opening the menu must empty the waiting list, or the same notices could be shown again.
    EXPECT_FALSE(game::PlayerNotices::Pending());
    // Reads the texts in the order of the children, which is the order the notices were posted in.
    // The hidden template, which has the same name, is skipped.
    const auto shown = [v] {
        std::vector<std::string> texts;
        eng::Transform* parent = v->insufficient_money->transform()->parent();
        for (int i = 0; i < parent->childCount(); ++i) {
            eng::GameObject* c = parent->GetChild(i)->gameObject();
            if (c->name() != "insufficient_money" || !c->activeSelf() || c->IsDestroyPending()) continue;
            // The argument makes the search include inactive children, so a text that is switched
            // off is still found.
            const eng::Text* t = c->GetComponentInChildren<eng::Text>(true);
            texts.push_back(t ? t->text() : "<no text>");
        }
        return texts;
    };
    EXPECT_EQ(shown(), (std::vector<std::string>{"first notice", "second notice"}));
    // Stops one second short of the time a notice stays. The 1.5 seconds after that end half a
    // second past it.
    engine().RunSeconds(UIMainMenuView::kPlayerNoticeSeconds - 1.f);
    EXPECT_EQ(shown().size(), 2u) << "long enough to be read";
    engine().RunSeconds(1.5f);
    EXPECT_TRUE(shown().empty());
}

TEST_F(MainMenuTest, AnUnpaidUpgradeOnlyShowsTheNoticeOnceForEachTry) {
    // A resort that earns: the bar is built and tourists come.
    character().CurrentBuildingIndex = 2;
    character().CurrentPeopleLmLv = 2;
    // Too little for each of the three upgrades tried below.
    character().IntMoney = 10;
    // Moves the camera away first, so that finding it at the landing area later can only come from
    // the clicks.
    game::CameraMgr::Instance().SetCameraPosision({0.f, 0.f, 0.f});
    v_->OnButtonBuildClicked();
    v_->OnButtonSpeedClicked();
    // Comes last on purpose: the build click may turn the camera too, and the check below is about
    // where the people click leaves it.
    v_->OnButtonAddPeopleClicked();
    // A refused purchase must leave no trace: the money, all the levels and the purchase event are
    // checked.
    EXPECT_EQ(character().IntMoney, 10);
    EXPECT_EQ(character().CurrentBuildingIndex, 2);
    EXPECT_EQ(character().CurrentNeedBuildingLv, 1);
    EXPECT_EQ(character().CurrentSpeedLv, 1);
    EXPECT_EQ(character().CurrentPeopleLmLv, 2);
    EXPECT_TRUE(bought_.empty());
    // The people upgrade looks at the landing area even when it cannot be paid.
    EXPECT_NEAR(glm::distance(game::CameraMgr::Instance().focus()->position(), game::CameraMgr::kLandingArea),
                0.f, 1e-3f);
    // Three notices at the same place, each for two seconds; the template stays hidden.
    EXPECT_EQ(ActiveNotices(*v_), 3);
    Frames(1);
    EXPECT_FALSE(v_->insufficient_money->activeSelf());
    // Still short of the two seconds. The 0.6 seconds that follow bring the total to 2.1, just
    // past the end.
    engine().RunSeconds(1.5);
    EXPECT_EQ(ActiveNotices(*v_), 3);
    engine().RunSeconds(0.6);
    EXPECT_EQ(ActiveNotices(*v_), 0);
}

TEST_F(MainMenuTest, SpeedIsThatOfTheLevelBoughtAtOnceAndAfterARestart) {
    const auto s1 = UIMainMenuView::ReadSpeedLimitInfo(1);
    const auto s2 = UIMainMenuView::ReadSpeedLimitInfo(2);
    const auto s3 = UIMainMenuView::ReadSpeedLimitInfo(3);
    ASSERT_TRUE(s1 && s2 && s3);
    // Plenty for two purchases, so money plays no part in this test.
    character().IntMoney = 100000;
    v_->OnButtonSpeedClicked();
    EXPECT_EQ(character().IntMoney, 100000 - (s1->BaseMoney + s1->IncreaseMoney));
    // The first purchase already runs faster.
    EXPECT_GT(eng::Time::timeScale(), 1.f);
    // Buying at level 1 leads to level 2, and the speed comes from that row. MoveSpeed counts in
    // percent: a value of 10 would give a time scale of 1.1.
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f + s2->MoveSpeed * 0.01f);
    v_->OnButtonSpeedClicked();
    // The new speed replaces the old one and is not added to it: only the third row enters the
    // result.
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f + s3->MoveSpeed * 0.01f);
    EXPECT_EQ(character().CurrentSpeedLv, 3);
    EXPECT_EQ(TextOf(v_->text_number_13), std::to_string(s3->Index));
    // At level 3 the increase counts three times in the price of the next upgrade.
    EXPECT_EQ(TextOf(v_->text_number_10), std::to_string(s3->BaseMoney + 3 * s3->IncreaseMoney));
    // The game starts again at the same level: the same speed.
    eng::Time::SetTimeScale(1.f);
    // The scale was just put back to 1, so InitData has to work it out again from the stored
    // level.
    v_->InitData();
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f + s3->MoveSpeed * 0.01f);
}

TEST_F(MainMenuTest, UpgradesWithoutAFurtherLevelShowMaxAndTakeNothing) {
    const auto* speed = game::ConfigMgr::Instance().getTable(UIMainMenuView::SPEED_TABLE);
    ASSERT_NE(speed, nullptr);
    // Walks up the table until a row is missing, so the test holds for a table of any length.
    int last = 1;
    while (UIMainMenuView::ReadSpeedLimitInfo(last + 1)) ++last;
    character().CurrentSpeedLv = last;
    // 1073741824, which still fits an int. With this much money a refusal can only come from the
    // missing level.
    character().IntMoney = 1 << 30;
    // Level and money were written directly, so the menu has to read them again before its price
    // text can be checked.
    v_->InitData();
    EXPECT_EQ(TextOf(v_->text_number_10), UIMainMenuView::kMaxText);
    v_->OnButtonSpeedClicked();
    EXPECT_EQ(character().CurrentSpeedLv, last);
    EXPECT_EQ(character().IntMoney, 1 << 30);
    // The autoplay player asks the model and leaves it alone.
    EXPECT_EQ(game::ResortEconomy::Instance().Check(game::PurchaseKind::Speed), game::BuyResult::AtLastRow);
    // A fixed seed makes the choice the same in each run.
    std::mt19937_64 rng(1);
    EXPECT_NE(
        game::AutoPlayer::Choose(game::ResortEconomy::Instance(), game::AutoplayStrategy::Cheapest, rng),
        game::PurchaseKind::Speed);
}

TEST_F(MainMenuTest, PeopleRaiseTheLimitAndSendABoatForTheDifference) {
    const auto p1 = UIMainMenuView::ReadPeopleLimitInfo(1);
    const auto p2 = UIMainMenuView::ReadPeopleLimitInfo(2);
    ASSERT_TRUE(p1 && p2);
    // Two tourists are already there.
    eng::Transform* drop = game::BuildingMgr::Instance().BuildRoot->Find("Harbour/JettyDrop");
    // The landing place is found by its path in the scene, so renaming one of these nodes ends the
    // test here.
    ASSERT_NE(drop, nullptr);
    game::TouristSystem::Instance().CreateTourist(drop);
    game::TouristSystem::Instance().CreateTourist(drop);
    // The new tourists get two frames before the count is relied on, since the boat's load depends
    // on it.
    Frames(2);
    ASSERT_EQ(game::TouristSystem::Instance().TotalCount(), 2);

    character().IntMoney = 1000;
    v_->OnButtonAddPeopleClicked();
    EXPECT_EQ(character().IntMoney, 1000 - (p1->BaseMoney + p1->IncreaseMoney));
    EXPECT_EQ(character().CurrentPeopleLmLv, 2);
    // The limit applies at once, before any boat has landed.
    EXPECT_EQ(game::TouristSystem::Instance().MaxCount, p2->MaxPeople);
    EXPECT_EQ(TextOf(v_->text_number_18), std::to_string(p2->MaxPeople));
    Frames(2);
    const auto boats = Boats();
    ASSERT_EQ(boats.size(), 1u);
    // The boat fills the gap and no more: with a limit of 5 and 2 tourists there, it would carry
    // 3.
    EXPECT_EQ(boats[0]->SpCount, p2->MaxPeople - 2);
    EXPECT_EQ(bought_,
              std::vector<std::string>{"people:" + std::to_string(p1->BaseMoney + p1->IncreaseMoney)});
}

// An upgrade replaces the place's object, yet the statistics list must still show what the old one
// earned.
TEST_F(MainMenuTest, WhatThePlacesEarnedOutlivesTheirUpgrade) {
    character().IntMoney = 100000;
    character().CurrentPeopleLmLv = 2;
    // The bar (rows 1) is built and earns three times.
    const auto bar = UIMainMenuView::ReadBuilding01Info(1);
    // The test stands on the first row being a bar, since it looks for a BarFacility afterwards.
    ASSERT_TRUE(bar && bar->BuildingType == 1);
    while (character().CurrentBuildingIndex == 1) v_->OnButtonBuildClicked();
    Frames(5);
    // Returns a handle and not a pointer: a handle tests false once its object is destroyed, which
    // is how the test later sees that the old bar is gone. An empty handle means that no bar was
    // found.
    auto barPlace = [] {
        for (const auto& h : game::FacilityFacade::Instance().Facilities)
            if (auto* b = dynamic_cast<game::BarFacility*>(h.Get())) return eng::Handle<game::BarFacility>(b);
        return eng::Handle<game::BarFacility>();
    };
    const eng::Handle<game::BarFacility> first = barPlace();
    ASSERT_TRUE(first);
    // Records the uses directly, so the expected sums do not depend on how tourists behave.
    for (int i = 0; i < 3; ++i) game::ResortEconomy::Instance().RecordUse(*first, bar->BuildingPrice);

    // Up to the bar's second level, whose model replaces the first.
    int upgrade = 0;
    // Looks for the next row that belongs to the same place. Rows of one place share their SceneId
    // apart from the last digit, which the integer division drops: 123 and 124 would both give 12.
    // The search ends at the first missing row.
    for (int i = 1; auto row = UIMainMenuView::FindBuilding01Info(i); ++i)
        if (i > 1 && row->SceneId / 10 == bar->SceneId / 10 && row->BuildingType == 1) {
            upgrade = i;
            break;
        }
    // Still 0 when no such row was found, in which case the building loop below would have no
    // sensible end point.
    ASSERT_GT(upgrade, 1);
    while (character().CurrentBuildingIndex <= upgrade) v_->OnButtonBuildClicked();
    // Gives the old model time to go and the new one time to take its place.
    Frames(5);
    // barPlace searches the facade's list, so that list is set up again before the new bar is
    // looked for.
    game::FacilityFacade::Instance().Init();
    // Proves that the object was really replaced; without this the sums below would say nothing
    // about outliving it.
    EXPECT_FALSE(first);
    ASSERT_TRUE(barPlace());
    // The list is made by itself, without opening its page, as only the rows it collects are of
    // interest.
    auto* list = eng::GameObject::Create("list")->AddComponent<game::UIStatisticsListScroll>();
    const auto rows = list->CollectInformations();
    ASSERT_FALSE(rows.empty());
    // Three uses at BuildingPrice each. The new bar has had no use recorded by this test, so the
    // whole sum comes from the old one.
    EXPECT_EQ(rows[0].TotalIncome, 3 * bar->BuildingPrice);
    EXPECT_EQ(rows[0].TouristUsage, 3);
}

TEST_F(MainMenuTest, MoneyAndExperienceDisplaysFollowThePlayer) {
    character().IntMoney = 12345;
    // Money is written without an event, so the display has to pick it up by itself on the next
    // frame.
    Frames(1);
    EXPECT_EQ(TextOf(v_->text_Text_Dollar_2), game::LargeNumberModel::GetAbbreviationNumber("12345"));
    // A smaller amount after a larger one: the display must follow downwards too, and a number
    // below a thousand must come out right.
    character().IntMoney = 999;
    Frames(1);
    EXPECT_EQ(TextOf(v_->text_Text_Dollar_2), game::LargeNumberModel::GetAbbreviationNumber("999"));

    // The level alone is just stored; the label is checked after the experience event, which
    // refreshes level, text and bar together with no frame in between.
    character().Level = 7;
    game::EventMgr::DispatchEvent(
        game::CoreEvent<std::pair<int, int>>(game::ECoreEventType::EID_PlayerGainExp, {30, 120}));
    EXPECT_EQ(TextOf(v_->lv_label), "7");
    EXPECT_EQ(TextOf(v_->text_Text_ProgressBar_Level_5), "30/120");
    // 30 of 120 is a quarter of the bar.
    EXPECT_FLOAT_EQ(v_->expSlider->value(), 0.25f);
}

TEST_F(MainMenuTest, ALevelUpShowsTheBadgeAndThePopupWhoseBonusPaysTwiceTheRewardOnce) {
    // The event carries the reward, 250, and both texts in the popup are derived from it.
    game::EventMgr::DispatchEvent(game::CoreEvent<int>(game::ECoreEventType::EID_PlayerLvUp, 250));
    EXPECT_TRUE(v_->image_Button_LvUp_7->gameObject()->activeSelf());
    // The popup is not there in the same frame, so it gets up to five frames. The assertion after
    // the loop catches one that never came.
    for (int i = 0; i < 5 && !Popup(); ++i) Frames(1);
    game::UILevelUpPopView* pop = Popup();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(TextOf(pop->text_Text_Reward_9), "+250");
    // The bonus is twice the reward: 2 * 250 = 500.
    EXPECT_EQ(TextOf(pop->text_Text_ADDollar_7), "+500 more");
    // A second level-up while it is open shows the same popup with its first reward.
    game::EventMgr::DispatchEvent(game::CoreEvent<int>(game::ECoreEventType::EID_PlayerLvUp, 400));
    Frames(1);
    // The same view object, so no second popup was opened on top, and the reward of 400 did not
    // overwrite the first.
    EXPECT_EQ(Popup(), pop);
    EXPECT_EQ(TextOf(pop->text_Text_Reward_9), "+250");
    // The badge must outlast these 1.3 seconds and be gone after 0.3 more. The time is counted
    // from the second level-up, the last one to show it.
    engine().RunSeconds(1.3);
    EXPECT_TRUE(v_->image_Button_LvUp_7->gameObject()->activeSelf());
    engine().RunSeconds(0.3);
    EXPECT_FALSE(v_->image_Button_LvUp_7->gameObject()->activeSelf());

    character().IntMoney = 1000;
    pop->button_Button_SignOut->Press();
    pop->button_Button_SignOut->Press();  // the same frame: the page is closing
    // 1000 + 500. Had the second press paid as well, it would be 2000.
    EXPECT_EQ(character().IntMoney, 1500);
    Frames(1);
    // The view and the manager's record of open pages are both checked, since the page could not
    // be opened afresh if either stayed behind.
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_FALSE(game::UIMgr::Instance().GetPageIsOpened(game::UILevelUpPopView::kPageId));

    // The close area closes a fresh popup without paying.
    game::UIMgr::Instance().Open(game::EUIPageID::UILevelUpPop, std::any(300));
    for (int i = 0; i < 5 && !Popup(); ++i) Frames(1);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(TextOf(Popup()->text_Text_Reward_9), "+300");
    // The background image carries its own button, which closes the popup without the bonus.
    Popup()->image_closebg_2->gameObject()->GetComponent<eng::Button>()->Press();
    Frames(1);
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(character().IntMoney, 1500);
}

// Covers the two developer keys: without the switch they do nothing, and with it they act again on
// each frame they are held.
TEST_F(MainMenuTest, HoldingEBuysABuildStepEveryFrameWhileTheMoneyLastsAndRGivesMoney) {
    // A normal run ignores the developer keys.
    const int before = character().IntMoney;
    // Three frames with the key held would be enough to give money if the switch were ignored.
    eng::InputInjector::KeyDown(eng::KeyCode::R);
    Frames(3);
    eng::InputInjector::KeyUp(eng::KeyCode::R);
    Frames(1);
    EXPECT_EQ(character().IntMoney, before);

    // A static switch, so it applies to the menu that is already open.
    UIMainMenuView::DeveloperKeys = true;
    const auto b1 = UIMainMenuView::ReadBuilding01Info(1);
    const auto b2 = UIMainMenuView::ReadBuilding01Info(2);
    ASSERT_TRUE(b1 && b2);
    // Enough for exactly three steps: both of the first building and the first of the second.
    // Tourists come already, so the bar earns once it stands and nothing is kept back.
    const int three = 2 * b1->BaseMoney + 3 * b1->IncreaseMoney + b2->BaseMoney + b2->IncreaseMoney;
    character().CurrentPeopleLmLv = 2;
    // The exact price of three steps, so that the money ends at 0 and a fourth step cannot be
    // paid.
    character().IntMoney = three;
    eng::InputInjector::KeyDown(eng::KeyCode::E);
    // Five frames held: three buy a step each, and two find no money and raise a notice each.
    Frames(5);
    eng::InputInjector::KeyUp(eng::KeyCode::E);
    Frames(1);
    EXPECT_EQ(bought_.size(), 3u);
    EXPECT_EQ(character().IntMoney, 0);
    EXPECT_EQ(character().CurrentBuildingIndex, 2);
    // The third step was the first of the second building, so its second step is next.
    EXPECT_EQ(character().CurrentNeedBuildingLv, 2);
    EXPECT_EQ(ActiveNotices(*v_), 2);  // the two frames held without money

    eng::InputInjector::KeyDown(eng::KeyCode::R);
    Frames(3);
    eng::InputInjector::KeyUp(eng::KeyCode::R);
    Frames(1);
    // The money had gone down to 0, and three frames with the key held give 500 each.
    EXPECT_EQ(character().IntMoney, 1500);
}

// Checks the opening view in both screen shapes: the places a new player needs must lie between
// the top and bottom bars, and tourists must be large enough to make out, also after zooming out a
// little.
TEST_F(MainMenuTest, TheStartViewShowsTheDeskAndTheJettyBetweenTheBarsWithReadableTourists) {
    eng::Camera* cam = eng::Camera::main();
    ASSERT_NE(cam, nullptr);
    eng::Transform* root = game::BuildingMgr::Instance().BuildRoot.Get();
    eng::Transform* drop = root->Find("Harbour/JettyDrop");
    eng::Transform* desk = root->Find("Harbour/Reception/Desk");
    eng::Transform* jetty = root->Find("Harbour/Jetty");
    // All three are found by path under the build root, and their positions are the points tested
    // below.
    ASSERT_TRUE(drop && desk && jetty);
    // The desk and its line, and the jetty that leads there: its landward half on a desktop
    // screen, all of it to where the boats put tourists ashore on a screen held upright.
    const glm::vec3 jettyMiddle = jetty->position();
    // The flag tells whether a place must also be in view on a wide screen; where it is false, the
    // place is checked on the upright one alone.
    struct Place {
        const char* name;
        glm::vec3 at;
        bool landscape;
    };
    const Place places[] = {{"desk", desk->position(), true},
                            {"line", desk->position() + glm::vec3(0.f, 0.f, 8.f), true},
                            {"jetty middle", jettyMiddle, true},
                            {"landing", drop->position(), false}};
    // Takes the heights of the first two corners, the bottom left and the top left. They can be
    // compared with projected points because both count in pixels upwards from the bottom.
    const auto corners = [](eng::Transform* t) {
        auto* r = dynamic_cast<eng::RectTransform*>(t);
        glm::vec3 c[4];
        r->GetWorldCorners(c);
        return std::pair<float, float>{c[0].y, c[1].y};  // bottom and top in screen pixels
    };
    eng::Transform* menu = v_->transform();
    for (const glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(720, 1280)}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        // The camera and the UI each have their own idea of the screen size. Both must change
        // together, or the projected points and the bars would be measured on different screens.
        eng::Screen::SetResolution(size.x, size.y);
        eng::UISystem::Get().SetScreenSize(glm::vec2(size));
        // The layout and the camera get two frames to settle at the new size before anything is
        // measured.
        Frames(2);
        const float topBarBottom = corners(menu->Find("UIMainMenu/UIMain/TopUI")).first;
        const float bottomBarTop = corners(menu->Find("UIMainMenu/UIMain/bottomUI")).second;
        // There must be a free band between the bars, otherwise the checks of the places have no
        // range to pass in.
        ASSERT_LT(bottomBarTop, topBarBottom);
        for (const Place& p : places) {
            if (!p.landscape && size.x > size.y) continue;
            const glm::vec3 s = cam->WorldToScreenPoint(p.at);
            // A place passes when its point lies inside the width of the screen and strictly
            // between the two bars.
            EXPECT_GT(s.x, 0.f) << p.name;
            EXPECT_LT(s.x, static_cast<float>(size.x)) << p.name;
            EXPECT_GT(s.y, bottomBarTop) << p.name;
            EXPECT_LT(s.y, topBarBottom) << p.name;
        }
        // A tourist (1.25 units from foot to hair) stands at least 24 px tall on screen, and
        // still 20 px after two notches of the wheel out.
        const auto tourist = [cam, foot = drop->position()] {
            // The height on screen is the difference between the projected head and foot, so it
            // changes with the zoom. It is worked out anew on each call and can be used before and
            // after the wheel.
            return cam->WorldToScreenPoint(foot + glm::vec3(0.f, 1.25f, 0.f)).y -
                   cam->WorldToScreenPoint(foot).y;
        };
        EXPECT_GE(tourist(), 24.f);
        eng::VirtualCamera* vcam = game::CameraMgr::Instance().virtualCamera();
        // Kept so that the zoom can be put back at the end of the pass; otherwise the second
        // screen size would start zoomed out.
        const float start = vcam->lens.orthographicSize;
        eng::InputInjector::MouseMove(glm::vec2(size) * 0.5f);  // over the island, not the bars
        for (int i = 0; i < 2; ++i) {
            // One notch for each frame, so that the two are seen as separate turns.
            eng::InputInjector::Wheel({0.f, -1.f});
            Frames(1);
        }
        Frames(1);
        // Shows that the wheel really zoomed out; without it the next check could pass on an
        // unchanged view.
        EXPECT_GT(vcam->lens.orthographicSize, start);
        EXPECT_GE(tourist(), 20.f);
        vcam->lens.orthographicSize = start;
    }
}

TEST_F(MainMenuTest, TheAutoPlayerPressesTheCheapestAffordableButtonOnScreen) {
    // Enough money for the first purchases, so that the order of the clicks follows the price and
    // not what can be afforded.
    character().IntMoney = 1000;
    auto* player = eng::GameObject::Create("AutoPlayer")->AddComponent<game::AutoPlayer>();
    engine().RunSeconds(1.0);
    ASSERT_GE(bought_.size(), 2u);
    const auto p1 = UIMainMenuView::ReadPeopleLimitInfo(1);
    const auto b1 = UIMainMenuView::ReadBuilding01Info(1);
    // The first boat is the cheapest thing at the start, then the first build step.
    EXPECT_EQ(bought_[0], "people:" + std::to_string(p1->BaseMoney + p1->IncreaseMoney));
    // Each entry holds the kind and the first-level price, so this checks both the order and what
    // was paid.
    EXPECT_EQ(bought_[1], "build:" + std::to_string(b1->BaseMoney + b1->IncreaseMoney));
    // Each click ended in a purchase: none went to a button that could not be paid or that sells
    // nothing.
    EXPECT_EQ(player->clicks(), static_cast<int>(bought_.size()));
}

}  // namespace
