// The resort as the game runs it: the real island, every building finished, tourists at the jetty.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/ai/BehaviorTree.h"
#include "engine/async/Scheduler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/storage/Prefs.h"
#include "game/config/ConfigMgr.h"
#include "game/framework/ECoreEventType.h"
#include "game/framework/EventMgr.h"
#include "game/resort/BarFacility.h"
#include "game/resort/BuildingMgr.h"
#include "game/resort/BuildingNodeView.h"
#include "game/resort/CheckInFacility.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/FacilityQueue.h"
#include "game/resort/RestrantFacility.h"
#include "game/resort/SunshineSeat.h"
#include "game/resort/SwimingPoolFacility.h"
#include "game/resort/Tourist.h"
#include "game/resort/TouristSystem.h"
#include "game/resort/WaterHouseFacility.h"
#include "game/resources/ResPoolMgr.h"
#include "game/resources/SceneObjectPool.h"
#include "tests/game/resort/ResortFixture.h"

namespace {

using resort_test::ResortTest;

// Walks the roots of every loaded scene afresh on each call instead of asking TouristSystem, so
// its size can be checked against TotalCount(). The replay tests compare runs value by value, so
// they also rely on this order being the same in both runs.
std::vector<game::Tourist*> AllTourists() {
    std::vector<game::Tourist*> out;
    for (const auto& scene : eng::Engine::Get().scenes().scenes())
        for (const auto& root : scene->roots()) root->GetComponentsInChildren(out, true);
    return out;
}

// Places a tourist holds: a place in a line, being inside a facility (the desk, which keeps
// everyone it ever admitted, aside) or a lounger.
int PlacesHeld(const game::Tourist* t) {
    auto& reg = game::FacilityFacade::Instance();
    int held = 0;
    // The counts add up across kinds of place: a tourist inside one facility and still in the line
    // of another yields 2, and so does one entered twice in the same line. Callers expect at most
    // 1.
    for (const auto& h : reg.Facilities) {
        game::Facility* f = h.Get();
        if (!f) continue;
        if (f->IsInside(*t)) ++held;
        if (game::FacilityQueue* q = f->facilityQueue.Get())
            held += static_cast<int>(std::count_if(q->tourists.begin(), q->tourists.end(),
                                                   [t](const auto& x) { return x.Get() == t; }));
    }
    for (const auto& s : reg.sunshineSeats)
        if (s && s->CurrentUser.Get() == t) ++held;
    return held;
}

TEST_F(ResortTest, FifteenMinutesOfTheFinishedResortWithTwentyTourists) {
    // Seeded before anything is loaded, so that random draws made during loading and entry also
    // come from the fixed sequence.
    eng::Random::Seed(20240607);
    LoadConfig();
    PlayedWithRecord(EveryBuilding());
    ASSERT_TRUE(EnterResort());

    game::BuildingMgr& map = game::BuildingMgr::Instance();
    // Every node of the table is on the map.
    EXPECT_EQ(map.AllNodeViews().size(), map.allList.size());
    EXPECT_FALSE(resort_test::LogHas(*log_, eng::LogLevel::Error, "  not found"));

    int rewards = 0;
    int levelUps = 0;
    // The event carries the money paid for the level, so levels worth 300 and 330 give rewards =
    // 630 and levelUps = 2. The lambda holds references to these locals, so they have to outlive
    // every frame run below.
    game::EventMgr::AddEventListener<int>(game::ECoreEventType::EID_PlayerLvUp,
                                          {this, [&](const game::CoreEvent<int>& e) {
                                               rewards += e.Data();
                                               ++levelUps;
                                           }});
    game::DataMgr& data = game::DataMgr::Instance();
    // Read after the start sequence and before the first tourist exists, so the difference taken
    // at the end covers only what the visits and level-ups bring in.
    const int moneyBefore = data.characterData().IntMoney;

    eng::Transform* drop = map.BuildRoot->Find("Harbour/JettyDrop");
    ASSERT_NE(drop, nullptr);
    for (int i = 0; i < 20; ++i) game::TouristSystem::Instance().CreateTourist(drop);

    int worstHold = 0;
    int seatClashes = 0;
    // 15 minutes of 60 seconds at 30 frames a second: 27000 frames. The checks run on every 15th,
    // twice a second, which makes 1800 samples.
    const int frames = 15 * 60 * 30;
    for (int f = 0; f < frames; ++f) {
        Frames(1);
        if (f % 15 != 0) continue;
        for (game::Tourist* t : AllTourists()) worstHold = std::max(worstHold, PlacesHeld(t));
        // Nobody lies on a lounger somebody else holds.
        std::map<const void*, int> onSeat;
        // The map is keyed by tourist, so n is the number of loungers that name the same tourist
        // as their user. One tourist on two loungers gives n = 2 and adds one clash for that
        // sample.
        for (const auto& s : game::FacilityFacade::Instance().sunshineSeats)
            if (s && s->CurrentUser) ++onSeat[s->CurrentUser.Get()];
        for (const auto& [who, n] : onSeat) seatClashes += n > 1;
    }
    EXPECT_EQ(game::TouristSystem::Instance().TotalCount(), 20);
    EXPECT_EQ(AllTourists().size(), 20u);
    EXPECT_LE(worstHold, 1);
    EXPECT_EQ(seatClashes, 0);

    // Let the payments under way finish, with no new visits starting.
    for (game::Tourist* t : AllTourists())
        if (auto* tree = t->gameObject()->GetComponent<eng::BehaviorTree>()) tree->DisableBehavior();
    // The trees have to be off before this wait, or new visits could start new payments during it.
    // The money balance, the pool counts and the PaymentsInFlight checks below all expect that
    // nothing is still under way.
    engine().RunSeconds(6.0);

    auto& reg = game::FacilityFacade::Instance();
    long long income = 0;
    std::map<std::string, int> usesByKind;
    for (const auto& h : reg.Facilities) {
        game::Facility* f = h.Get();
        // PlacesHeld skips an empty handle, but here it is a failure: a facility that vanished
        // would take its share of the income out of the balance.
        ASSERT_NE(f, nullptr);
        income += f->TotalInCome();
        usesByKind[std::string(f->TypeName())] += f->TouristUsage();
        // A paid use pays the building's price.
        if (f->TouristUsage() > 0) {
            EXPECT_GT(f->TotalInCome(), 0) << f->TypeName();
        }
    }
    // Loungers are registered in their own list and not among the facilities, so their income has
    // to be added separately or the balance would not close.
    for (const auto& s : reg.sunshineSeats) {
        income += s->TotalInCome();
        usesByKind["SunshineSeat"] += s->TouristUsage();
    }
    for (const char* kind :
         {"BarFacility", "RestrantFacility", "SwimingPoolFacility", "WaterHouseFacility", "SunshineSeat"})
        EXPECT_GT(usesByKind[kind], 0) << kind << " was never paid for";
    EXPECT_GT(levelUps, 0);
    // Visits and level rewards must explain the whole change: income 500 and rewards 300 require
    // exactly 800 more money. A payment booked on one side only, or twice, shows up here. The cast
    // comes before the subtraction so that it is done in the wider type.
    EXPECT_EQ(static_cast<long long>(data.characterData().IntMoney) - moneyBefore, income + rewards);

    // Nothing is left running or out of its pool.
    EXPECT_EQ(engine().scheduler().Count(), 0u);
    for (const char* pool : {"Fx_Money", "HudText"}) {
        game::SceneObjectPool* p = game::ResPoolMgr::Instance().FindPool(pool).Get();
        ASSERT_NE(p, nullptr) << pool;
        EXPECT_EQ(p->OutCount(), 0u) << pool;
        EXPECT_GE(p->IdleCount(), 5u) << pool;
    }
    for (game::Tourist* t : AllTourists()) EXPECT_EQ(t->PaymentsInFlight(), 0);
    // A clean run: no warning or error at all.
    for (const auto& e : log_->Entries()) EXPECT_EQ(e.level, eng::LogLevel::Info) << e.text;
}

TEST_F(ResortTest, TheSameSeedPlaysTheSameResort) {
    std::vector<std::vector<int>> runs;
    for (int run = 0; run < 2; ++run) {
        if (run) {
            // The second run needs a fresh engine, and the stored progress must go before the
            // resort is entered, or the run would start from the first one's money and buildings.
            StartEngine(RepoAssets());
            engine().prefs().DeleteAll();  // the first run saved its progress on the way out
        }
        ASSERT_TRUE(EnterFinishedResortWith(77, 10));
        engine().RunSeconds(180.0);
        // The order is fixed: money first, then the uses of each facility and each lounger, then x
        // and z of each tourist. The check on runs[0][0] below reads the money.
        std::vector<int> seen{game::DataMgr::Instance().characterData().IntMoney};
        for (const auto& h : game::FacilityFacade::Instance().Facilities) seen.push_back(h->TouristUsage());
        for (const auto& s : game::FacilityFacade::Instance().sunshineSeats)
            seen.push_back(s->TouristUsage());
        for (game::Tourist* tt : AllTourists()) {
            const glm::vec3 p = tt->transform()->position();
            // Truncated to hundredths, so 1.239 becomes 123 and smaller differences can pass
            // unnoticed. ResortReplayTest compares the exact bits instead.
            seen.push_back(static_cast<int>(p.x * 100.f));
            seen.push_back(static_cast<int>(p.z * 100.f));
        }
        runs.push_back(seen);
    }
    EXPECT_GT(runs[0][0], 0);
    EXPECT_EQ(runs[0], runs[1]);
}

// Rebuilds the model a facility of this kind sits in at another level: whoever walks to, waits
// at or uses it loses the place.
template <class F>
void ReplaceModelOf(F* facility) {
    ASSERT_NE(facility, nullptr);
    // The facility sits on a child of its model, and the model's parent is the map node at which
    // the replacement is made.
    eng::Transform* model = facility->transform()->parent();
    const std::string name = model->gameObject()->name();
    // Swaps the two digits at the end of the name: Jetty_lvl_01 becomes Jetty_lvl_02, and a name
    // with any other ending goes to 01. The new name therefore always differs from the present
    // one.
    const std::string other = name.substr(0, name.size() - 2) + (name.ends_with("01") ? "02" : "01");
    // Detached, so the replacement can go on while the caller keeps running frames.
    eng::StartDetached(game::BuildingMgr::Instance().ReplaceLocalLvWithLvInName(model->parent(), other));
}

// Four minutes of the finished resort with thirty tourists, its models rebuilt on the way
// (whoever walks to, waits at or uses them loses the place): money, and every tourist's
// position, line and walk, every tenth frame; `sampled` is called on those frames.
class ResortReplayTest : public ResortTest {
protected:
    // Each call starts a new engine with empty prefs, so two calls differ only in the switches set
    // before them and in what `sampled` does. The callback should therefore only read.
    std::vector<std::uint32_t> Play(const std::function<void()>& sampled = {}) {
        StartEngine(RepoAssets());
        engine().prefs().DeleteAll();
        std::vector<std::uint32_t> seen;
        if (!EnterFinishedResortWith(31, 30)) {
            // A fatal assertion cannot be used in a function that returns a value. Recording the
            // failure keeps two empty results from passing as equal runs.
            ADD_FAILURE() << "the resort did not open";
            return seen;
        }
        auto& reg = game::FacilityFacade::Instance();
        const int money = game::DataMgr::Instance().characterData().IntMoney;
        for (int f = 0; f < 240 * 30; ++f) {
            // Frame 2700 is 90 seconds in, and frame 4500 below is 150. The handles are read at
            // that moment and the rebuild starts before the frame is run, at the same point in
            // every run.
            if (f == 90 * 30) {
                ReplaceModelOf(reg.BarF.Get());
                ReplaceModelOf(reg.Restrant.Get());
            }
            if (f == 150 * 30) ReplaceModelOf(reg.SwimingPool.Get());
            Frames(1);
            if (f % 10 != 0) continue;
            seen.push_back(static_cast<std::uint32_t>(game::DataMgr::Instance().characterData().IntMoney));
            for (game::Tourist* t : AllTourists()) {
                const glm::vec3 p = t->transform()->position();
                // The exact bits are kept, so even the smallest drift between two runs counts as a
                // difference.
                seen.push_back(std::bit_cast<std::uint32_t>(p.x));
                seen.push_back(std::bit_cast<std::uint32_t>(p.z));
                // Two flags in one value: 2 for standing in a line, 1 for walking, 3 for both.
                seen.push_back(t->IsInQueue * 2u + t->IsWalking());
            }
            if (sampled) sampled();
        }
        // Overwritten by each call, so a test that plays twice sees the earnings of its second
        // run.
        earned = game::DataMgr::Instance().characterData().IntMoney - money;
        return seen;
    }

