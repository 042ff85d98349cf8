/*
 * Turns the JSON text of a behaviour tree into a checked description that trees are later built
 * from. The loader hands the file's text to Parse, which has Read take the variables, the restart
 * flag and then the root, and ReadNode descends from there. Variables have to come first, because
 * shared fields are checked against the finished list. The first error fills the message and
 * returns false through each level, and Parse then drops the half-read asset. Lesser mistakes in
 * fields are logged and skipped.
 */
#include "engine/ai/BehaviorTreeAsset.h"

#include <fstream>
#include <sstream>

#include "engine/ai/BtRegistry.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Log.h"

namespace eng {

namespace {
// Bounds the recursion of ReadNode. The root is depth 0, so a node at depth 64 is still read and
// one at 65 fails the load.
constexpr int kMaxDepth = 64;

// Keys that ReadNode handles itself or passes over silently. A task field with one of these names
// could not be set from an asset.
bool ReservedKey(const std::string& k) {
    return k == "type" || k == "name" || k == "children" || k == "child" || k == "comment";
}

// The match is exact, so "Float" is refused, and `out` is left alone on failure. The spellings are
// the ones VarTypeName gives back, so a new type needs adding in both places.
bool ParseVarType(const std::string& s, VarType& out) {
    if (s == "object")
        out = VarType::Object;
    else if (s == "transform")
        out = VarType::Transform;
    else if (s == "float")
        out = VarType::Float;
    else
        return false;
    return true;
}
}  // namespace

// `source` only labels messages here; nothing is opened under that name.
std::shared_ptr<BehaviorTreeAsset> BehaviorTreeAsset::Parse(const std::string& text,
                                                            const std::string& source, std::string& error) {
    auto a = std::make_shared<BehaviorTreeAsset>();
    a->source_ = source;
    // The qualified name is needed, since this class's own static Parse hides the inherited one.
    if (!a->JsonAsset::Parse(text, error)) {
        error = source + ": " + error;
        return nullptr;
    }
    if (!a->Read(error)) return nullptr;
    return a;
}

// The result points into variables_, so adding another variable may invalidate it. ReadNode can
// rely on it because the list is complete by then.
const BehaviorTreeAsset::VariableDecl* BehaviorTreeAsset::FindVariable(const std::string& name) const {
    for (const auto& v : variables_)
        if (v.name == name) return &v;
    return nullptr;
}

bool BehaviorTreeAsset::Read(std::string& error) {
    // Qualified for the same reason: the root() of this class returns the node description, not
    // the document.
    const JsonRef doc = JsonAsset::root();
    if (!doc.IsObject()) {
        error = source_ + ": a behaviour tree is a JSON object";
        return false;
    }
    // The list is optional, so null passes here and only a value of another shape is an error.
    const JsonRef vars = doc.Get("variables");
    if (!vars.IsNull() && !vars.IsArray()) {
        error = source_ + ": \"variables\" must be a list";
        return false;
    }
    for (std::size_t i = 0; i < vars.Size(); ++i) {
        const JsonRef v = vars.At(i);
        VariableDecl d;
        d.name = v.Get("name").String();
        if (d.name.empty()) {
            error = source_ + ": variable " + std::to_string(i) + " has no name";
            return false;
        }
        // Names must be unique across types: a float and a transform may not both be called
        // "target". The new one is not in the list yet, so it cannot match itself.
        if (FindVariable(d.name)) {
            error = source_ + ": variable \"" + d.name + "\" is declared twice";
            return false;
        }
        if (!ParseVarType(v.Get("type").String(), d.type)) {
            error = source_ + ": variable \"" + d.name + "\" has the unknown type \"" +
                    v.Get("type").String() + "\" (object, transform or float)";
            return false;
        }
        if (v.Has("value")) {
            // Object and transform variables have no literal form, so giving them a value is an
            // error rather than something to ignore. A float without one starts at 0.
            if (d.type != VarType::Float || !v.Get("value").IsNumber()) {
                error = source_ + ": only float variables take a number as their value (\"" + d.name + "\")";
                return false;
            }
            d.initial = v.Get("value").Float();
        }
        variables_.push_back(std::move(d));
    }
    restartWhenComplete_ = doc.Get("restartWhenComplete").Bool(false);
    const JsonRef root = doc.Get("root");
    if (!root.IsObject()) {
        error = source_ + ": the tree has no \"root\" node";
        return false;
    }
    return ReadNode(root, root_, "root", 0, error);
}

bool BehaviorTreeAsset::ReadNode(const JsonRef& node, NodeDesc& out, const std::string& where, int depth,
                                 std::string& error) {
    // Tested before anything is read or allocated for the node.
    if (depth > kMaxDepth) {
        error = source_ + ": the tree is nested too deep";
        return false;
    }
    if (!node.IsObject()) {
        error = source_ + ": node " + where + " is not an object";
        return false;
    }
    const std::string typeName = node.Get("type").String();
    // The type must already be registered when the asset loads; a task registered later does not
    // repair a failed load.
    out.type = BtRegistry::Get().Find(typeName);
    out.label = node.Get("name").String();
    // Gives messages a path to the node, such as "root/0/2 (Wait)" for the third child of the
    // root's first child.
    const std::string at = where + " (" + (typeName.empty() ? std::string("no type") : typeName) + ")";
    if (!out.type) {
        error = source_ + ": node " + at + " has an unknown type";
        return false;
    }
    std::vector<JsonRef> children;
    // Both spellings feed one list, "child" first. A decorator with a "child" and one entry in
    // "children" therefore counts two and is refused.
    if (node.Has("child")) children.push_back(node.Get("child"));
    const JsonRef list = node.Get("children");
    if (!list.IsNull() && !list.IsArray()) {
        error = source_ + ": \"children\" of node " + at + " must be a list";
        return false;
    }
    for (std::size_t i = 0; i < list.Size(); ++i) children.push_back(list.At(i));
    switch (out.type->kind) {
        case BtNodeKind::Leaf:
            if (!children.empty()) {
                error = source_ + ": task " + at + " cannot have children";
                return false;
            }
            break;
        case BtNodeKind::Decorator:
            if (children.size() != 1) {
                error = source_ + ": " + at + " needs exactly one child";
                return false;
            }
            break;
        case BtNodeKind::Composite:
            if (children.empty()) {
                error = source_ + ": " + at + " needs at least one child";
                return false;
            }
            break;
    }
    // Plain fields are tried on a scratch node, so a wrong shape is reported once here rather
    // than for every object that runs the tree.
    std::unique_ptr<BtNode> scratch;
    // An unknown key costs only a warning, but a shared field that cannot be bound fails the whole
    // load.
    for (const std::string& key : node.Keys()) {
        if (ReservedKey(key)) continue;
        const BtFieldDesc* f = out.type->FindField(key);
        const JsonRef value = node.Get(key);
        if (!f) {
            Log::Warning("[BehaviorTree] " + source_ + ": " + at + " has no field \"" + key +
                         "\"; it is ignored");
            continue;
        }
        if (f->shared) {
            // A string is taken as a variable name, even for a float field: "2.5" in quotes looks
            // for a variable called 2.5, while a bare 2.5 is a literal.
            if (value.IsString()) {
                const VariableDecl* v = FindVariable(value.String());
                if (!v) {
                    error = source_ + ": field \"" + key + "\" of " + at +
                            " names the undeclared variable \"" + value.String() + "\"";
                    return false;
                }
                // Types must match exactly. Naming the float "speed" in a transform field ends the
                // load with both types in the message.
                if (v->type != f->varType) {
                    error = source_ + ": field \"" + key + "\" of " + at + " is a " +
                            std::string(VarTypeName(f->varType)) + " field but \"" + v->name + "\" is a " +
                            std::string(VarTypeName(v->type)) + " variable";
                    return false;
                }
            } else if (!(f->varType == VarType::Float && value.IsNumber())) {
                error = source_ + ": field \"" + key + "\" of " + at + " takes the name of a tree variable" +
                        (f->varType == VarType::Float ? std::string(" or a number") : std::string());
                return false;
            }
        } else {
            // Made only when the first plain field turns up, then reused for the rest of this node
            // and destroyed on return.
            if (!scratch) scratch = out.type->create();
            // A rejected value is not recorded, so the field keeps the default its task gives it.
            if (!f->set(*scratch, value)) {
                Log::Warning("[BehaviorTree] " + source_ + ": field \"" + key + "\" of " + at +
                             " has the wrong shape; it is ignored");
                continue;
            }
        }
        // Only the field and its JSON value are kept; the value set on the scratch node is lost
        // with it.
        out.fields.push_back({f, value});
    }
    // Sized before descending, so that each call fills its element in place and the references
    // stay valid.
    out.children.resize(children.size());
    for (std::size_t i = 0; i < children.size(); ++i)
        if (!ReadNode(children[i], out.children[i], where + "/" + std::to_string(i), depth + 1, error))
            return false;
    return true;
}

namespace {

// The path doubles as the source name, so parse errors say which file they come from.
std::shared_ptr<Asset> LoadTree(const CatalogueEntry& e, std::string& error) {
    std::string text;
    if (!AssetLoader::ReadText(e.path, text, error)) return nullptr;
    return BehaviorTreeAsset::Parse(text, e.path, error);
}

// Initialising this constant is what registers the loader for kind "bt"; its value is not read.
[[maybe_unused]] const bool g_kindRegistered =
    AssetLoader::AddModuleKind("bt", LoadTree, ENG_REGISTRATION_ORIGIN);

}  // namespace

}  // namespace eng
