#pragma once
#include <memory>

#include "game/framework/MonoBase.h"
#include "game/resort/BuildingNode.h"

namespace game {

// Put on the object of each map node the map load finds: how anything in the scene gets from an
// object to its node and record. An object shared by several nodes (the levels of one building)
// carries one view per node.
class BuildingNodeView : public MonoBase {
    ENG_COMPONENT(BuildingNodeView)
public:
    std::shared_ptr<BuildingNode> Node;
};

}  // namespace game