    static void ExpectSame(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        // Must stop here on a difference: std::mismatch below is given no end for b and would read
        // past a shorter one.
        ASSERT_EQ(a.size(), b.size());
        const auto diff = std::mismatch(a.begin(), a.end(), b.begin());
        // With 30 tourists a sample has 1 + 30 * 3 = 91 values. Value 200 is then offset 18 of the
        // third sample, the flags of the sixth tourist.
        EXPECT_EQ(diff.first, a.end()) << "the runs part at value " << (diff.first - a.begin());
    }

    int earned = 0;
};

TEST_F(ResortReplayTest, SleepingTreesPlayTheResortExactlyAsTreesTickedEveryFrame) {
    // The switch is static and outlives this test, so it has to be turned on again for the tests
    // that follow.
    struct SleepingBack {
        ~SleepingBack() { eng::BehaviorTree::AllowSleeping(true); }
    } back;  // also when a check below gives up early
    eng::BehaviorTree::AllowSleeping(false);
    const auto ticked = Play();
    eng::BehaviorTree::AllowSleeping(true);
    int mostAsleep = 0;
    const auto sleeping = Play([&] {
        int asleep = 0;
        for (game::Tourist* t : AllTourists())
            if (auto* tree = t->gameObject()->GetComponent<eng::BehaviorTree>()) asleep += tree->asleep();
        // Keeps the peak of a single sample, not a sum over the run.
        mostAsleep = std::max(mostAsleep, asleep);
    });
    ExpectSame(ticked, sleeping);
    EXPECT_GT(earned, 0);
    // At least half of the thirty slept at the same moment. Without this the comparison could pass
    // with no tree ever asleep.
    EXPECT_GE(mostAsleep, 15);
}

TEST_F(ResortReplayTest, TouristsWaitingForTheirAgentsPlayTheResortExactlyAsTouristsPollingIt) {
    struct PausedBack {
        ~PausedBack() { game::Tourist::AllowPausedWalks(true); }
    } back;
    game::Tourist::AllowPausedWalks(false);
    int walking = 0;
    const auto polled = Play([&] {
        // Summed over all samples: a tourist seen walking in ten of them adds ten. The total shows
        // that the compared runs exercised the walking code.
        for (game::Tourist* t : AllTourists()) walking += t->IsWalking();
    });
    game::Tourist::AllowPausedWalks(true);
    const auto paused = Play();
    ExpectSame(polled, paused);
    EXPECT_GT(earned, 0);
    EXPECT_GT(walking, 1000);  // the runs are full of walks
}

TEST_F(ResortTest, ANewResortOpensWithTheHarbourOnlyAndItsGuestsWander) {
    eng::Random::Seed(9);
    LoadConfig();
    ASSERT_TRUE(EnterResort());
    // A missing row yields -1, so the money comparison fails with a readable message instead of
    // the test reading an empty optional.
    const int start = std::stoi(game::ConfigMgr::Instance().getValue(8, "value", "Global").value_or("-1"));
    EXPECT_EQ(game::DataMgr::Instance().characterData().IntMoney, start);  // Global row 8
    Frames(2);
    eng::Transform* map = game::BuildingMgr::Instance().BuildRoot.Get();
    EXPECT_NE(map->Find("Harbour/Jetty/Jetty_lvl_01"), nullptr);
    EXPECT_NE(map->Find("Harbour/Reception/Reception_lvl_01"), nullptr);
    EXPECT_EQ(map->Find("Garden/Pool/Pool_lvl_00"), nullptr);  // the empty basin is cleared
    EXPECT_EQ(map->Find("BeachFront/Bar")->childCount(), 2);   // its plot and the blocked hut
    auto& reg = game::FacilityFacade::Instance();
    // The desk has its own handle and is not listed in Facilities, which is why that list can be
    // empty here while the desk is open.
    EXPECT_TRUE(reg.CheckIn);
    EXPECT_FALSE(reg.SwimingPool);
    EXPECT_FALSE(reg.BarF);
    EXPECT_TRUE(reg.Facilities.empty());

    eng::Transform* drop = map->Find("Harbour/JettyDrop");
    for (int i = 0; i < 5; ++i) game::TouristSystem::Instance().CreateTourist(drop);
    engine().RunSeconds(60.0);
    // All checked in; with nothing open they only wander, and nobody pays.
    EXPECT_EQ(reg.CheckIn->ContainedCount(), 5);
    EXPECT_EQ(game::DataMgr::Instance().characterData().IntMoney, start);
    // Having nowhere to go must not end a tourist's behaviour: every tree is still on after the
    // minute.
    for (game::Tourist* t : AllTourists())
        EXPECT_TRUE(t->gameObject()->GetComponent<eng::BehaviorTree>()->isOn());
    for (const auto& e : log_->Entries()) EXPECT_EQ(e.level, eng::LogLevel::Info) << e.text;
}

}  // namespace
