#pragma once
#include <string>

#include "game/framework/SingletonComponent.h"

namespace game {

// The game is offline: nothing is ever sent. Kept so that callers have one place to post to.
class NetworkMgr : public SingletonComponent<NetworkMgr> {
    ENG_COMPONENT(NetworkMgr)
public:
    std::string CurrentUri;

    void Post() {}
};

}  // namespace game
