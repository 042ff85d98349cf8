/*
 * Keeps the lists of waiting and contained tourists and lets the queue's first one in at
 * intervals. Awake enters the facility in the facade and adds its queue component, Start lays the
 * queue out, and Update checks tourists in while there is room, passing each to the check-in
 * handlers. EnterFacility puts a tourist on the contained list, and FinishToExit takes payment and
 * removes him. Config lookup depends on the hierarchy: the facility's parent is the model, and the
 * model's parent is the map node.
 */
#include "game/resort/Facility.h"

#include <algorithm>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/config/ConfigMgr.h"
#include "game/resort/BuildingNodeView.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/FacilityQueue.h"
#include "game/resort/Tourist.h"

namespace game {

namespace {

// Compares object identity. Handles of destroyed tourists yield null and so match nobody.
bool Holds(const std::deque<eng::Handle<Tourist>>& list, const Tourist& t) {
    return std::any_of(list.begin(), list.end(),
                       [&t](const eng::Handle<Tourist>& h) { return h.Get() == &t; });
}

eng::Transform* Grandparent(const eng::Component& self) {
    eng::Transform* t = self.transform();
    eng::Transform* p = t ? t->parent() : nullptr;
    return p ? p->parent() : nullptr;
}

// Climbs to the root and puts each name in front, giving "root/node/model".
std::string PathOf(const eng::Transform* t) {
    std::string path;
    for (; t; t = t->parent())
        path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
    return path;
}

}  // namespace

void Facility::Reflect(eng::Fields<Facility>& f) {
    f.Add("MaxQueue", &Facility::MaxQueue)
        .Add("MaxContain", &Facility::MaxContain)
        .Add("QueueSpace", &Facility::QueueSpace)
        .Add("CheckInterval", &Facility::CheckInterval)
        .Add("UseTime", &Facility::UseTime);
}

void Facility::Awake() {
    // With the flag set there is no facade entry and no queue component, and BaseStart and
    // BaseUpdate do nothing while facilityQueue is empty.
    if (skipBaseAwake_) return;
    FacilityFacade::Instance().Facilities.emplace_back(this);
    facilityQueue = gameObject()->AddComponent<FacilityQueue>();
}

void Facility::Start() {
    BaseStart();
}

void Facility::BaseStart() {
    if (FacilityQueue* q = facilityQueue.Get()) q->GenrateQueue(MaxQueue, QueueSpace);
}

void Facility::Update() {
    BaseUpdate();
}

void Facility::BaseUpdate() {
    if (ContainedCount() >= MaxContain) return;
    FacilityQueue* q = facilityQueue.Get();
    if (!q || !q->CheckFirstArrival()) return;
    // Time counts only while there is room and the first tourist has arrived. With an interval of
    // 1 and frames of 0.4, check-in comes on the third frame at 1.2; the extra 0.2 is dropped.
    checkTimer += eng::Time::deltaTime();
    if (checkTimer > CheckInterval) {
        checkTimer = 0.f;
        if (Tourist* t = q->CheckIn())
            for (std::size_t i = 0; i < OnCheckInHandler.size(); ++i) OnCheckInHandler[i](*t);
    }
}

void Facility::OnDestroy() {
    // Checked first so that teardown does not reach for a facade that is already gone.
    if (!FacilityFacade::HasInstance()) return;
    auto& list = FacilityFacade::Instance().Facilities;
    std::erase_if(list, [this](const eng::Handle<Facility>& h) { return !h || h.Get() == this; });
}

bool Facility::CheckFull() {
    // Either limit is enough: a facility with room inside still counts as full when its line has
    // reached MaxQueue.
    return ContainedCount() >= MaxContain || static_cast<int>(tourists_in_queue.size()) >= MaxQueue;
}

void Facility::EnqueueTourist(Tourist& t) {
    if (!Holds(tourists_in_queue, t)) tourists_in_queue.emplace_back(&t);
}

void Facility::EnterFacility(Tourist& t) {
    if (!Holds(contained_tourist, t)) contained_tourist.emplace_back(&t);
}

bool Facility::IsInside(const Tourist& t) const {
    return Holds(contained_tourist, t);
}

void Facility::FinishToExit(Tourist& t) {
    // Payment is taken while the tourist is still on the contained list.
    t.PayMoney(this);
    // The leaving tourist's own entry goes (and entries of tourists that no longer exist).
    auto it = std::find_if(contained_tourist.begin(), contained_tourist.end(),
                           [&t](const eng::Handle<Tourist>& h) { return h.Get() == &t; });
    if (it != contained_tourist.end()) contained_tourist.erase(it);
    std::erase_if(contained_tourist, [](const eng::Handle<Tourist>& h) { return !h; });
}

void Facility::ReleaseTourists() {
    // Gathered before the loop, because detaching a tourist changes the hierarchy being searched.
    // The lists are cleared last, after each of these tourists has left the queue.
    std::vector<Tourist*> below;
    gameObject()->GetComponentsInChildren(below, true);
    for (Tourist* t : below) {
        t->transform()->SetParent(nullptr, true);
        t->LeaveQueue();
    }
    if (FacilityQueue* q = facilityQueue.Get()) q->tourists.clear();
    tourists_in_queue.clear();
    contained_tourist.clear();
}

bool Facility::HasNodeView(const eng::Component& self) {
    eng::Transform* gp = Grandparent(self);
    return gp && gp->gameObject()->GetComponent<BuildingNodeView>() != nullptr;
}

std::optional<Building01Info> Facility::FindConfigInfo(const eng::Component& self) {
    eng::Transform* gp = Grandparent(self);
    if (!gp) return std::nullopt;
    // The parent is certain to exist here, since a grandparent was found through it.
    const std::string model = self.transform()->parent()->gameObject()->name();
    const BuildingNodeView* view = nullptr;
    for (const auto& c : gp->gameObject()->components()) {
        auto* v = dynamic_cast<const BuildingNodeView*>(c.get());
        if (!v || !v->Node || !v->Node->DataValue) continue;
        // The first view with a record is the fallback; one whose ResName equals the model's name
        // wins. With views for Inn_01 and Inn_02 on one node, a facility in model Inn_02 gets the
        // second.
        if (!view) view = v;
        if (v->Node->DataValue->ResName.value_or("") == model) {
            view = v;
            break;
        }
    }
    if (!view) {
        eng::Log::Warning("[Facility] " + PathOf(self.transform()) +
                          " is not inside a map node's model; it has no config");
        return std::nullopt;
    }
    // Converted to text because the table cells are compared as strings: 7 matches "7" but not
    // "07". The first matching row is used.
    const std::string id = std::to_string(view->Node->DataValue->Id);
    if (const ConfigTable* table = ConfigMgr::Instance().getTable("Building01")) {
        for (const auto& [key, row] : *table) {
            const auto cell = row.Find("SceneId");
            if (cell && *cell == id) return ConfigMgr::DicToObject<Building01Info>(row);
        }
    }
    eng::Log::Warning("[Facility] no Building01 row has SceneId " + id + " (" + PathOf(self.transform()) +
                      "); the facility does not open");
    return std::nullopt;
}

ENG_REGISTER_COMPONENT(Facility);

}  // namespace game
