#pragma once
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "game/config/Building01Info.h"
#include "game/resort/Facility.h"

namespace eng {
class Transform;
template <class T>
class Task;
}  // namespace eng

namespace game {

// What the bar and the restaurant share: guests are served on seats that the furniture inside
// the building announces, and each guest keeps his seat until he leaves.
class SeatedFacility : public Facility {
public:
    std::string_view TypeName() const override { return "SeatedFacility"; }

    // A seat: where a guest sits (position and rotation of its object).
    struct DiningSeat {
        eng::Handle<eng::Transform> Seat;
        bool InUse = false;
    };

    // Guest -> index of his seat in Seats.
    std::vector<std::pair<eng::Handle<Tourist>, std::size_t>> diningMap;
    std::vector<DiningSeat> Seats;

    // Announced tourists only count: these two are never reported full.
    bool CheckFull() override;
    void EnterFacility(Tourist& t) override;
    void FinishToExit(Tourist& t) override;
    // He enters, gets a free seat, walks to it and sits down when he arrives.
    void Serve(Tourist& t);
    // The first free seat; nullptr when MaxContain is 0 or below or every seat is in use.
    DiningSeat* GetIdleSeat();
    // A seat object joins; each raises the capacity by one.
    void AddSeat(eng::Transform* seat);
    // The seat this guest holds, or nullptr.
    const DiningSeat* SeatOf(const Tourist& t) const;
    bool started() const { return started_; }

    void Start() override;

protected:
    // Called when the start has finished: the kind takes its place in the registry.
    virtual void Register() = 0;

private:
    eng::Task<void> StartWhenPlaced();
    bool started_ = false;
};

}  // namespace game
