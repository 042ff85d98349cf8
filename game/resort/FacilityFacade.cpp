/*
 * Finds the resort's places in the loaded scenes and hands out free ones at random. Init searches
 * scene by scene, root by root, passing over objects that are being destroyed, and keeps handles
 * to what it finds. The two idle queries copy a registry list in random order into a scratch
 * vector and return the first entry that is alive and free, so the registry keeps its own order.
 */
#include "game/resort/FacilityFacade.h"

#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/resort/CheckInFacility.h"
#include "game/resort/Facility.h"
#include "game/resort/SunshineSeat.h"
#include "game/resort/SwimingPoolFacility.h"
#include "game/resort/Tourist.h"

namespace game {

namespace {

// A destroy mark on a parent counts for the whole branch, so the walk goes up to the root.
bool Going(const eng::GameObject* go) {
    for (; go; go = go->parentObject())
        if (go->IsDestroyPending()) return true;
    return false;
}

template <class T>
T* FindInScenes() {
    for (const auto& scene : eng::Engine::Get().scenes().scenes())
        for (const auto& root : scene->roots()) {
            std::vector<T*> found;
            root->GetComponentsInChildren(found, false);
            for (T* t : found)
                if (!Going(t->gameObject())) return t;
        }
    return nullptr;
}

// Depth first, the object before its children; a match that is being destroyed is passed over, but
// its children are still searched.
eng::GameObject* FindNamed(eng::GameObject* go, std::string_view name) {
    if (go->name() == name && !Going(go)) return go;
    for (const auto& c : go->children())
        if (eng::GameObject* f = FindNamed(c.get(), name)) return f;
    return nullptr;
}

}  // namespace

void FacilityFacade::Init() {
    Singleton<FacilityFacade>::Init();
    CheckIn = FindInScenes<CheckInFacility>();
    SwimingPool = FindInScenes<SwimingPoolFacility>();
    WonderPoints.clear();
    eng::GameObject* wonder = nullptr;
    for (const auto& scene : eng::Engine::Get().scenes().scenes()) {
        for (const auto& root : scene->roots())
            if ((wonder = FindNamed(root.get(), "WonderPos"))) break;
        if (wonder) break;
    }
    if (wonder) {
        eng::Transform* w = wonder->transform();
        // Direct children only, in child order; without the object the list stays empty.
        for (int i = 0; i < w->childCount(); ++i) WonderPoints.emplace_back(w->GetChild(i));
    }
}

template <class T>
void FacilityFacade::Shuffle(const std::vector<eng::Handle<T>>& from, std::vector<eng::Handle<T>>& to) {
    to.clear();
    for (const auto& h : from) {
        // The range grows with the copy: the first entry can only go to index 0, the third to 0, 1
        // or 2.
        const int at = eng::Random::Range(0, static_cast<int>(to.size()) + 1);
        to.insert(to.begin() + at, h);
    }
}

Facility* FacilityFacade::GetIdleFacility() {
    Shuffle(Facilities, scratchFacilities_);
    for (const auto& h : scratchFacilities_)
        if (Facility* f = h.Get(); f && !f->CheckFull()) return f;
    return nullptr;
}

SunshineSeat* FacilityFacade::GetIdleSunshineSeat() {
    if (sunshineSeats.empty()) return nullptr;
    Shuffle(sunshineSeats, scratchSeats_);
    for (const auto& h : scratchSeats_)
        if (SunshineSeat* s = h.Get(); s && !s->CurrentUser) return s;
    return nullptr;
}

}  // namespace game
