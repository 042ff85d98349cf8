/*
 * Watches a run frame by frame and turns what it saw into a JSON report. Update notes the first
 * tourist, the first income and the start-up times, and once the main menu's view exists it calls
 * Track, which sets baselines on its first call and then paces the per-kind checks and TakeSample.
 * Purchases arrive separately through the economy's event, and their running sum lets a sample
 * work out earnings from the money balance. ToJson joins these records with figures read from the
 * live singletons at the moment of the call, and Write puts the text on disk.
 */
#include "game/ui/RunReport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavSystem.h"
#include "game/battle/BattleSession.h"
#include "game/data/DataMgr.h"
#include "game/resort/Facility.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/FacilityKind.h"
#include "game/resort/ResortEconomy.h"
#include "game/resort/SunshineSeat.h"
#include "game/resort/TouristSystem.h"
#include "game/ui/EUIPageID.h"
#include "game/ui/UIData.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIMainMenuView.h"
#include "game/ui/UIMgr.h"

namespace game {

ENG_REGISTER_COMPONENT(RunReport);

void RunReport::Update() {
    // The empty optional serves as the "not seen yet" flag, so both times are fixed on the first
    // frame that finds a tourist created.
    if (!firstTouristTime && TouristSystem::HasInstance() && TouristSystem::Instance().CreatedCount() > 0) {
        firstTouristTime = eng::Time::time();
        firstTouristReal = RealSeconds();
    }
    if (!firstIncomeTime && _watched && DataMgr::HasInstance()) {
        // The first payment of this run, counted from the main menu on (the record is read by
        // then and may bring earnings of earlier runs).
        long long income = 0;
        for (const auto& [kind, totals] : DataMgr::Instance().characterData().PlaceStatistics)
            income += totals.income;
        // The first pass stores the baseline and later ones compare with it: with 500 carried
        // over, a sum of 500 leaves the time empty and 510 sets it.
        if (!_incomeAtStart) _incomeAtStart = income;
        if (income > *_incomeAtStart) firstIncomeTime = eng::Time::time();
    }
    if (!_subscribed) {
        // Every purchase, from the menu or not, goes through the model.
        _subscribed = true;
        // Done ahead of the menu checks below, so purchases made before the menu is up are
        // recorded too. The flag keeps a second listener from being added on the next frame, which
        // would record purchases twice.
        ResortEconomy::Instance().onPurchase.AddListener(this, &RunReport::OnPurchase);
    }
    if (!UIMgr::HasInstance()) return;
    const auto record = UIMgr::Instance().GetPage(static_cast<int>(EUIPageID::UIMainMenu));
    auto* menu = record ? dynamic_cast<UIMainMenu*>(record->UI()) : nullptr;
    UIMainMenuView* view = menu ? menu->view.Get() : nullptr;
    if (!view) return;
    // A menu opened anew may have another view and pass here again; the test of
    // mainMenuWallSeconds then keeps the start-up figures of the first one.
    if (_watched != view) {
        _watched = view;
        if (!mainMenuWallSeconds) {
            const Clock::time_point now = Clock::now();
            mainMenuWallSeconds = std::chrono::duration<double>(now - processStart).count();
            // Each phase lasts from the previous mark to its own. Marks at 2 s and 5 s with the
            // menu up at 9 s give phases of 2, 3 and 4 s, which add up to the whole wall time. The
            // marks must therefore be in time order.
            Clock::time_point from = processStart;
            for (const auto& [phase, at] : startupMarks) {
                startupPhases.emplace_back(phase, std::chrono::duration<double>(at - from).count());
                from = at;
            }
            startupPhases.emplace_back("to_main_menu", std::chrono::duration<double>(now - from).count());
            if (const auto* nav = eng::Engine::Get().FindSystem<eng::NavSystem>())
                startupNavMeshSeconds = nav->stats().meshSeconds;
            // Adding 0.5 before the cast rounds to the nearest millisecond: 1.2346 s is logged as
            // 1235.
            eng::Log::Info("Main menu up " +
                           std::to_string(static_cast<int>(*mainMenuWallSeconds * 1000.0 + 0.5)) +
                           " ms after the start");
        }
    }
    // Without a menu view Update has returned by now, so the series gets no samples during that
    // time.
    Track();
}

// Stamps the purchase with both clocks and copies the kind, since a string_view does not own its
// text. The price also goes into _spent, which TakeSample adds back to the balance.
void RunReport::OnPurchase(std::string_view kind, int price) {
    purchases.push_back({eng::Time::time(), std::string(kind), price, RealSeconds()});
    _spent += price;
}

// ---------------------------------------------------------------------------------------------
// The balancing series.

namespace {

// An empty value becomes JSON null, so the key stays in the report and readers find the same
// fields in every run.
nlohmann::ordered_json OrNull(const std::optional<int>& v) {
    return v ? nlohmann::ordered_json(*v) : nullptr;
}
nlohmann::ordered_json OrNull(const std::optional<double>& v) {
    return v ? nlohmann::ordered_json(*v) : nullptr;
}

// Writes the per-kind times and the samples. Kinds are matched by index with seriesKinds; if Track
// has not run yet, both "kinds" and "series" come out empty but present.
void AddSeries(const RunReport& r, nlohmann::ordered_json& j) {
    j["first_tourist_real"] = OrNull(r.firstTouristReal);
    auto& kinds = j["kinds"] = nlohmann::ordered_json::object();
    for (std::size_t k = 0; k < r.seriesKinds.size(); ++k)
        kinds[r.seriesKinds[k]] = {{"opened_real", OrNull(r.kindTimes[k].openedReal)},
                                   {"first_income_real", OrNull(r.kindTimes[k].firstIncomeReal)}};
    auto& list = j["series"] = nlohmann::ordered_json::array();
    for (const RunReport::Sample& s : r.series) {
        nlohmann::ordered_json byKind = nlohmann::ordered_json::object();
        // The second bound stops at the shorter list, so a sample with fewer figures than there
        // are kinds is still written.
        for (std::size_t k = 0; k < r.seriesKinds.size() && k < s.incomeByKind.size(); ++k)
            byKind[r.seriesKinds[k]] = s.incomeByKind[k];
        list.push_back({{"t", s.t},
                        {"real", s.real},
                        {"money", s.money},
                        {"earned", s.earned},
                        {"earned_places", s.earnedPlaces},
                        {"income_per_min", s.incomePerMinute},
                        {"income_by_kind", std::move(byKind)},
                        {"level", s.level},
                        {"tourists", s.tourists},
                        {"price_build", OrNull(s.priceBuild)},
                        {"price_speed", OrNull(s.priceSpeed)},
                        {"price_people", OrNull(s.pricePeople)}});
    }
}

}  // namespace

// Counts play by frames instead of by a clock: 900 frames are 30 seconds, however long they took
// to run. The cast keeps the fraction, so 45 frames give 1.5.
double RunReport::RealSeconds() {
    return static_cast<double>(eng::Time::frameCount()) / kFramesPerSecond;
}

void RunReport::Track() {
    const double now = eng::Time::time();
    ResortEconomy& economy = ResortEconomy::Instance();
    // An empty _startMoney marks the first call. seriesKinds, kindTimes, _startIncome and
    // _lastIncome are filled together here because they share one index per kind; changing the
    // order or length of one breaks the others.
    if (!_startMoney) {
        _startMoney = DataMgr::Instance().characterData().IntMoney;
        seriesKinds.clear();
        for (const FacilityKind* k : FacilityKinds::InOrder()) seriesKinds.push_back(k->name);
        kindTimes.assign(seriesKinds.size(), {});
        _startIncome.clear();
        for (const std::string& k : seriesKinds) _startIncome.push_back(economy.Totals(k).income);
        _lastIncome = _startIncome;
        // Both due times are set to now, so the first call goes on to take a sample at once, with
        // earnings per kind counted from zero.
        _nextSample = now;
        _nextKindCheck = now;
    }
    // Once a game second: often enough to time a kind's opening and first payment.
    if (now < _nextKindCheck) return;
    _nextKindCheck = now + 1.0;
    const double real = RealSeconds();
    if (FacilityFacade::HasInstance())
        FacilityFacade::Instance().ForEachEarningPlace([&](const eng::Component& place) {
            const FacilityKind* kind = FacilityKinds::Of(place);
            if (!kind) return;
            const auto at = std::find(seriesKinds.begin(), seriesKinds.end(), kind->name);
            if (at == seriesKinds.end()) return;
            KindTimes& times = kindTimes[static_cast<std::size_t>(at - seriesKinds.begin())];
            // Set once, at the first check that finds a place of the kind; places present at the
            // first call count as opened then.
            if (!times.openedReal) times.openedReal = real;
        });
    for (std::size_t k = 0; k < seriesKinds.size(); ++k) {
        KindTimes& times = kindTimes[k];
        // Compared with the total at the first call, so income stored from earlier sessions does
        // not count as a first payment. It can be noted in the same check as the opening.
        if (times.openedReal && !times.firstIncomeReal &&
            economy.Totals(seriesKinds[k]).income > _startIncome[k])
            times.firstIncomeReal = real;
    }
    if (now < _nextSample) return;
    // Steps on from the due time, not from now, so lateness does not add up: a sample due at 60
    // and taken at 60.4 leaves the next one due at 120.
    _nextSample += kSampleSeconds;
    TakeSample();
}

// Appends one row to the series and moves the per-kind marks forward, so each call closes an
// interval and opens the next. Track must have set the baselines first.
void RunReport::TakeSample() {
    const CharacterData& c = DataMgr::Instance().characterData();
    const ResortEconomy& economy = ResortEconomy::Instance();
    Sample s;
    s.t = eng::Time::time();
    s.real = RealSeconds();
    s.money = c.IntMoney;
    // Spending is added back so that buying does not look like a loss: a start of 1000, 300 spent
    // and 900 now give 200 earned.
    s.earned = c.IntMoney - _startMoney.value_or(0) + _spent;
    s.incomeByKind.assign(seriesKinds.size(), 0);
    for (std::size_t k = 0; k < seriesKinds.size(); ++k) {
        const long long income = economy.Totals(seriesKinds[k]).income;
        s.earnedPlaces += income - _startIncome[k];
        // earnedPlaces counts from the start of the series, this from the previous sample. With a
        // start of 100, a last total of 160 and 200 now, the kind adds 100 to the first and 40 to
        // the second.
        s.incomeByKind[k] = income - _lastIncome[k];
        s.incomePerMinute += s.incomeByKind[k];
        _lastIncome[k] = income;
    }
    s.level = c.Level;
    s.tourists = TouristSystem::HasInstance() ? TouristSystem::Instance().TotalCount() : 0;
    s.priceBuild = economy.Price(PurchaseKind::Build);
    s.priceSpeed = economy.Price(PurchaseKind::Speed);
    s.pricePeople = economy.Price(PurchaseKind::People);
    series.push_back(s);
}

std::vector<RunReport::Place> RunReport::CollectPlaces() {
    // The statistics page's rows, in its order.
    if (!FacilityFacade::HasInstance()) return {};
    const std::vector<const FacilityKind*> kinds = FacilityKinds::InOrder();
    std::vector<Place> rows;
    // One row per kind is made up front, so a place's kind gives its row by position in kinds.
    for (const FacilityKind* k : kinds) rows.push_back({k->name, "", 0, 0, 0});
    // Names and counts come from the places there are; the figures from the model, which keeps
    // them per kind over upgrades and sessions.
    FacilityFacade::Instance().ForEachEarningPlace([&](const eng::Component& place) {
        const FacilityKind* kind = FacilityKinds::Of(place);
        if (!kind) return;
        const auto at = std::find(kinds.begin(), kinds.end(), kind) - kinds.begin();
        Place& row = rows[static_cast<std::size_t>(at)];
        // The count is still zero only for the first place of the kind, which alone gives the row
        // its name; without info the name stays empty.
        if (row.count == 0)
            if (const auto info = kind->info(place)) row.name = info->Name.value_or("");
        row.count += 1;
    });
    for (Place& row : rows) {
        const PlaceTotals t = ResortEconomy::Instance().Totals(row.kind);
        row.income = t.income;
        row.uses = t.uses;
    }
    // Left until last, since removing rows earlier would break the match with kinds. A kind with
    // no place now is dropped even if its totals hold income.
    std::erase_if(rows, [](const Place& p) { return p.count == 0; });
    return rows;
}

// Builds the report with ordered_json, which keeps keys in the order they are assigned, so moving
// a line here moves its field in the file.
std::string RunReport::ToJson() const {
    nlohmann::ordered_json j;
    const double wall = std::chrono::duration<double>(Clock::now() - processStart).count();
    j["game_seconds"] = eng::Time::time();
    j["frames"] = eng::Time::frameCount();
    j["wall_seconds"] = wall;
    const bool spawner = TouristSystem::HasInstance();
    j["tourists_created"] = spawner ? TouristSystem::Instance().CreatedCount() : 0;
    j["tourists_alive"] = spawner ? TouristSystem::Instance().TotalCount() : 0;
    const CharacterData& c = DataMgr::Instance().characterData();
    j["money"] = c.IntMoney;
    j["level"] = c.Level;
    j["exp"] = c.CurrentLvExp;
    j["speed_level"] = c.CurrentSpeedLv;
    j["speed_time_scale"] = ResortEconomy::Instance().SpeedTimeScale();
    j["people_level"] = c.CurrentPeopleLmLv;
    j["build_index"] = c.CurrentBuildingIndex;
    j["build_step"] = c.CurrentNeedBuildingLv;
    j["buildings_finished"] = c.recordedBuildings.size();
    j["offline_seconds"] = DataMgr::Instance().offlineEarnings().seconds;
    j["offline_earnings"] = DataMgr::Instance().offlineEarnings().money;
    auto& list = j["purchases"] = nlohmann::ordered_json::array();
    for (const Purchase& p : purchases)
        list.push_back({{"t", p.t}, {"real", p.real}, {"kind", p.kind}, {"price", p.price}});
    auto& places = j["places"] = nlohmann::ordered_json::array();
    for (const Place& p : CollectPlaces())
        places.push_back(
            {{"kind", p.kind}, {"name", p.name}, {"count", p.count}, {"income", p.income}, {"uses", p.uses}});
    auto& battles = j["battles"] = nlohmann::ordered_json::array();
    if (BattleSession::HasInstance()) {
        const auto& records = BattleSession::Instance().records();
        for (std::size_t i = 0; i < records.size(); ++i) {
            const BattleSession::Record& b = records[i];
            // What the places earned from the return until the next battle (or the end of the run).
            const std::int64_t until =
                i + 1 < records.size() ? records[i + 1].placeIncomeAtEnd : BattleSession::PlaceIncomeTotal();
            battles.push_back({{"t", b.t},
                               {"won", b.won},
                               {"seconds", b.seconds},
                               {"reward", b.reward},
                               {"income_after", until - b.placeIncomeAtEnd}});
        }
    }
    j["main_menu_wall_seconds"] =
        mainMenuWallSeconds ? nlohmann::ordered_json(*mainMenuWallSeconds) : nullptr;
    auto& phases = j["startup_phases_seconds"] = nlohmann::ordered_json::object();
    for (const auto& [phase, seconds] : startupPhases) phases[phase] = seconds;
    j["startup_nav_mesh_seconds"] =
        startupNavMeshSeconds ? nlohmann::ordered_json(*startupNavMeshSeconds) : nullptr;
    j["first_tourist_t"] = firstTouristTime ? nlohmann::ordered_json(*firstTouristTime) : nullptr;
    j["first_income_t"] = firstIncomeTime ? nlohmann::ordered_json(*firstIncomeTime) : nullptr;
    AddSeries(*this, j);
    // Names come from tables a patch can change: a bad byte is replaced, never fatal.
    return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

bool RunReport::Write(const std::string& path, std::string& error) const {
    // Written beside the target and moved over it, so a reader never sees half a report.
    const std::string tmp = path + ".tmp";
    {
        // The inner block closes the stream before the file is renamed below.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot open " + tmp;
            return false;
        }
        out << ToJson();
        // The text may still sit in the stream's buffer, so flushing is what brings out a write
        // error; a failure of the output above shows here as well.
        if (!out.flush()) {
            error = "cannot write " + tmp;
            return false;
        }
    }
    // A failed move deletes the temporary file and reports the target's path.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        error = "cannot move the report to " + path;
        return false;
    }
    return true;
}

}  // namespace game
