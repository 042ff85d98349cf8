/*
 * Reads the list's settings from a JSON object, handing each member present to the engine's
 * reader.
 */
#include "game/ui/MyParams.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Json.h"

namespace game {

bool ReadField(const eng::JsonRef& v, MyParams& out, eng::PrefabContext& ctx) {
    if (!v.IsObject()) return false;
    bool ok = true;
    // The read stands left of && so that it still runs after an earlier member has failed.
    if (v.Has("ItemTemplate")) ok = eng::ReadField(v.Get("ItemTemplate"), out.ItemTemplate, ctx) && ok;
    if (v.Has("expandableItemExpandFactor"))
        ok = eng::ReadField(v.Get("expandableItemExpandFactor"), out.expandableItemExpandFactor, ctx) && ok;
    if (v.Has("freezeItemEndEdgeWhenResizing"))
        ok = eng::ReadField(v.Get("freezeItemEndEdgeWhenResizing"), out.freezeItemEndEdgeWhenResizing, ctx) &&
             ok;
    return ok;
}

}  // namespace game
