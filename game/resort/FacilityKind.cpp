/*
 * Keeps the table of facility kinds and answers which kind a component belongs to. A place is
 * recognised by asking the registered predicates until one accepts it, so kinds whose predicates
 * overlap depend on the registry's order.
 */
#include "game/resort/FacilityKind.h"

#include <algorithm>

namespace game {

namespace {
// Filled from static initialisers, so made on first use.
eng::NameRegistry<FacilityKind>& Kinds() {
    static eng::NameRegistry<FacilityKind> kinds("facility kind");
    return kinds;
}
}  // namespace

bool FacilityKinds::Register(FacilityKind kind, std::string_view origin) {
    // Of calls the predicate unchecked, so a kind without one must not get in.
    if (kind.name.empty() || !kind.is) return false;
    const bool fresh = !Kinds().Contains(kind.name);
    // Copied first, since the next call moves kind away.
    std::string name = kind.name;
    Kinds().Add(std::move(name), std::move(kind), origin);
    return fresh;
}

const FacilityKind* FacilityKinds::Of(const eng::Component& place) {
    return Kinds().FindIf([&](const std::string&, const FacilityKind& k) { return k.is(place); });
}

const FacilityKind* FacilityKinds::Find(std::string_view name) {
    return Kinds().Find(name);
}

std::vector<const FacilityKind*> FacilityKinds::InOrder() {
    std::vector<const FacilityKind*> out;
    Kinds().FindIf([&](const std::string&, const FacilityKind& k) {
        out.push_back(&k);
        // Never a match, so that the search visits every entry.
        return false;
    });
    std::sort(out.begin(), out.end(), [](const FacilityKind* a, const FacilityKind* b) {
        return a->order != b->order ? a->order < b->order : a->name < b->name;
    });
    return out;
}

}  // namespace game
