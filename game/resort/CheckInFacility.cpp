/*
 * Runs a single line in front of a desk. Awake lays out the places, and Update admits the head
 * once he has stood at the first place for longer than the interval. UpgradeQueueForDequeue then
 * records him as inside, moves the others up and calls the exit handlers, among them the one from
 * Awake that starts his behaviour tree. The order of tourists_in_queue decides who stands where.
 */
#include "game/resort/CheckInFacility.h"

#include <algorithm>
#include <string>

#include "engine/ai/BehaviorTree.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/resort/Tourist.h"
#include "game/util/FuncUtil.h"

namespace game {

namespace {
constexpr float kDeskQueueSpace = 3.f;
constexpr int kDeskContain = 9999;
}  // namespace

void CheckInFacility::Reflect(eng::Fields<CheckInFacility>& f) {
    f.Base<Facility>();
}

void CheckInFacility::Awake() {
    // The desk is not in the registry's list and has no queue component: it keeps its own line.
    SkipBaseAwake();
    // Set before the loop below, which spaces the places by QueueSpace.
    QueueSpace = kDeskQueueSpace;
    CheckInterval = 1.f;
    UseTime = 0.f;
    MaxContain = kDeskContain;
    // The handler holds a handle instead of this, so it does nothing once the desk is destroyed.
    const eng::Handle<CheckInFacility> self(this);
    OnExitQueue.push_back([self](Tourist& t) {
        if (CheckInFacility* desk = self.Get()) desk->CheckFinish(t);
    });
    eng::Transform* t = transform();
    const glm::vec3 p = t->position();
    const glm::vec3 f = t->forward();
    for (int i = 0; i < MaxQueue; ++i) {
        std::string name(1, 'q');  // appended: g++ 12 warns falsely on "q" + std::string
        name += std::to_string(i);
        eng::GameObject* place = eng::GameObject::Create(name, t);
        // Places run backwards from the desk: with a spacing of 3, place 0 is at the desk itself
        // and place 2 lies 6 units behind it.
        place->transform()->SetPosition(p - f * (QueueSpace * static_cast<float>(i)));
        queuePos.emplace_back(place->transform());
    }
}

eng::Transform* CheckInFacility::GetQueuePos() const {
    if (queuePos.empty()) return nullptr;
    // The current length is the index of the next free place, so ask before the newcomer is
    // enqueued: with two waiting he gets place 2.
    const std::size_t i = tourists_in_queue.size();
    return i < queuePos.size() ? queuePos[i].Get() : queuePos.back().Get();
}

void CheckInFacility::Update() {
    if (MaxContain <= 0 || ContainedCount() >= MaxContain) return;
    if (tourists_in_queue.empty()) return;
    Tourist* head = tourists_in_queue.front().Get();
    if (!head) {
        // Gone without being admitted: the line still moves up, or it would wait for him for ever.
        tourists_in_queue.pop_front();
        MoveLineUp();
        return;
    }
    eng::Transform* first = queuePos.empty() ? nullptr : queuePos.front().Get();
    // The timer runs only while the head stands at the first place, so his walk there does not use
    // up the interval.
    if (!first || !FuncUtil::Check2DArrival(head->transform()->position(), first->position())) return;
    checkInTimer += eng::Time::deltaTime();
    if (checkInTimer > CheckInterval) {
        checkInTimer = 0.f;
        UpgradeQueueForDequeue();
    }
}

void CheckInFacility::UpgradeQueueForDequeue() {
    if (tourists_in_queue.empty()) return;
    // Copied, because pop_front destroys the entry a reference would point to.
    const eng::Handle<Tourist> head = tourists_in_queue.front();
    tourists_in_queue.pop_front();
    if (!head) return;
    EnterFacility(*head);
    MoveLineUp();
    // The handle is tested before each handler, since an earlier one may have destroyed the
    // tourist.
    for (std::size_t i = 0; i < OnExitQueue.size() && head; ++i) OnExitQueue[i](*head);
}

void CheckInFacility::MoveLineUp() {
    for (std::size_t i = 0; i < tourists_in_queue.size(); ++i) {
        Tourist* t = tourists_in_queue[i].Get();
        // With 3 places and 5 tourists, those at indices 2 to 4 all go to place 2.
        eng::Transform* place = queuePos.empty() ? nullptr : queuePos[std::min(i, queuePos.size() - 1)].Get();
        if (t && place) t->MoveTo(place->position());
    }
}

void CheckInFacility::CheckFinish(Tourist& t) {
    if (auto* tree = t.gameObject()->GetComponent<eng::BehaviorTree>())
        tree->EnableBehavior();
    else
        eng::Log::Warning("[CheckInFacility] " + t.gameObject()->name() +
                          " has no behaviour tree to switch on");
}

ENG_REGISTER_COMPONENT(CheckInFacility);

}  // namespace game
