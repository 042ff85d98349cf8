#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"

namespace eng {

template <class T>
class Fields;

// Marks an object as part of its scene's navigation mesh: a walkable surface (a plane, or the
// top of a box) or an obstacle that cuts a hole. Read when the scene's mesh is built.
class NavMeshSource : public Component {
    ENG_COMPONENT(NavMeshSource)
public:
    std::string shape = "box";  // "box" or "plane" (a plane uses size.x and size.z)
    glm::vec3 size{1.f};        // in the object's local space, scaled by its transform
    glm::vec3 center{0.f};      // offset in the object's local space
    bool walkable = true;       // false: nobody may stand on or in it

    static void Reflect(Fields<NavMeshSource>& f);
    // The navigation system has to exist before the scene finishes loading to build its mesh.
    void Awake() override;
};

}  // namespace eng
