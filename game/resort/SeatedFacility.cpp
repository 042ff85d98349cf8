/*
 * Serves guests on seats that are counted as they join. Serve takes the first free seat, marks it
 * used, sends the guest there and records him in diningMap; FinishToExit undoes both the mark and
 * the record. diningMap refers to seats by index, so a seat's place in the vector must not change
 * while a guest holds it.
 */
#include "game/resort/SeatedFacility.h"

#include <algorithm>

#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/resort/Tourist.h"

namespace game {

namespace {
constexpr float kSeatedCheckInterval = 0.5f;
constexpr int kSeatedQueue = 5;
}  // namespace

void SeatedFacility::Start() {
    StartRoutine(StartWhenPlaced());
}

eng::Task<void> SeatedFacility::StartWhenPlaced() {
    // A model loaded at run time hangs under its node only once it exists.
    while (!transform()->parent() || !transform()->parent()->parent()) co_await eng::NextFrame{};
    CheckInterval = kSeatedCheckInterval;
    // Without a config row the start ends here: started() stays false and Register is not called.
    if (!LoadConfigInfo()) co_return;
    MaxQueue = kSeatedQueue;
    UseTime = static_cast<float>(_configInfo->UseTime);
    BaseStart();
    started_ = true;
    Register();
}

// Counts the line alone, not the seats: at a MaxQueue of 5, four waiting leave room and five do
// not.
bool SeatedFacility::CheckFull() {
    return static_cast<int>(tourists_in_queue.size()) >= MaxQueue;
}

void SeatedFacility::EnterFacility(Tourist& t) {
    Facility::EnterFacility(t);
    if (_configInfo) t.SetCurrentBuilding(*_configInfo);
}

void SeatedFacility::AddSeat(eng::Transform* seat) {
    ++MaxContain;
    Seats.push_back({eng::Handle<eng::Transform>(seat), false});
}

SeatedFacility::DiningSeat* SeatedFacility::GetIdleSeat() {
    if (MaxContain <= 0) return nullptr;
    for (auto& s : Seats)
        if (!s.InUse) return &s;
    return nullptr;
}

const SeatedFacility::DiningSeat* SeatedFacility::SeatOf(const Tourist& t) const {
    for (const auto& [who, index] : diningMap)
        if (who.Get() == &t) return &Seats[index];
    return nullptr;
}

void SeatedFacility::Serve(Tourist& t) {
    EnterFacility(t);
    DiningSeat* s = GetIdleSeat();
    // No free seat (he came in without being admitted): he is served where he stands.
    if (!s) return;
    s->InUse = true;
    // An index stays valid when AddSeat grows Seats and the vector reallocates; a pointer would
    // not.
    const std::size_t index = static_cast<std::size_t>(s - Seats.data());
    eng::Transform* seat = s->Seat.Get();
    if (seat) {
        t.MoveTo(seat->position());
        const eng::Handle<eng::Transform> seatHandle = s->Seat;
        t.OnArrivalOnce.push_back([seatHandle](Tourist& who) { who.EatingAt(seatHandle.Get()); });
    }
    if (!SeatOf(t)) diningMap.emplace_back(&t, index);
}

void SeatedFacility::FinishToExit(Tourist& t) {
    Facility::FinishToExit(t);
    auto it =
        std::find_if(diningMap.begin(), diningMap.end(), [&t](const auto& e) { return e.first.Get() == &t; });
    // A guest served without a seat has no entry and frees nothing.
    if (it == diningMap.end()) return;
    Seats[it->second].InUse = false;
    diningMap.erase(it);
}

}  // namespace game
