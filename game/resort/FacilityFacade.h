#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "game/framework/Singleton.h"
#include "game/resort/Facility.h"
#include "game/resort/SunshineSeat.h"

namespace eng {
class Transform;
}

namespace game {

class Facility;
class WaterHouseFacility;
class SunshineSeat;
class CheckInFacility;
class SwimingPoolFacility;
class RestrantFacility;
class BarFacility;

// The registry of everything a tourist can look for. Filled again each time the resort is built;
// entries whose object is gone read as empty and are passed over.
class FacilityFacade : public Singleton<FacilityFacade> {
public:
    // Houses with room, kept by the houses themselves.
    std::vector<eng::Handle<WaterHouseFacility>> IdleWaterHouses;
    // Every facility but the check-in desk, in creation order.
    std::vector<eng::Handle<Facility>> Facilities;
    // In the order the seats finished starting.
    std::vector<eng::Handle<SunshineSeat>> sunshineSeats;
    std::vector<eng::Handle<eng::Transform>> WonderPoints;
    eng::Handle<CheckInFacility> CheckIn;
    eng::Handle<SwimingPoolFacility> SwimingPool;
    eng::Handle<RestrantFacility> Restrant;
    eng::Handle<BarFacility> BarF;

    // The first facility of type T, or nullptr: the typed form of the named members above.
    template <class T>
    T* Find() const {
        for (const auto& h : Facilities)
            if (auto* t = dynamic_cast<T*>(h.Get())) return t;
        return nullptr;
    }
    // f(component) for every place that earns from tourists: the facilities, then the seats.
    template <class F>
    void ForEachEarningPlace(F&& f) const {
        for (const auto& h : Facilities)
            if (const Facility* p = h.Get()) f(static_cast<const eng::Component&>(*p));
        for (const auto& h : sunshineSeats)
            if (const SunshineSeat* s = h.Get()) f(static_cast<const eng::Component&>(*s));
    }

    // Finds the desk, the pool and the wander points ("WonderPos") in the scene.
    void Init() override;
    // A facility that is not full, chosen at random; nullptr if all are full.
    Facility* GetIdleFacility();
    // A seat without a user, chosen at random; nullptr if there is none.
    SunshineSeat* GetIdleSunshineSeat();

private:
    // Shuffles by inserting each entry at a random index of the copy, both ends included.
    template <class T>
    void Shuffle(const std::vector<eng::Handle<T>>& from, std::vector<eng::Handle<T>>& to);
    std::vector<eng::Handle<Facility>> scratchFacilities_;
    std::vector<eng::Handle<SunshineSeat>> scratchSeats_;
};

}  // namespace game
