#pragma once
// What the game knows of each kind of earning place (bar, pool, loungers, ...), registered next to
// the place's class with RESORT_FACILITY_KIND. The statistics page, the run report and the resort
// model's totals loop over these, so a new kind is its class, this line and its data.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/NameRegistry.h"
#include "game/config/Building01Info.h"

namespace eng {
class Component;
}

namespace game {

class IStatisticable;

struct FacilityKind {
    std::string name;  // in the run report and the stored statistics ("bar"); never change it
    int order = 0;     // row of the statistics page, smallest first
    // Whether a place (a component) is of this kind, and the place's config row.
    bool (*is)(const eng::Component& place) = nullptr;
    std::optional<Building01Info> (*info)(const eng::Component& place) = nullptr;
    const IStatisticable* (*statistics)(const eng::Component& place) = nullptr;
};

class FacilityKinds {
public:
    // False when the name is taken (the first stays; start-up fails naming both).
    static bool Register(FacilityKind kind, std::string_view origin);
    // The kind of a place, or nullptr for a component that is no earning place.
    static const FacilityKind* Of(const eng::Component& place);
    static const FacilityKind* Find(std::string_view name);
    // By order, then by name.
    static std::vector<const FacilityKind*> InOrder();
};

template <class T>
bool RegisterFacilityKind(const char* name, int order, std::string_view origin) {
    FacilityKind k;
    k.name = name;
    k.order = order;
    k.is = [](const eng::Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    k.info = [](const eng::Component& c) -> std::optional<Building01Info> {
        return static_cast<const T&>(c).GetInfo();
    };
    k.statistics = [](const eng::Component& c) -> const IStatisticable* { return &static_cast<const T&>(c); };
    return FacilityKinds::Register(std::move(k), origin);
}

#define RESORT_FACILITY_KIND_CAT_INNER(a, b) a##b
#define RESORT_FACILITY_KIND_CAT(a, b) RESORT_FACILITY_KIND_CAT_INNER(a, b)
// Put in the place's .cpp: RESORT_FACILITY_KIND(BarFacility, "bar", 2);
#define RESORT_FACILITY_KIND(T, NAME, ORDER)                                                         \
    [[maybe_unused]] static const bool RESORT_FACILITY_KIND_CAT(resort_kind_registered_, __LINE__) = \
        ::game::RegisterFacilityKind<T>(NAME, ORDER, ENG_REGISTRATION_ORIGIN)

}  // namespace game
