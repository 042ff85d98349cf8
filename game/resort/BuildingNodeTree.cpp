/*
 * Both lookups read the flat node list: the root is its front entry, and a depth without nodes
 * yields an empty list.
 */
#include "game/resort/BuildingNodeTree.h"

namespace game {

std::shared_ptr<BuildingNode> BuildingNodeTree::GetRoot() const {
    return BuildingNodes.empty() ? nullptr : BuildingNodes.front();
}

std::vector<std::shared_ptr<BuildingNode>> BuildingNodeTree::GetByDeep(int dp) const {
    std::vector<std::shared_ptr<BuildingNode>> out;
    for (const auto& n : BuildingNodes)
        if (n->Deeps == dp) out.push_back(n);
    return out;
}

}  // namespace game
