#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "game/config/Scene01Info.h"
#include "game/framework/Singleton.h"
#include "game/resort/BuildingNodeTree.h"

namespace eng {
class Transform;
template <class T>
class Task;
}  // namespace eng

namespace game {

class BuildingNodeView;

// Builds the resort map: the tree of "Scene01", each node bound to its object below the map root,
// each showing the model of its state. Models are loaded by key and hung under their node.
class BuildingMgr : public Singleton<BuildingMgr> {
public:
    static constexpr std::string_view BUILDROOT = "BeachHotel01";

    eng::Handle<eng::Transform> BuildRoot;
    // The rows the map was built from: the map's working copies.
    std::vector<std::shared_ptr<Scene01Info>> allList;

    // Completes when every depth of the tree has been processed; model loads started on the way
    // complete later. useRecord: the player has played before.
    eng::Task<void> LoadMapAsync(bool useRecord);
    // The map nodes of the buildings before build step `buildIndex`, from the tables: what the
    // player has finished, when the stored record of it cannot be read.
    static std::vector<Scene01Info> FinishedBuildingsBefore(int buildIndex);

    const std::vector<eng::Handle<BuildingNodeView>>& AllNodeViews() const { return _allNodes; }
    // The first current view whose node has this scene id; nullptr if none.
    BuildingNodeView* GetViewBySceneId(int id) const;

    // Makes the model nameWithLv the one shown under node. The callback runs when that is done
    // (also when the asset yields nothing). When several replacements of the same model name on
    // one node are under way, the one asked for last is shown.
    eng::Task<void> ReplaceLocalLvWithLvInName(eng::Transform* node, std::string nameWithLv,
                                               std::function<void()> onLoadedCallBack = {});
    // Removes the direct children of node whose name contains the model name of nameWithLv (the key
    // without its three-character level suffix); localPos gets the local position of the last.
    void ClearOld(eng::Transform* node, const std::string& nameWithLv, glm::vec3& localPos);
    void ClearOld(eng::Transform* node, const std::string& nameWithLv);

    static BuildingNodeTree CollectTreeNode(const std::vector<std::shared_ptr<Scene01Info>>& list);
    // The object at node's Path below BuildRoot, or nullptr.
    eng::Transform* GetNodeTrans(const BuildingNode& node) const;

    void Dispose() override;

private:
    eng::Task<void> Build(std::vector<Scene01Info> record, bool withRecord);
    void StartReplace(eng::Transform* node, const std::string& key);

    std::vector<eng::Handle<BuildingNodeView>> _allNodes;
    BuildingNodeTree _tree;
    // The latest replacement asked for per node and model name.
    struct PendingModel {
        eng::Handle<eng::Transform> node;
        std::string stem;
        std::uint64_t serial = 0;
    };
    std::vector<PendingModel> _pending;
    std::uint64_t _serial = 0;
};

}  // namespace game
