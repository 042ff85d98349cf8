/*
 * Builds the resort's map from the Scene01 table and swaps building models on its nodes.
 * LoadMapAsync reads the rows, settles which buildings are finished and passes them to Build,
 * which makes a tree of the rows, binds a view to each scene object it finds and starts the model
 * loads. ReplaceLocalLvWithLvInName does each swap: it clears the old level, loads the new prefab
 * and places it. The loads share _pending, which decides which of several overlapping requests may
 * place its model.
 */
#include "game/resort/BuildingMgr.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "engine/assets/AssetLoader.h"
#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/config/Building01Info.h"
#include "game/config/ConfigMgr.h"
#include "game/config/GlobalInfo.h"
#include "game/data/DataMgr.h"
#include "game/resort/BuildingNodeView.h"
#include "game/resort/Facility.h"
#include "game/util/ObjectBytes.h"

namespace game {

namespace {

constexpr std::size_t kLevelSuffix = 3;  // "_00"
constexpr int kStartMoneyRow = 8;        // "Global" row of a new resort's money

// Cuts off the three-character level ending, so "Hut_01" and "Hut_02" share the stem "Hut". A key
// of three characters or fewer gives an empty stem.
std::string StemOf(const std::string& key) {
    return key.size() > kLevelSuffix ? key.substr(0, key.size() - kLevelSuffix) : std::string();
}

eng::GameObject* FindByName(eng::GameObject* go, std::string_view name) {
    if (go->name() == name) return go;
    for (const auto& c : go->children())
        if (eng::GameObject* f = FindByName(c.get(), name)) return f;
    return nullptr;
}

// Root objects of the active scene win; only when none has the name are the full trees of all
// scenes searched, so a nested map root is found too.
eng::GameObject* FindMapRoot() {
    eng::SceneManager& sm = eng::Engine::Get().scenes();
    const std::string name(BuildingMgr::BUILDROOT);
    if (eng::Scene* active = sm.activeScene())
        if (eng::GameObject* r = active->FindRoot(name)) return r;
    for (const auto& scene : sm.scenes())
        for (const auto& root : scene->roots())
            if (eng::GameObject* f = FindByName(root.get(), name)) return f;
    return nullptr;
}

}  // namespace

// Rebuilds the hierarchy from row order and depth, so each row must be followed by its own
// descendants. With depths 1, 2, 3, 2 the last row walks up from the depth-3 node to the first
// depth-2 node and takes that node's parent, the depth-1 row.
BuildingNodeTree BuildingMgr::CollectTreeNode(const std::vector<std::shared_ptr<Scene01Info>>& list) {
    BuildingNodeTree tree;
    auto root = std::make_shared<BuildingNode>();
    tree.AddNode(root);
    std::shared_ptr<BuildingNode> prev = root;
    for (const auto& info : list) {
        if (!info) continue;
        auto node = std::make_shared<BuildingNode>(info->Node, info);
        std::shared_ptr<BuildingNode> parent;
        if (node->Deeps == prev->Deeps) {
            parent = prev->parent();
        } else if (node->Deeps > prev->Deeps) {
            parent = prev;
        } else {
            for (auto a = prev->parent(); a; a = a->parent()) {
                if (a->Deeps == node->Deeps) {
                    parent = a->parent();
                    break;
                }
            }
        }
        // A sibling of the root, or a walk that passed the top: the node hangs under the root.
        if (!parent) parent = root;
        node->Parent = parent;
        parent->Childs.push_back(node);
        tree.AddNode(node);
        prev = node;
    }
    return tree;
}

eng::Transform* BuildingMgr::GetNodeTrans(const BuildingNode& node) const {
    eng::Transform* root = BuildRoot.Get();
    return root ? root->Find(node.Path) : nullptr;
}

// Views are held by handle, so one that was destroyed reads as null and is passed over.
BuildingNodeView* BuildingMgr::GetViewBySceneId(int id) const {
    for (const auto& h : _allNodes) {
        BuildingNodeView* v = h.Get();
        if (v && v->Node && v->Node->DataValue && v->Node->DataValue->Id == id) return v;
    }
    return nullptr;
}

// Fills allList in table order, which CollectTreeNode depends on, then chooses what Build starts
// from: the table alone for a new game, the record of finished buildings otherwise.
eng::Task<void> BuildingMgr::LoadMapAsync(bool useRecord) {
    eng::Log::Info("加载地图");
    allList.clear();
    if (const ConfigTable* table = ConfigMgr::Instance().getTable("Scene01")) {
        allList.reserve(table->size());
        for (const auto& [key, row] : *table)
            allList.push_back(std::make_shared<Scene01Info>(ConfigMgr::DicToObject<Scene01Info>(row)));
    } else {
        eng::Log::Error("[BuildingMgr] the table Scene01 is not loaded; the map is empty");
    }
    CharacterData& character = DataMgr::Instance().characterData();
    // A new game is told by the record itself: a save made after the first payment and before
    // the first building is finished has no buildings yet, and keeps its money.
    (void)useRecord;
    if (character.IsNewGame()) {
        const auto start =
            ConfigMgr::DicToObject<GlobalInfo>(ConfigMgr::Instance().getLine(kStartMoneyRow, "Global"));
        if (start)
            character.IntMoney = start->value;
        else
            eng::Log::Error(
                "[BuildingMgr] Global row 8 (the starting money) is missing; the money is left as it is");
        co_await Build({}, false);
        co_return;
    }
    std::optional<std::vector<Scene01Info>> record;
    if (character.reccordBytes && !character.reccordBytes->empty())
        record = FuncUtil::BytesToObject<std::vector<Scene01Info>>(*character.reccordBytes);
    // An empty record is believable only up to build step 1, when nothing can be finished yet; at
    // a later step it is treated like an unreadable one.
    if (!record || (record->empty() && character.CurrentBuildingIndex > 1)) {
        // The finished buildings are every building before the one being built.
        record = FinishedBuildingsBefore(character.CurrentBuildingIndex);
        if (!record->empty()) {
            eng::Log::Warning(
                fmt::format("[BuildingMgr] the record of finished buildings cannot be read; the {0} "
                            "buildings before build step {1} are taken as finished",
                            record->size(), character.CurrentBuildingIndex));
            character.reccordBytes = FuncUtil::ObjectToBytes(*record);
        }
    }
    character.recordedBuildings = *record;
    co_await Build(std::move(*record), true);
}

std::vector<Scene01Info> BuildingMgr::FinishedBuildingsBefore(int buildIndex) {
    std::vector<Scene01Info> out;
    // Steps count from 1: a buildIndex of 4 yields the scenes of rows 1, 2 and 3. A missing
    // building row ends the list, while a missing scene row only drops that building.
    for (int i = 1; i < buildIndex; ++i) {
        const auto row =
            ConfigMgr::DicToObject<Building01Info>(ConfigMgr::Instance().getLine(i, "Building01"));
        if (!row) break;
        if (auto scene =
                ConfigMgr::DicToObject<Scene01Info>(ConfigMgr::Instance().getLine(row->SceneId, "Scene01")))
            out.push_back(std::move(*scene));
    }
    return out;
}

eng::Task<void> BuildingMgr::Build(std::vector<Scene01Info> record, bool withRecord) {
    eng::GameObject* rootObject = FindMapRoot();
    if (!rootObject) rootObject = eng::GameObject::Create(std::string(BUILDROOT));
    BuildRoot = rootObject->transform();
    _tree = CollectTreeNode(allList);
    _allNodes.clear();
    // Handles one depth per frame from the top. The first depth without nodes ends the loop, so
    // depths must follow on without a gap.
    for (int dp = 1;; ++dp) {
        const auto nodes = _tree.GetByDeep(dp);
        if (nodes.empty()) break;
        for (const auto& node : nodes) {
            // Joins the prefab names from the top row down: "C" below "B" below "A" becomes
            // "A/B/C". The tree's root has no DataValue and adds nothing.
            std::string path = node->DataValue->Prefab.value_or("");
            for (auto a = node->parent(); a && a->DataValue; a = a->parent())
                path = a->DataValue->Prefab.value_or("") + "/" + path;
            node->Path = path;
            eng::Transform* obj = GetNodeTrans(*node);
            if (!obj) {
                eng::Log::Error(path + "  not found");
                continue;
            }
            auto* view = obj->gameObject()->AddComponent<BuildingNodeView>();
            view->Node = node;
            _allNodes.emplace_back(view);
            const Scene01Info& data = *node->DataValue;
            if (withRecord) {
                // The record overrides the table: a finished building shows the model it was
                // recorded with.
                auto entry = std::find_if(record.begin(), record.end(),
                                          [&data](const Scene01Info& r) { return r.Id == data.Id; });
                if (entry != record.end()) {
                    StartReplace(obj, entry->ResName.value_or(""));
                    continue;
                }
            }
            // Unrecorded nodes follow the table: under a parent of level 0 the old model is
            // cleared; elsewhere a level above 0 gets its model and any other node stays as the
            // scene has it.
            const auto parent = node->parent();
            if (!parent || !parent->DataValue || parent->DataValue->Lv != 0) {
                if (data.Lv > 0) StartReplace(obj, data.ResName.value_or(""));
            } else {
                ClearOld(obj, data.ResName.value_or(""));
            }
        }
        co_await eng::NextFrame{};
    }
}

// Detached, so Build does not wait for the asset, and a model may appear after Build has ended.
void BuildingMgr::StartReplace(eng::Transform* node, const std::string& key) {
    eng::StartDetached(ReplaceLocalLvWithLvInName(node, key));
}

void BuildingMgr::ClearOld(eng::Transform* node, const std::string& nameWithLv) {
    glm::vec3 unused;
    ClearOld(node, nameWithLv, unused);
}

// Removes the children whose names contain the stem, whatever their level, and reports the local
// position of the last one. With no match localPos stays zero, which puts a new model at the
// node's origin.
void BuildingMgr::ClearOld(eng::Transform* node, const std::string& nameWithLv, glm::vec3& localPos) {
    localPos = glm::vec3(0.f);
    if (!node || nameWithLv.empty()) return;
    const std::string stem = StemOf(nameWithLv);
    for (int i = 0; i < node->childCount(); ++i) {
        eng::Transform* child = node->GetChild(i);
        eng::GameObject* go = child->gameObject();
        if (go->IsDestroyPending() || go->name().find(stem) == std::string::npos) continue;
        localPos = child->localPosition;
        // Tourists standing in the model's lines or inside its facilities step out first, so
        // that they are not destroyed with it.
        std::vector<Facility*> facilities;
        go->GetComponentsInChildren(facilities, true);
        for (Facility* f : facilities) f->ReleaseTourists();
        eng::Destroy(go);
    }
}

eng::Task<void> BuildingMgr::ReplaceLocalLvWithLvInName(eng::Transform* node, std::string nameWithLv,
                                                        std::function<void()> onLoadedCallBack) {
    // No node, or a node without a model name: there is nothing to show.
    if (!node || nameWithLv.empty()) {
        if (onLoadedCallBack) onLoadedCallBack();
        co_return;
    }
    // When the wanted level already stands here it is kept, not destroyed and loaded again.
    for (int i = 0; i < node->childCount(); ++i) {
        eng::GameObject* go = node->GetChild(i)->gameObject();
        if (!go->IsDestroyPending() && go->name() == nameWithLv) {
            if (onLoadedCallBack) onLoadedCallBack();
            co_return;
        }
    }
    glm::vec3 localPos;
    ClearOld(node, nameWithLv, localPos);
    // The node can be destroyed during the load, so only this handle is used after the wait; the
    // raw pointer could dangle.
    const eng::Handle<eng::Transform> nodeHandle(node);
    const std::string stem = StemOf(nameWithLv);
    // The newest request for a node and stem holds their only entry. If request 7 for "Hut_01" is
    // still loading when request 8 asks for "Hut_02", entry 7 is dropped here, so request 7 later
    // finds nothing and places no model. Other stems on the same node keep their entries.
    const std::uint64_t serial = ++_serial;
    std::erase_if(_pending,
                  [&](const PendingModel& p) { return !p.node || (p.node == nodeHandle && p.stem == stem); });
    _pending.push_back({nodeHandle, stem, serial});

    eng::AssetLoader& loader = eng::Engine::Get().assets();
    const auto op = co_await loader.LoadAsset<eng::PrefabAsset>(nameWithLv);
    auto mine = std::find_if(_pending.begin(), _pending.end(),
                             [&](const PendingModel& p) { return p.serial == serial; });
    const bool latest = mine != _pending.end();
    if (latest) _pending.erase(mine);
    // A model asked for again meanwhile (or whose node is gone) is not made at all, so that
    // nothing of it starts.
    eng::Transform* target = nodeHandle.Get();
    if (latest && target && op.Succeeded()) {
        if (eng::GameObject* instance =
                loader.InstantiateNow(*op.Result(), nullptr, target->gameObject()->scene())) {
            instance->transform()->SetParent(target, false);
            instance->transform()->localPosition = localPos;
        }
    }
    // Also runs when the load failed or a newer request took over, so it marks the end of this
    // request, not a visible model.
    if (onLoadedCallBack) onLoadedCallBack();
}

// Emptying _pending leaves no load under way with a claim to place its model.
void BuildingMgr::Dispose() {
    _allNodes.clear();
    _pending.clear();
    Singleton<BuildingMgr>::Dispose();
}

}  // namespace game
