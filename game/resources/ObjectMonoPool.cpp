/*
 * Reaches ResPoolMgr from here, so the header with the pool template need not include it.
 */
#include "game/resources/ObjectMonoPool.h"

#include "game/resources/ResPoolMgr.h"

namespace game::detail {

eng::Transform* PoolManagerRoot() {
    return ResPoolMgr::Instance().transform();
}

}  // namespace game::detail
