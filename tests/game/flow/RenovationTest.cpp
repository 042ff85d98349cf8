// The goal after the build order: the build button renovates the resort at rising prices, every
// renovation raises what each use pays, and the count lives in the player's record.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "game/data/CharacterData.h"
#include "game/resort/ResortEconomy.h"
#include "tests/game/flow/MenuFixture.h"

namespace {

using flow_test::MenuTest;
using game::ResortEconomy;
using game::UIMainMenuView;

std::string TextOf(const eng::Handle<eng::Text>& t) {
    return t ? t->text() : std::string("<none>");
}

class RenovationTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        v_ = EnterWithMenu();
        ASSERT_NE(v_, nullptr);
        while (UIMainMenuView::FindBuilding01Info(last_ + 1)) ++last_;
        const auto row = UIMainMenuView::FindBuilding01Info(last_);
        ASSERT_TRUE(row);
        lastStep_ = ResortEconomy::StepPrice(*row, row->MaxLv);
        v_->onPurchase.AddListener([this](std::string_view kind, int price) {
            bought_.push_back(std::string(kind) + ":" + std::to_string(price));
        });
    }
    int Expected(int done) const {
        return static_cast<int>(lastStep_ * std::pow(ResortEconomy::RenovationRate(), done + 1));
    }
    UIMainMenuView* v_ = nullptr;
    int last_ = 1;
    int lastStep_ = 0;
    std::vector<std::string> bought_;
};

TEST_F(RenovationTest, AfterTheBuildOrderTheBuildButtonRenovatesAtRisingPrices) {
    // The last step of the build order finishes it and turns the button into the renovation.
    character().CurrentBuildingIndex = last_;
    character().CurrentNeedBuildingLv = UIMainMenuView::FindBuilding01Info(last_)->MaxLv;
    character().IntMoney = 1 << 30;
    v_->InitData();
    v_->OnButtonBuildClicked();
    EXPECT_EQ(character().CurrentBuildingIndex, last_ + 1);
    EXPECT_EQ(character().Renovations, 0);
    EXPECT_EQ(TextOf(v_->text_Building_22), "Renovation: pay +5%");
    EXPECT_EQ(TextOf(v_->text_number_23), "★0");
    EXPECT_EQ(TextOf(v_->text_number_20), std::to_string(Expected(0)));

    for (int done = 0; done < 3; ++done) {
        const int money = character().IntMoney;
        v_->OnButtonBuildClicked();
        EXPECT_EQ(character().Renovations, done + 1);
        // Less the price; a level-up from the renovation's experience may pay its reward.
        EXPECT_LE(character().IntMoney, money - Expected(done) + 1000);
        EXPECT_LT(character().IntMoney, money);
        EXPECT_EQ(bought_.back(), "build:" + std::to_string(Expected(done)));
    }
    EXPECT_GT(Expected(3), Expected(2));
    EXPECT_EQ(TextOf(v_->text_number_23), "★3");
    EXPECT_EQ(TextOf(v_->text_Building_22), "Renovation: pay +20%");
    EXPECT_EQ(TextOf(v_->text_number_20), std::to_string(Expected(3)));
    // Every payment gains 5 % per renovation.
    EXPECT_EQ(ResortEconomy::Instance().Pay(40), 46);
    EXPECT_EQ(ResortEconomy::PayOf(40, 0), 40);

    // Too little money: nothing is taken, the notice says why.
    character().IntMoney = Expected(3) - 1;
    v_->OnButtonBuildClicked();
    EXPECT_EQ(character().Renovations, 3);
    EXPECT_EQ(character().IntMoney, Expected(3) - 1);
    EXPECT_EQ(ResortEconomy::Instance().Check(game::PurchaseKind::Build), game::BuyResult::NotEnoughMoney);
}

TEST(RenovationRecord, TheCountIsStoredAndABadOrMissingOneReadsAsNone) {
    game::CharacterData c;
    c.Renovations = 7;
    game::CharacterData back;
    std::string error;
    std::vector<std::string> skipped;
    ASSERT_TRUE(game::CharacterData::FromJsonText(c.ToJsonText(), back, error, skipped)) << error;
    EXPECT_EQ(back.Renovations, 7);

    for (const char* text : {R"({"Level": 3})", R"({"Renovations": -2})", R"({"Renovations": "x"})"}) {
        game::CharacterData old;
        skipped.clear();
        ASSERT_TRUE(game::CharacterData::FromJsonText(text, old, error, skipped)) << text;
        EXPECT_EQ(old.Renovations, 0) << text;
    }
}

}  // namespace
