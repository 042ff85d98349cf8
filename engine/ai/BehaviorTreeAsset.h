#pragma once
// A behaviour tree asset (assets/bt/*.json, kind "bt"):
//   { "variables": [ { "name": "target", "type": "transform" },
//                    { "name": "speed", "type": "float", "value": 2.5 } ],
//     "restartWhenComplete": false,
//     "root": { "type": "Repeater", "repeatForever": true, "children": [
//               { "type": "Sequence", "children": [
//                   { "type": "FindIdleBar", "Bar": "bar", "target": "target" }, … ] } ] } }
// Node keys other than "type", "name" (a label for logs), "children"/"child" and "comment" set
// the node's fields. A shared field takes the name of a tree variable of its type, or (float
// fields) a number, which becomes the task's private value. Everything is checked at load.
#include <memory>
#include <string>
#include <vector>

#include "engine/ai/SharedVariable.h"
#include "engine/assets/Asset.h"

namespace eng {

struct BtNodeType;
struct BtFieldDesc;

class BehaviorTreeAsset : public JsonAsset {
public:
    struct VariableDecl {
        std::string name;
        VarType type = VarType::Float;
        float initial = 0.f;  // float variables only
    };
    struct FieldInit {
        const BtFieldDesc* field;
        JsonRef value;  // into this asset's document
    };
    struct NodeDesc {
        const BtNodeType* type = nullptr;
        std::string label;
        std::vector<FieldInit> fields;
        std::vector<NodeDesc> children;
    };

    // nullptr with a reason when the text is not a valid tree.
    static std::shared_ptr<BehaviorTreeAsset> Parse(const std::string& text, const std::string& source,
                                                    std::string& error);

    const std::vector<VariableDecl>& variables() const { return variables_; }
    const NodeDesc& root() const { return root_; }
    bool restartWhenComplete() const { return restartWhenComplete_; }
    const std::string& source() const { return source_; }

private:
    bool Read(std::string& error);
    bool ReadNode(const JsonRef& node, NodeDesc& out, const std::string& where, int depth,
                  std::string& error);
    const VariableDecl* FindVariable(const std::string& name) const;

    std::string source_;
    std::vector<VariableDecl> variables_;
    NodeDesc root_;
    bool restartWhenComplete_ = false;
};

}  // namespace eng
