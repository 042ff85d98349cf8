#pragma once
// Resetting transforms, with or without a new parent.
namespace eng {
class Transform;
}

namespace game {

class SceneHelper {
public:
    // World position 0, world rotation none, local scale 1.
    static void ResetRTS(eng::Transform* tr);
    // Local position 0, local rotation none, local scale 1.
    static void ResetLocalRTS(eng::Transform* tr);
    // Under parent (nullptr: the scene root), then as ResetRTS.
    static void ResetParentAndRTS(eng::Transform* tr, eng::Transform* parent);
    // Under parent (nullptr: the scene root), then as ResetLocalRTS.
    static void ResetParentAndLocalRTS(eng::Transform* tr, eng::Transform* parent);
};

}  // namespace game
