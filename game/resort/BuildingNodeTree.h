#pragma once
#include <memory>
#include <vector>

#include "game/resort/BuildingNode.h"

namespace game {

// Every node of a building tree in creation order, the root first.
class BuildingNodeTree {
public:
    std::vector<std::shared_ptr<BuildingNode>> BuildingNodes;

    void AddNode(std::shared_ptr<BuildingNode> node) { BuildingNodes.push_back(std::move(node)); }
    // The first node added; empty for an empty tree.
    std::shared_ptr<BuildingNode> GetRoot() const;
    // A new list of the nodes of depth dp, in tree order.
    std::vector<std::shared_ptr<BuildingNode>> GetByDeep(int dp) const;
};

}  // namespace game
