#include "game/resources/ObjectMonoCanvasPool.h"

#include "game/framework/GameMgr.h"

namespace game::detail {

void PlaceCanvasPoolHolder(eng::GameObject& holder) {
    eng::Transform* parent = GameMgr::root();
    // The game manager registers itself, so its root is usually empty: use its own object then.
    if (!parent && GameMgr::HasInstance()) parent = GameMgr::Instance().transform();
    if (parent)
        holder.transform()->SetParent(parent, true);
    else
        eng::DontDestroyOnLoad(&holder);
}

}  // namespace game::detail
