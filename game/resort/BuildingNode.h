#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/config/Scene01Info.h"

namespace game {

// One node of the map's building tree: an area or a building slot of "Scene01".
class BuildingNode {
public:
    BuildingNode() = default;
    BuildingNode(int deeps, std::shared_ptr<Scene01Info> data) : Deeps(deeps), DataValue(std::move(data)) {}

    int Deeps = 0;                                      // 0 for the root, otherwise the record's Node
    std::weak_ptr<BuildingNode> Parent;                 // empty for the root
    std::vector<std::shared_ptr<BuildingNode>> Childs;  // in the order they were attached
    std::shared_ptr<Scene01Info> DataValue;  // the map's working copy of the row; empty for the root
    std::string Path;                        // object path below the map root, filled in while loading

    std::shared_ptr<BuildingNode> parent() const { return Parent.lock(); }
};

}  // namespace game
