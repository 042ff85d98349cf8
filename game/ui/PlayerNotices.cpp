/*
 * Keeps waiting notices in one process-wide queue, in posting order, until they are taken or
 * cleared.
 */
#include "game/ui/PlayerNotices.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"

namespace game {

namespace {
std::vector<std::string>& Queue() {
    static std::vector<std::string> queue;
    return queue;
}
}  // namespace

void PlayerNotices::Post(const std::string& text) {
    auto& q = Queue();
    // Compares with waiting notices only; after TakeAll the same text can be queued again.
    if (std::find(q.begin(), q.end(), text) != q.end()) return;
    eng::Log::Info("Notice for the player: " + text);
    q.push_back(text);
}

std::vector<std::string> PlayerNotices::TakeAll() {
    // Hands over the texts and leaves the queue empty in one step.
    return std::exchange(Queue(), {});
}

bool PlayerNotices::Pending() {
    return !Queue().empty();
}

void PlayerNotices::Clear() {
    Queue().clear();
}

}  // namespace game
