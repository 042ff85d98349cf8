#include "game/ui/RunReport.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavSystem.h"
#include "engine/core/Time.h"
#include "game/data/DataMgr.h"
#include "game/resort/Facility.h"
#include "game/resort/FacilityFacade.h"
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
    if (!firstTouristTime && TouristSystem::HasInstance() && TouristSystem::Instance().CreatedCount() > 0)
        firstTouristTime = eng::Time::time();
    if (!_subscribed) {
        // Every purchase, from the menu or not, goes through the model.
        _subscribed = true;
        ResortEconomy::Instance().onPurchase.AddListener(this, &RunReport::OnPurchase);
    }
    if (!UIMgr::HasInstance()) return;
    const auto record = UIMgr::Instance().GetPage(static_cast<int>(EUIPageID::UIMainMenu));
    auto* menu = record ? dynamic_cast<UIMainMenu*>(record->UI()) : nullptr;
    UIMainMenuView* view = menu ? menu->view.Get() : nullptr;
    if (!view || _watched == view) return;
    _watched = view;
    if (!mainMenuWallSeconds) {
        const Clock::time_point now = Clock::now();
        mainMenuWallSeconds = std::chrono::duration<double>(now - processStart).count();
        Clock::time_point from = processStart;
        for (const auto& [phase, at] : startupMarks) {
            startupPhases.emplace_back(phase, std::chrono::duration<double>(at - from).count());
            from = at;
        }
        startupPhases.emplace_back("to_main_menu", std::chrono::duration<double>(now - from).count());
        if (const auto* nav = eng::Engine::Get().FindSystem<eng::NavSystem>())
            startupNavMeshSeconds = nav->stats().meshSeconds;
        eng::Log::Info("Main menu up " + std::to_string(static_cast<int>(*mainMenuWallSeconds * 1000.0 + 0.5)) +
                       " ms after the start");
    }
}

void RunReport::OnPurchase(std::string_view kind, int price) {
    purchases.push_back({eng::Time::time(), std::string(kind), price});
}

std::vector<RunReport::Place> RunReport::CollectPlaces() {
    // The statistics page's rows, in its order.
    std::vector<Place> rows;
    for (std::string_view kind : kPlaceKindNames) rows.push_back({std::string(kind), "", 0, 0, 0});
    // Names and counts come from the places there are; the figures from the model, which keeps
    // them per kind over upgrades and sessions.
    const auto count = [](Place& row, const std::optional<Building01Info>& info) {
        if (row.count == 0 && info) row.name = info->Name.value_or("");
        row.count += 1;
    };
    if (!FacilityFacade::HasInstance()) return {};
    FacilityFacade& registry = FacilityFacade::Instance();
    for (const auto& h : registry.sunshineSeats)
        if (const SunshineSeat* seat = h.Get()) count(rows[4], seat->GetInfo());
    for (const auto& h : registry.Facilities) {
        const Facility* f = h.Get();
        if (!f) continue;
        if (const auto kind = ResortEconomy::PlaceKindOf(*f))
            count(rows[static_cast<std::size_t>(*kind)], Facility::FindConfigInfo(*f));
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PlaceTotals t = ResortEconomy::Instance().Totals(static_cast<PlaceKind>(i));
        rows[i].income = t.income;
        rows[i].uses = t.uses;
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
    auto& list = j["purchases"] = nlohmann::ordered_json::array();
    for (const Purchase& p : purchases) list.push_back({{"t", p.t}, {"kind", p.kind}, {"price", p.price}});
    auto& places = j["places"] = nlohmann::ordered_json::array();
    for (const Place& p : CollectPlaces())
        places.push_back(
            {{"kind", p.kind}, {"name", p.name}, {"count", p.count}, {"income", p.income}, {"uses", p.uses}});
    j["main_menu_wall_seconds"] = mainMenuWallSeconds ? nlohmann::ordered_json(*mainMenuWallSeconds) : nullptr;
    auto& phases = j["startup_phases_seconds"] = nlohmann::ordered_json::object();
    for (const auto& [phase, seconds] : startupPhases) phases[phase] = seconds;
    j["startup_nav_mesh_seconds"] = startupNavMeshSeconds ? nlohmann::ordered_json(*startupNavMeshSeconds) : nullptr;
    j["first_tourist_t"] = firstTouristTime ? nlohmann::ordered_json(*firstTouristTime) : nullptr;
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
