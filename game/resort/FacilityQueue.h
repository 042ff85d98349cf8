#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "game/framework/MonoBase.h"

namespace eng {
class Transform;
}

namespace game {

class Tourist;

// The line of waiting places in front of a facility. A place is an empty child object "q{i}" of
// the facility (q0 the head); a tourist standing in or walking to a place is a child of it, so a
// place is free when it has no child.
class FacilityQueue : public MonoBase {
    ENG_COMPONENT(FacilityQueue)
public:
    static constexpr float kReQueueInterval = 3.f;

    std::vector<eng::Handle<eng::Transform>> QueueTrans;
    std::vector<eng::Handle<Tourist>> tourists;
    float _reQueueTimer = 0.f;

    // (Re)builds MaxQueue places QueueSpace apart, from the facility backwards.
    void GenrateQueue(int MaxQueue, float QueueSpace);
    // The first free place, head to tail; nullptr when all are taken.
    eng::Transform* NearByEnqueuePos() const;
    // The tail place; nullptr without places.
    eng::Transform* GetQueueEndPos() const;
    void SuccessEnqueue(Tourist& t, eng::Transform* queuePos);
    int GetTouristCount() const { return static_cast<int>(tourists.size()); }
    // The head place holds a tourist who stands on it.
    bool CheckFirstArrival() const;
    // Releases the head tourist (nullptr if the head place was free) and moves the line up.
    Tourist* CheckIn();
    // Re-sorts the line by distance to the head, nearest first.
    void ReQueue();

    void Update() override;

private:
    eng::Transform* Place(std::size_t i) const;
    bool HeadOccupied() const;
};

}  // namespace game
