/*
 * Runs a line of tourists on place objects laid out behind a facility. Who stands where is held
 * twice: as the parent of the tourist's transform and as the handles in tourists. SuccessEnqueue
 * sets both, CheckIn takes the head out of both and moves the others up by reparenting, and
 * ReQueue brings the places back in step with the list, sorted by distance. GenrateQueue has to
 * run first, as without places nobody can be queued or released.
 */
#include "game/resort/FacilityQueue.h"

#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/resort/Tourist.h"
#include "game/util/FuncUtil.h"

namespace game {

namespace {

// The first child stands for the occupant; a place is expected to hold one tourist.
Tourist* TouristOn(eng::Transform* place) {
    if (!place || place->childCount() == 0) return nullptr;
    return place->GetChild(0)->gameObject()->GetComponent<Tourist>();
}

float Dist2(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

// An index past the end and a destroyed place both read as nullptr.
eng::Transform* FacilityQueue::Place(std::size_t i) const {
    return i < QueueTrans.size() ? QueueTrans[i].Get() : nullptr;
}

bool FacilityQueue::HeadOccupied() const {
    eng::Transform* head = Place(0);
    return head && head->childCount() > 0;
}

void FacilityQueue::GenrateQueue(int MaxQueue, float QueueSpace) {
    FuncUtil::DestroyTransformList(QueueTrans);
    eng::Transform* self = transform();
    const glm::vec3 p = self->position();
    const glm::vec3 f = self->forward();
    for (int i = 0; i < MaxQueue; ++i) {
        std::string name(1, 'q');  // appended: g++ 12 warns falsely on "q" + std::string
        name += std::to_string(i);
        eng::GameObject* place = eng::GameObject::Create(name, self);
        // With a spacing of 1.5, q0 lies on the facility itself and q2 lies 3 units behind it.
        place->transform()->SetPosition(p - f * (QueueSpace * static_cast<float>(i)));
        QueueTrans.emplace_back(place->transform());
    }
}

eng::Transform* FacilityQueue::NearByEnqueuePos() const {
    for (const auto& h : QueueTrans)
        if (eng::Transform* t = h.Get(); t && t->childCount() == 0) return t;
    return nullptr;
}

eng::Transform* FacilityQueue::GetQueueEndPos() const {
    return QueueTrans.empty() ? nullptr : QueueTrans.back().Get();
}

void FacilityQueue::SuccessEnqueue(Tourist& t, eng::Transform* queuePos) {
    if (!queuePos) return;
    tourists.emplace_back(&t);
    t.transform()->SetParent(queuePos, true);
    t.MoveTo(queuePos->position());
    t.IsInQueue = true;
}

// Being a child of the head place is not enough, since a tourist still walking there is one
// already; the positions must meet as well.
bool FacilityQueue::CheckFirstArrival() const {
    if (tourists.empty() || QueueTrans.empty()) return false;
    eng::Transform* head = Place(0);
    if (!head || head->childCount() == 0) return false;
    return FuncUtil::Check2DArrival(head->GetChild(0)->position(), head->position());
}

Tourist* FacilityQueue::CheckIn() {
    if (QueueTrans.empty()) return nullptr;
    Tourist* released = nullptr;
    // Head to tail, so that each place has been vacated before the tourist behind moves in. If q0
    // is free and q1 taken, the line still moves up, but nullptr is returned.
    for (std::size_t i = 0; i < QueueTrans.size(); ++i) {
        eng::Transform* place = Place(i);
        Tourist* t = TouristOn(place);
        if (!t) continue;
        if (i == 0) {
            t->LeaveQueue();
            // Handles of destroyed tourists are dropped along with the head.
            std::erase_if(tourists, [t](const eng::Handle<Tourist>& h) { return !h || h.Get() == t; });
            t->transform()->SetParent(transform(), true);
            released = t;
        } else if (eng::Transform* ahead = Place(i - 1)) {
            t->transform()->SetParent(ahead, true);
            t->MoveTo(ahead->position());
        }
    }
    return released;
}

void FacilityQueue::ReQueue() {
    eng::Transform* head = Place(0);
    if (!head) return;
    // The sort below dereferences the handles unchecked, so the dead ones go first.
    std::erase_if(tourists, [](const eng::Handle<Tourist>& h) { return !h; });
    const glm::vec3 hp = head->position();
    // Stable insertion sort: lines are short, and it allocates nothing.
    for (std::size_t i = 1; i < tourists.size(); ++i) {
        eng::Handle<Tourist> cur = tourists[i];
        const float d = Dist2(cur->transform()->position(), hp);
        std::size_t j = i;
        // Strictly greater, so tourists at equal distance keep their order.
        while (j > 0 && Dist2(tourists[j - 1]->transform()->position(), hp) > d) {
            tourists[j] = tourists[j - 1];
            --j;
        }
        tourists[j] = cur;
    }
    for (std::size_t k = 0; k < tourists.size(); ++k) {
        eng::Transform* place = Place(k);
        // With more tourists than places, the farthest keep the parent they had.
        if (!place) break;
        Tourist* t = tourists[k].Get();
        t->transform()->SetParent(place, true);
        t->MoveTo(place->position());
    }
}

void FacilityQueue::Update() {
    // The timer stands still while the head place is free, and carries on from its old value
    // afterwards.
    if (!HeadOccupied()) return;
    _reQueueTimer += eng::Time::deltaTime();
    if (_reQueueTimer > kReQueueInterval) {
        ReQueue();
        _reQueueTimer = 0.f;
    }
}

ENG_REGISTER_COMPONENT(FacilityQueue);

}  // namespace game
