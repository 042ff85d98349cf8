#include "game/ui/RunReport.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdio>
#include <fstream>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/data/DataMgr.h"
#include "game/resort/BarFacility.h"
#include "game/resort/Facility.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/RestrantFacility.h"
#include "game/resort/SunshineSeat.h"
#include "game/resort/SwimingPoolFacility.h"
#include "game/resort/TouristSystem.h"
#include "game/resort/WaterHouseFacility.h"
#include "game/ui/EUIPageID.h"
#include "game/ui/UIData.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIMainMenuView.h"
#include "game/ui/UIMgr.h"

namespace game {

ENG_REGISTER_COMPONENT(RunReport);

void RunReport::Update() {
    if (!firstTouristTime && TouristSystem::HasInstance() && TouristSystem::Instance().TotalCount() > 0) {
        firstTouristTime = eng::Time::time();
        firstTouristReal = RealSeconds();
    }
    if (!UIMgr::HasInstance()) return;
    const auto record = UIMgr::Instance().GetPage(static_cast<int>(EUIPageID::UIMainMenu));
    auto* menu = record ? dynamic_cast<UIMainMenu*>(record->UI()) : nullptr;
    UIMainMenuView* view = menu ? menu->view.Get() : nullptr;
    if (!view) return;
    if (_watched != view) {
        _watched = view;
        view->onPurchase.AddListener(this, &RunReport::OnPurchase);
        if (!mainMenuWallSeconds) {
            mainMenuWallSeconds = std::chrono::duration<double>(Clock::now() - processStart).count();
            eng::Log::Info("Main menu up " + std::to_string(static_cast<int>(*mainMenuWallSeconds * 1000.0 + 0.5)) +
                           " ms after the start");
        }
    }
    Track(*view);
}

void RunReport::OnPurchase(std::string_view kind, int price) {
    purchases.push_back({eng::Time::time(), std::string(kind), price, RealSeconds()});
    _spent += price;
}

// ---------------------------------------------------------------------------------------------
// The balancing series.

namespace {

// The price a button shows; none for anything but a plain number ("MAX", an empty label).
std::optional<int> ShownPrice(const eng::Handle<eng::Text>& label) {
    const eng::Text* t = label.Get();
    if (!t || t->text().empty()) return std::nullopt;
    const std::string& s = t->text();
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

nlohmann::ordered_json OrNull(const std::optional<int>& v) { return v ? nlohmann::ordered_json(*v) : nullptr; }
nlohmann::ordered_json OrNull(const std::optional<double>& v) { return v ? nlohmann::ordered_json(*v) : nullptr; }

}  // namespace

const std::array<const char*, RunReport::kKinds>& RunReport::KindNames() {
    static const std::array<const char*, kKinds> names = {"water_house", "bar", "restaurant", "swimming_pool",
                                                          "sunshine_seat"};
    return names;
}

double RunReport::RealSeconds() { return static_cast<double>(eng::Time::frameCount()) / kFramesPerSecond; }

void RunReport::Track(const UIMainMenuView& view) {
    const double now = eng::Time::time();
    if (!_startMoney) {
        _startMoney = DataMgr::Instance().characterData().IntMoney;
        _nextSample = now;
        _nextKindCheck = now;
    }
    // Once a game second: often enough to time a kind's first payment.
    if (now < _nextKindCheck) return;
    _nextKindCheck = now + 1.0;
    Gather();
    if (now < _nextSample) return;
    _nextSample += kSampleSeconds;
    TakeSample(view);
}

void RunReport::Gather() {
    if (!FacilityFacade::HasInstance()) return;
    FacilityFacade& registry = FacilityFacade::Instance();
    const double real = RealSeconds();
    _placesNow.clear();
    const auto look = [&](eng::Component* c, const IStatisticable& s, std::size_t kind) {
        const eng::Handle<eng::Component> h(c);
        long long before = 0;
        for (const Watched& w : _places)
            if (w.place == h) before = w.total;
        const long long total = s.TotalInCome();
        _kindEarned[kind] += total - before;
        _placesNow.push_back({h, total});
        KindTimes& times = kindTimes[kind];
        if (!times.openedReal) times.openedReal = real;
        if (!times.firstIncomeReal && total > 0) times.firstIncomeReal = real;
    };
    for (const auto& h : registry.sunshineSeats)
        if (SunshineSeat* seat = h.Get()) look(seat, *seat, 4);
    for (const auto& h : registry.Facilities) {
        Facility* f = h.Get();
        if (!f) continue;
        if (dynamic_cast<const WaterHouseFacility*>(f))
            look(f, *f, 0);
        else if (dynamic_cast<const BarFacility*>(f))
            look(f, *f, 1);
        else if (dynamic_cast<const RestrantFacility*>(f))
            look(f, *f, 2);
        else if (dynamic_cast<const SwimingPoolFacility*>(f))
            look(f, *f, 3);
    }
    std::swap(_places, _placesNow);
}

void RunReport::TakeSample(const UIMainMenuView& view) {
    const CharacterData& c = DataMgr::Instance().characterData();
    Sample s;
    s.t = eng::Time::time();
    s.real = RealSeconds();
    s.money = c.IntMoney;
    s.earned = c.IntMoney - _startMoney.value_or(0) + _spent;
    for (std::size_t k = 0; k < kKinds; ++k) {
        s.earnedPlaces += _kindEarned[k];
        // Per game minute: samples come one game minute apart.
        s.incomeByKind[k] = series.empty() ? 0 : _kindEarned[k] - _lastEarned[k];
        s.incomePerMinute += s.incomeByKind[k];
    }
    _lastEarned = _kindEarned;
    s.level = c.Level;
    s.tourists = TouristSystem::HasInstance() ? TouristSystem::Instance().TotalCount() : 0;
    s.priceBuild = ShownPrice(view.text_number_20);
    s.pricePeople = ShownPrice(view.text_number_15);
    s.priceSpeed = ShownPrice(view.text_number_10);
    series.push_back(s);
}

namespace {

void AddSeries(const RunReport& r, nlohmann::ordered_json& j) {
    j["first_tourist_real"] = OrNull(r.firstTouristReal);
    auto& kinds = j["kinds"] = nlohmann::ordered_json::object();
    for (std::size_t k = 0; k < RunReport::kKinds; ++k)
        kinds[RunReport::KindNames()[k]] = {{"opened_real", OrNull(r.kindTimes[k].openedReal)},
                                            {"first_income_real", OrNull(r.kindTimes[k].firstIncomeReal)}};
    auto& list = j["series"] = nlohmann::ordered_json::array();
    for (const RunReport::Sample& s : r.series) {
        nlohmann::ordered_json byKind = nlohmann::ordered_json::object();
        for (std::size_t k = 0; k < RunReport::kKinds; ++k) byKind[RunReport::KindNames()[k]] = s.incomeByKind[k];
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

std::vector<RunReport::Place> RunReport::CollectPlaces() {
    // The statistics page's rows, in its order.
    std::vector<Place> rows = {{"water_house", "", 0, 0, 0},
                               {"bar", "", 0, 0, 0},
                               {"restaurant", "", 0, 0, 0},
                               {"swimming_pool", "", 0, 0, 0},
                               {"sunshine_seat", "", 0, 0, 0}};
    const auto count = [](Place& row, const IStatisticable& s, const std::optional<Building01Info>& info) {
        if (row.count == 0 && info) row.name = info->Name.value_or("");
        row.income += s.TotalInCome();
        row.uses += s.TouristUsage();
        row.count += 1;
    };
    if (!FacilityFacade::HasInstance()) return {};
    FacilityFacade& registry = FacilityFacade::Instance();
    for (const auto& h : registry.sunshineSeats)
        if (const SunshineSeat* seat = h.Get()) count(rows[4], *seat, seat->GetInfo());
    for (const auto& h : registry.Facilities) {
        const Facility* f = h.Get();
        if (!f) continue;
        int row = -1;
        if (dynamic_cast<const WaterHouseFacility*>(f))
            row = 0;
        else if (dynamic_cast<const BarFacility*>(f))
            row = 1;
        else if (dynamic_cast<const RestrantFacility*>(f))
            row = 2;
        else if (dynamic_cast<const SwimingPoolFacility*>(f))
            row = 3;
        if (row >= 0) count(rows[static_cast<std::size_t>(row)], *f, Facility::FindConfigInfo(*f));
    }
    std::erase_if(rows, [](const Place& p) { return p.count == 0; });
    return rows;
}

std::string RunReport::ToJson() const {
    nlohmann::ordered_json j;
    const double wall = std::chrono::duration<double>(Clock::now() - processStart).count();
    j["game_seconds"] = eng::Time::time();
    j["frames"] = eng::Time::frameCount();
    j["wall_seconds"] = wall;
    j["tourists_created"] = TouristSystem::HasInstance() ? TouristSystem::Instance().TotalCount() : 0;
    const CharacterData& c = DataMgr::Instance().characterData();
    j["money"] = c.IntMoney;
    j["level"] = c.Level;
    j["exp"] = c.CurrentLvExp;
    j["speed_level"] = c.CurrentSpeedLv;
    j["people_level"] = c.CurrentPeopleLmLv;
    j["build_index"] = c.CurrentBuildingIndex;
    j["build_step"] = c.CurrentNeedBuildingLv;
    j["buildings_finished"] = c.recordedBuildings.size();
    auto& list = j["purchases"] = nlohmann::ordered_json::array();
    for (const Purchase& p : purchases)
        list.push_back({{"t", p.t}, {"real", p.real}, {"kind", p.kind}, {"price", p.price}});
    auto& places = j["places"] = nlohmann::ordered_json::array();
    for (const Place& p : CollectPlaces())
        places.push_back(
            {{"kind", p.kind}, {"name", p.name}, {"count", p.count}, {"income", p.income}, {"uses", p.uses}});
    j["main_menu_wall_seconds"] = mainMenuWallSeconds ? nlohmann::ordered_json(*mainMenuWallSeconds) : nullptr;
    j["first_tourist_t"] = firstTouristTime ? nlohmann::ordered_json(*firstTouristTime) : nullptr;
    AddSeries(*this, j);
    return j.dump(2) + "\n";
}

bool RunReport::Write(const std::string& path, std::string& error) const {
    // Written beside the target and moved over it, so a reader never sees half a report.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot open " + tmp;
            return false;
        }
        out << ToJson();
        if (!out.flush()) {
            error = "cannot write " + tmp;
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        error = "cannot move the report to " + path;
        return false;
    }
    return true;
}

}  // namespace game
