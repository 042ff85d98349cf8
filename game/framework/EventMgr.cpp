/*
 * Holds the bus's single handler map, keyed by event id, and the queries that need no payload
 * type.
 */
#include "game/framework/EventMgr.h"

#include "engine/core/Log.h"

namespace game {

std::map<int, std::unique_ptr<EventMgr::ListBase>>& EventMgr::Delegates() {
    static std::map<int, std::unique_ptr<ListBase>> delegates;
    return delegates;
}

void EventMgr::RefuseMismatch(int type, std::type_index have, std::type_index offered) {
    eng::Log::Error("[EventMgr] AddEventListener: event " + std::to_string(type) + " carries " + have.name() +
                    "; a handler taking " + offered.name() + " is refused");
}

bool EventMgr::HasListeners(int type) {
    // RemoveEventListener erases an id together with its last handler, so a key that is present
    // has at least one handler.
    return Delegates().count(type) > 0;
}

int EventMgr::ListenerCount(int type) {
    auto it = Delegates().find(type);
    return it == Delegates().end() ? 0 : it->second->Count();
}

void EventMgr::Clear() {
    Delegates().clear();
}

}  // namespace game
