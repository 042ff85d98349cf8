/*
 * Registers the component and names its four fields for reflection; waking one requests the
 * NavSystem from the engine and drops the result, as only the request matters.
 */
#include "engine/nav/NavMeshSource.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavSystem.h"

namespace eng {

void NavMeshSource::Reflect(Fields<NavMeshSource>& f) {
    f.Add("shape", &NavMeshSource::shape)
        .Add("size", &NavMeshSource::size)
        .Add("center", &NavMeshSource::center)
        .Add("walkable", &NavMeshSource::walkable);
}

void NavMeshSource::Awake() { Engine::Get().System<NavSystem>(); }

ENG_REGISTER_COMPONENT(NavMeshSource);

}  // namespace eng
