#include "game/resources/ResPoolMgr.h"

namespace game {

void ResPoolMgr::Init() {
    SingletonComponent<ResPoolMgr>::Init();
    // Idle objects sit far below the play area.
    transform()->SetPosition({0.f, -10000.f, 0.f});
    _pools.clear();
}

}  // namespace game
