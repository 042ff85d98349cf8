/*
 * Maps slot numbers to live objects through one table for the whole program, so a slot and
 * generation pair can be checked without touching the object. The constructor takes a freed slot
 * or appends one and copies its generation. The destructor empties the slot, raises its generation
 * and frees it for reuse, so pairs taken earlier stop matching in ResolveSlot.
 */
#include "engine/core/Object.h"

#include <vector>

namespace eng {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
    bool notifyGone = false;  // fits in the padding
};

struct SlotTable {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> free;
    std::size_t live = 0;
};

SlotTable& Table() {
    static SlotTable table;
    return table;
}

detail::GoneCallback g_goneCallback = nullptr;

}  // namespace

Object::Object() {
    auto& t = Table();
    if (!t.free.empty()) {
        slot_ = t.free.back();
        t.free.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[slot_].object = this;
    generation_ = t.slots[slot_].generation;
    ++t.live;
}

Object::~Object() {
    auto& t = Table();
    Slot& s = t.slots[slot_];
    const bool notify = s.notifyGone;
    s.object = nullptr;
    s.notifyGone = false;
    // Handles taken at generation 1 stop matching once this reaches 2, even after the slot gets a
    // new object.
    ++s.generation;
    t.free.push_back(slot_);
    --t.live;
    // Runs last and passes the object's own generation, so its handles already resolve to null
    // inside the callback.
    if (notify && g_goneCallback) g_goneCallback(slot_, generation_);
}

namespace detail {

Object* ResolveSlot(std::uint32_t slot, std::uint32_t generation) {
    auto& t = Table();
    if (slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

void PrefetchSlot(std::uint32_t slot) {
    const auto& t = Table();
    if (slot < t.slots.size()) __builtin_prefetch(&t.slots[slot]);
}

std::size_t LiveObjectCount() {
    return Table().live;
}

void SetGoneCallback(GoneCallback callback) {
    g_goneCallback = callback;
}

void NotifyWhenGone(const Object& object) {
    Table().slots[object.SlotIndex()].notifyGone = true;
}

}  // namespace detail
}  // namespace eng
