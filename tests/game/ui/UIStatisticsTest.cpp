/*
 * Checks how the resort's places are summed into rows for the statistics page, first on the list
 * component alone and then on the opened page. Build makes the places, lets a frame pass, and then
 * writes the same figures into the places and into the recorded statistics of DataMgr.
 * CollectInformations turns the places into rows grouped by kind and stores their sum in total, so
 * total is read after that call. The page tests need config and UIMgr set up as well, and read
 * captions and numbers from the widgets. A page gathers its rows on opening, so places are built
 * before Open.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/config/Building01Info.h"
#include "game/config/ConfigMgr.h"
#include "game/data/DataMgr.h"
#include "game/resort/BarFacility.h"
#include "game/resort/BeachFacility.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/FacilityKind.h"
#include "game/resort/ResortEconomy.h"
#include "game/resort/RestrantFacility.h"
#include "game/resort/SunshineSeat.h"
#include "game/resort/SwimingPoolFacility.h"
#include "game/resort/WaterHouseFacility.h"
#include "game/ui/RunReport.h"
#include "game/ui/StatisticsModel.h"
#include "game/ui/StatisticsVH.h"
#include "game/ui/UIData.h"
#include "game/ui/UIMgr.h"
#include "game/ui/UIStatistics.h"
#include "game/ui/UIStatisticsListScroll.h"
#include "game/ui/UIStatisticsView.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::StatisticsModel;

// The order matters: Build uses the value as an index into its table of five names, so Restaurant
// (2) finds "restaurant". Beach stays last because it has no entry there.
enum class Kind { WaterHouse, Bar, Restaurant, Pool, Seat, Beach };

// A place of the resort as the registry sees it once the scene has started.
struct Place {
    Kind kind;
    std::optional<std::string> name;  // nothing: no config row
    int income = 0;
    int usage = 0;
};

struct Row {
    std::string name;
    int income;
    int usage;
    int count;
    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << "{" << r.name << ", " << r.income << ", " << r.usage << ", " << r.count << "}";
}

class UIStatisticsTest : public testing_support::EngineTest {
protected:
    // Builds the places, lets their own start pass (the scene would then have given them their
    // config rows), and sets their rows and statistics.
    void Build(const std::vector<Place>& places) {
        // One of the two handles is set, depending on the kind, because seats are held apart from
        // facilities. Entries are added in the order of places, so made[i] belongs to places[i].
        struct Made {
            eng::Handle<game::Facility> facility;
            eng::Handle<game::SunshineSeat> seat;
        };
        std::vector<Made> made;
        for (const Place& p : places) {
            auto* go = eng::GameObject::Create("place");
            switch (p.kind) {
                case Kind::WaterHouse:
                    made.push_back({go->AddComponent<game::WaterHouseFacility>(), {}});
                    break;
                case Kind::Bar:
                    made.push_back({go->AddComponent<game::BarFacility>(), {}});
                    break;
                case Kind::Restaurant:
                    made.push_back({go->AddComponent<game::RestrantFacility>(), {}});
                    break;
                case Kind::Pool:
                    made.push_back({go->AddComponent<game::SwimingPoolFacility>(), {}});
                    break;
                case Kind::Beach:
                    made.push_back({go->AddComponent<game::BeachFacility>(), {}});
                    break;
                case Kind::Seat:
                    made.push_back({{}, go->AddComponent<game::SunshineSeat>()});
                    break;
            }
        }
        Frames(1);
        for (std::size_t i = 0; i < places.size(); ++i) {
            const Place& p = places[i];
            std::optional<game::Building01Info> info;
            if (p.name) {
                info.emplace();
                info->Name = *p.name;
            }
            // What the model has kept for the kind, as the tourists' payments record it.
            if (p.kind != Kind::Beach) {
                static constexpr const char* kNames[] = {"water_house", "bar", "restaurant", "swimming_pool",
                                                         "sunshine_seat"};
                // Entries are keyed by kind, so places of one kind add up: two bars earning 10 and
                // 15 leave 25 under "bar".
                auto& t = game::DataMgr::Instance()
                              .characterData()
                              .PlaceStatistics[kNames[static_cast<int>(p.kind)]];
                t.income += p.income;
                t.uses += p.usage;
            }
            // Seats are entered into the facade's list here by hand; for the other kinds Build
            // adds nothing to the facade.
            if (auto* seat = made[i].seat.Get()) {
                seat->_configInfo = info;
                seat->SetTotalInCome(p.income);
                seat->SetTouristUsage(p.usage);
                game::FacilityFacade::Instance().sunshineSeats.emplace_back(seat);
                continue;
            }
            game::Facility* f = made[i].facility.Get();
            f->_configInfo = info;
            f->SetTotalInCome(p.income);
            f->SetTouristUsage(p.usage);
        }
    }

    static std::vector<Row> Rows(const std::vector<StatisticsModel>& models) {
        std::vector<Row> out;
        for (const auto& m : models) out.push_back({m.FacilityName, m.TotalIncome, m.TouristUsage, m.Count});
        return out;
    }
};

TEST_F(UIStatisticsTest, GathersOneRowPerKindInFixedOrder) {
    struct Case {
        const char* what;
        std::vector<Place> places;
        std::vector<Row> rows;
        // The incomes in the case with every kind are 1, 2, 4, 8 and 16, so a total of 31 means
        // that each of the five was added once and the beach's 99 was not.
        int total;
    };
    // Rows come out in a fixed order of kinds, and the caption is that of the first place of the
    // kind with a config row. The three seats of the first case give 10 + 20 + 5 = 35 income, 1 +
    // 2 + 1 = 4 uses and a count of 3; with the bar's 30 the total is 65. In the last case both
    // the bar row and the total stay at INT_MAX although 5 and 1 more are added.
    const std::vector<Case> cases = {
        {"a bar and three seats",
         {{Kind::Seat, "Sun Lounger", 10, 1},
          {Kind::Bar, "Beach Bar", 30, 1},
          {Kind::Seat, "Deck Chair", 20, 2},
          {Kind::Seat, "Hammock", 5, 1}},
         {{"Beach Bar", 30, 1, 1}, {"Sun Lounger", 35, 4, 3}},
         65},
        {"two bars",
         {{Kind::Bar, "Sunset Bar", 10, 1}, {Kind::Bar, "Palm Bar", 15, 2}},
         {{"Sunset Bar", 25, 3, 2}},
         25},
        {"no place at all", {}, {}, 0},
        {"every kind, made in another order; the beach is not counted",
         {{Kind::Seat, "Lounger", 1, 1},
          {Kind::Pool, "Pool", 2, 1},
          {Kind::Beach, "Beach", 99, 9},
          {Kind::Restaurant, "Grill", 4, 1},
          {Kind::Bar, "Bar", 8, 1},
          {Kind::WaterHouse, "Villa", 16, 1}},
         {{"Villa", 16, 1, 1}, {"Bar", 8, 1, 1}, {"Grill", 4, 1, 1}, {"Pool", 2, 1, 1}, {"Lounger", 1, 1, 1}},
         31},
        {"a place without a config row counts but leaves the caption to the next",
         {{Kind::WaterHouse, std::nullopt, 7, 1}, {Kind::WaterHouse, "Lagoon Villa", 3, 1}},
         {{"Lagoon Villa", 10, 2, 2}},
         10},
        {"sums stop at the largest income instead of turning negative",
         {{Kind::Bar, "Bar", INT_MAX, 1}, {Kind::Bar, "Bar 2", 5, 1}, {Kind::Seat, "Lounger", 1, 1}},
         {{"Bar", INT_MAX, 2, 2}, {"Lounger", 1, 1, 1}},
         INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh engine per case keeps the places of the previous case from being counted again.
        // The recorded statistics are cleared too, because Build adds to them.
        StartEngine(RepoAssets());
        game::DataMgr::Instance().characterData().PlaceStatistics.clear();
        Build(c.places);
        auto* list = eng::GameObject::Create("list")->AddComponent<game::UIStatisticsListScroll>();
        // A value no case expects, so the zero of the empty case must have been written by
        // CollectInformations.
        list->total = -1;
        EXPECT_EQ(Rows(list->CollectInformations()), c.rows);
        EXPECT_EQ(list->total, c.total);
    }
}

// A kind of place the game does not have: its class and its one registration line are all that
// the statistics page and the run report need.
class TestKiosk : public game::Facility {
    ENG_COMPONENT(TestKiosk)
};
RESORT_FACILITY_KIND(TestKiosk, "test_kiosk", 9);

TEST_F(UIStatisticsTest, AKindRegisteredBesideItsClassShowsInTheListAndTheReport) {
    StartEngine(RepoAssets());
    game::DataMgr::Instance().characterData().PlaceStatistics.clear();
    Build({{Kind::Bar, "Beach Bar", 30, 1}});
    // Made outside Build because Kind has no value for it; the frame lets its start pass before
    // the config row is set.
    auto* kiosk = eng::GameObject::Create("kiosk")->AddComponent<TestKiosk>();
    Frames(1);
    kiosk->_configInfo.emplace();
    kiosk->_configInfo->Name = "Ice Kiosk";
    // The kiosk's own totals are left alone: the 12 and the single use reach both the list and the
    // report through this record, and 30 + 12 makes the total of 42.
    game::ResortEconomy::Instance().RecordUse(*kiosk, 12);

    auto* list = eng::GameObject::Create("list")->AddComponent<game::UIStatisticsListScroll>();
    EXPECT_EQ(Rows(list->CollectInformations()),
              (std::vector<Row>{{"Beach Bar", 30, 1, 1}, {"Ice Kiosk", 12, 1, 1}}));
    EXPECT_EQ(list->total, 42);

    const auto places = game::RunReport::CollectPlaces();
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[1].kind, "test_kiosk");
    EXPECT_EQ(places[1].name, "Ice Kiosk");
    EXPECT_EQ(places[1].income, 12);
    EXPECT_EQ(places[1].uses, 1);
}

// The page as the main menu opens it, with its own assets.
class UIStatisticsPageTest : public UIStatisticsTest {
protected:
    void SetUp() override {
        UIStatisticsTest::SetUp();
        eng::UISystem::Get().SetScreenSize({1280.f, 720.f});
        game::ConfigMgr::Instance().Init();
        Frames(4);
        ASSERT_TRUE(game::ConfigMgr::InitFinished());
        game::UIMgr::Instance().Init();
    }

    // Gives null when page 8 is missing or has another controller. The view belongs to this
    // opening of the page, so tests call Open again after closing instead of keeping the old
    // pointer.
    game::UIStatisticsView* Open() {
        game::UIMgr::Instance().Open(game::EUIPageID::UIStatistics);
        Frames(6);  // page, its start, the row template
        auto page = game::UIMgr::Instance().GetPage(8);
        if (!page) return nullptr;
        auto* controller = dynamic_cast<game::UIStatistics*>(page->UI());
        return controller ? controller->view.Get() : nullptr;
    }

    // What the rows in view show, read from their widgets.
    static std::vector<std::vector<std::string>> Shown(game::UIStatisticsView& view) {
        std::vector<std::vector<std::string>> out;
        game::UIStatisticsListScroll* list = view.listScroll.Get();
        // Covers just the rows that are visible at the moment, so a list longer than the viewport
        // would come back shortened.
        for (int i = 0; i < list->visibleItemsCount(); ++i) {
            auto* vh = dynamic_cast<game::StatisticsVH*>(list->GetItemViewsHolder(i));
            out.push_back({vh->_nameLabel->text(), vh->_totalIncom->text(), vh->_totalPeopleCount->text()});
            EXPECT_TRUE(vh->_locateBtn);
        }
        return out;
    }
    static std::string TotalLabel(game::UIStatisticsView& view) {
        // The placeholder text makes a missing label fail as a readable mismatch instead of a null
        // access.
        eng::Transform* t = view.transform()->Find("Root/UI_AllProfit/UI_AllProfit_dollar/LabelValue_14");
        return t ? t->gameObject()->GetComponent<eng::Text>()->text() : "<missing>";
    }
};

TEST_F(UIStatisticsPageTest, ShowsTheRowsAndTheirTotal) {
    Build({{Kind::Bar, "Beach Bar", 120, 4},
           {Kind::Seat, "Sun Lounger", 40, 2},
           {Kind::Seat, "Sun Lounger", 25, 1}});
    game::UIStatisticsView* view = Open();
    ASSERT_TRUE(view);
    using Lines = std::vector<std::vector<std::string>>;
    EXPECT_EQ(Shown(*view), (Lines{{"Beach Bar", "120", "4"}, {"Sun Lounger", "65", "3"}}));
    EXPECT_EQ(TotalLabel(*view), "185");
    EXPECT_EQ(view->listScroll->View.Get(), view);
    // The asset holds every widget the page and its rows look for.
    for (const auto& e : log_->Entries())
        EXPECT_TRUE(e.level != eng::LogLevel::Error && e.level != eng::LogLevel::Warning) << e.text;
}

TEST_F(UIStatisticsPageTest, EmptyResortShowsNoRowAndZero) {
    game::UIStatisticsView* view = Open();
    ASSERT_TRUE(view);
    EXPECT_TRUE(Shown(*view).empty());
    EXPECT_EQ(TotalLabel(*view), "0");
}

TEST_F(UIStatisticsPageTest, IncomeEarnedWhileOpenShowsOnlyAfterReopening) {
    Build({{Kind::Bar, "Beach Bar", 30, 1}});
    game::UIStatisticsView* view = Open();
    ASSERT_TRUE(view);
    auto* bar = game::FacilityFacade::Instance().Facilities.front().Get();
    // The bar's own figures and the recorded statistics are raised together, as Build does, so the
    // reopened page must show 30 + 45 = 75 income and 1 + 1 = 2 uses whichever of them it reads.
    bar->SetTotalInCome(bar->TotalInCome() + 45);
    bar->SetTouristUsage(bar->TouristUsage() + 1);
    game::ResortEconomy::Instance().RecordUse(*bar, 45);
    // Ten frames give the open page time to pick up the change, which it must not do.
    Frames(10);
    using Lines = std::vector<std::vector<std::string>>;
    EXPECT_EQ(Shown(*view), (Lines{{"Beach Bar", "30", "1"}}));
    EXPECT_EQ(TotalLabel(*view), "30");

    view->closeBtn->Press();
    Frames(2);
    EXPECT_FALSE(game::UIMgr::Instance().GetPageIsOpened(8));
    view = Open();
    ASSERT_TRUE(view);
    EXPECT_EQ(Shown(*view), (Lines{{"Beach Bar", "75", "2"}}));
    EXPECT_EQ(TotalLabel(*view), "75");
}

}  // namespace
