/*
 * Checks how a HealthBar follows the hit points of its unit, writes them as a number and returns
 * to its pool when they run out. FxMgr hands out a bar bound to a unit, and each frame the bar
 * reads the unit, sets its fill, lets the trailing change shrink and places itself on the screen.
 * An emptied bar reports empty for one frame and goes back on the next, after which it can be
 * spawned for another unit. The number format is tested on a hand-made bar with a fake unit,
 * without running frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/BuffEntity.h"
#include "game/battle/FxMgr.h"
#include "game/battle/HealthBar.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace {

using eng::LogLevel;
using game::HealthBar;

// Must match the length of one frame, since the decay expected below is worked out from it.
constexpr float kDt = 1.f / 30.f;

// A unit whose hit points and magnitude step the test sets.
class FakeUnit : public eng::Component, public game::IBuffable {
    ENG_COMPONENT(FakeUnit)
public:
    // A plain field without limits, so a case can set values such as 0.0005 that ordinary damage
    // would hardly produce.
    float hp = 100.f;
    int unit = 0;
    std::vector<std::shared_ptr<game::BuffEntity>> buffs;
    std::vector<std::shared_ptr<game::BuffEntity>>& BuffEntities() override { return buffs; }
    int FinalAttack() const override { return 10; }
    int FinalDefence() const override { return 1; }
    float MaxHitPoint() const override { return 100.f; }
    float CurrentHitPoint() const override { return hp; }
    int CurrentUnit() const override { return unit; }
    eng::GameObject* SelfThis() const override { return gameObject(); }
    void UpdateBuffs(float) override {}
    void ApplyDamage(float v, int) override { hp -= v; }
};

class HealthBarTest : public battle_test::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        cam_ = MakeCamera();
        Pools({"PlayerBar", "EnemyBar"});
    }
    static game::FxMgr& fx() { return game::FxMgr::Instance(); }
    eng::Camera* cam_ = nullptr;
};

TEST_F(HealthBarTest, TheFillFollowsTheHitPointsAndTheTrailingChangeDecays) {
    game::CombatBase* unit = Unit("Goblin", {0.f, 0.f, 4.f});
    HealthBar* bar = fx().Spawn_Hpbar_Enemy(unit);
    ASSERT_TRUE(bar);
    // The first frame lets the bar settle at full, so that the later change of 0.2 comes from the
    // damage alone.
    Frames(1);
    EXPECT_FLOAT_EQ(bar->fillTarget, 1.f);
    EXPECT_FLOAT_EQ(bar->delta, 0.f);
    unit->ApplyDamage(20.f, 0);
    Frames(1);
    // The trailing change loses 5 × dt of itself each frame, which keeps 1 - 5/30 = 0.833. A loss
    // of 20 out of 100 starts it at -0.2; it is -0.167 after one frame and -0.139 after two.
    const float k = 1.f - 5.f * kDt;
    EXPECT_FLOAT_EQ(bar->fillTarget, 0.8f);
    EXPECT_NEAR(bar->delta, -0.2f * k, 1e-6f);
    Frames(1);
    EXPECT_NEAR(bar->delta, -0.2f * k * k, 1e-6f);
    // What the bar shows: its own material, and the images that draw it.
    ASSERT_TRUE(bar->mat);
    EXPECT_FLOAT_EQ(bar->mat->GetFloat("_Fill"), 0.8f);
    EXPECT_FLOAT_EQ(bar->mat->GetFloat("_Delta"), bar->delta);
    EXPECT_FLOAT_EQ(bar->fillImage->fillAmount(), 0.8f);
    // The change is negative after a loss, so subtracting it puts the trailing image above the
    // fill: 0.8 + 0.139 = 0.939. It shrinks towards 0.8 as the change decays.
    EXPECT_FLOAT_EQ(bar->deltaImage->fillAmount(), 0.8f - bar->delta);
    EXPECT_EQ(bar->text->text(), "80");

    // Bars never share a fill.
    HealthBar* other = fx().Spawn_Hpbar_Enemy(Unit("Other", {2.f, 0.f, 4.f}));
    ASSERT_TRUE(other);
    Frames(1);
    // The fill is a value of the material, so two bars with one material would both show the last
    // one written.
    EXPECT_NE(other->mat, bar->mat);
    EXPECT_FLOAT_EQ(other->mat->GetFloat("_Fill"), 1.f);
}

TEST_F(HealthBarTest, AnEmptiedBarGoesBackToItsPoolOnceOnTheNextFrame) {
    game::CombatBase* unit = Unit("Goblin", {0.f, 0.f, 4.f});
    HealthBar* bar = fx().Spawn_Hpbar_Enemy(unit);
    Frames(1);
    // More damage than the unit has hit points, so the bar also has to cope with a blow that goes
    // past zero.
    unit->ApplyDamage(130.f, 0);
    Frames(1);
    EXPECT_EQ(bar->State, HealthBar::StateType::empty) << "the trailing change is negative: empty at once";
    EXPECT_EQ(Out("EnemyBar"), 1u);
    Frames(1);
    EXPECT_EQ(bar->State, HealthBar::StateType::none);
    EXPECT_TRUE(bar->hasShotEmpty);
    // The target is let go on return, so a pooled bar does not keep reading its old unit.
    EXPECT_FALSE(bar->Target);
    EXPECT_EQ(Out("EnemyBar"), 0u);
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    // Extra frames in which a second return would log its warning; hasShotEmpty marks that the
    // first one has been made.
    Frames(5);
    EXPECT_FALSE(log_->Contains(LogLevel::Warning, "Despawn EnemyBar ignored: already in the pool"));

    // Taken again, it shows a full bar for its new unit.
    HealthBar* again = nullptr;
    // Takes bars until the used one comes round again, because only that one can show state left
    // over from its last unit.
    for (int i = 0; i < 3 && again != bar; ++i) again = fx().Spawn_Hpbar_Enemy(Unit("Next", {0.f, 0.f, 5.f}));
    ASSERT_EQ(again, bar);
    EXPECT_EQ(bar->State, HealthBar::StateType::show);
    EXPECT_FALSE(bar->hasShotEmpty);
    Frames(1);
    EXPECT_FLOAT_EQ(bar->fillTarget, 1.f);
}

TEST_F(HealthBarTest, BarsSitOverTheirUnitOnTheScreen) {
    game::CombatBase* hero = Unit("Hero", {1.f, 0.f, 0.f});
    game::CombatBase* foe = Unit("Foe", {-1.f, 0.f, 4.f});
    HealthBar* heroBar = fx().Spawn_Hpbar_Player(hero);
    HealthBar* foeBar = fx().Spawn_Hpbar_Enemy(foe);
    ASSERT_TRUE(heroBar && foeBar);
    Frames(1);
    EXPECT_EQ(heroBar->WorldOffset, glm::vec3(0.f, 1.6f, 0.f));
    // The bar is expected at the screen point of the unit's position raised by 1.6, so the offset
    // is added in the world before projecting and not in pixels afterwards.
    const glm::vec3 p = cam_->WorldToScreenPoint(glm::vec3(1.f, 1.6f, 0.f));
    EXPECT_NEAR(heroBar->Root->anchoredPosition().x, p.x, 1e-3f);
    EXPECT_NEAR(heroBar->Root->anchoredPosition().y, p.y, 1e-3f);
    // Angles are read back between 0 and 360, so a lean of -8 degrees appears as 352.
    EXPECT_NEAR(foeBar->transform()->localEulerAngles().z, 352.f, 1e-3f) << "enemy bars lean by 8 degrees";
    EXPECT_EQ(foeBar->transform()->parent()->gameObject()->name(), "_____HUD_____");
}

TEST_F(HealthBarTest, TheNumberStepsDownAMagnitudeBelowOne) {
    eng::GameObject* go = eng::GameObject::Create("Bar");
    eng::RectTransform::Ensure(*go);
    // The image has to be there before the HealthBar is added, because the bar looks for something
    // to draw as soon as it is attached and warns if it finds nothing.
    go->AddComponent<eng::Image>();
    eng::GameObject* label = eng::GameObject::Create("Label", go->transform());
    auto* text = label->AddComponent<eng::Text>();
    auto* bar = go->AddComponent<HealthBar>();
    bar->text = text;
    auto* unit = eng::GameObject::Create("Unit")->AddComponent<FakeUnit>();
    bar->Target = game::UnitRef<game::IBuffable>(unit);
    struct Case {
        int unit;
        float hp;
        const char* label;
    };
    // A value below 1 is multiplied by 1000 and drops one magnitude until it reaches 1 or there is
    // no lower step. So 0.0005 at step 2 becomes 0.5 at step 1 and then 500 at step 0, while 0.4
    // at step 0 cannot go lower and shows as 0. Step 0 has no decimals and higher steps have two.
    const std::vector<Case> cases = {
        {0, 57.f, "57"},      {0, 0.4f, "0"},
        {1, 2.5f, "2.50 "},   {1, 0.5f, "500 "},  // one step down to plain numbers
        {2, 0.0005f, "500 "},                     // two steps down
        {2, 0.5f, "500.00 "},                     // one step, still in thousands
    };
    for (const auto& c : cases) {
        unit->unit = c.unit;
        unit->hp = c.hp;
        // Called directly, so only the text changes and neither the fill nor the state of the bar
        // plays a part.
        bar->UpdateText();
        EXPECT_EQ(text->text(), c.label) << c.unit << " / " << c.hp;
    }
    // Only digits become sprites; the point stays an ordinary character.
    EXPECT_EQ(HealthBar::GetCriticalText("1.5"), "<sprite name=\"1\">.<sprite name=\"5\">");
}

TEST_F(HealthBarTest, ABarWithNothingToDrawWarns) {
    eng::GameObject::Create("Bare")->AddComponent<HealthBar>();
    // No frame is run before the check, so the warning has to come from adding the component
    // itself.
    EXPECT_TRUE(log_->Contains(LogLevel::Warning, "No Renderer or Image attached to Bare"));
}

}  // namespace
