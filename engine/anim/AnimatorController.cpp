/*
 * Turns the JSON text of a state machine asset into an immutable-by-interface controller that
 * refers to states and triggers by index. The asset loader reads the file and hands its text to
 * Parse, which passes the parsed root to FromJson. States are collected first and transitions
 * second, and each transition fills the trigger summary of its state. The behaviour registry
 * shared by the program decides which behaviour names are kept, so behaviours must be registered
 * before a controller naming them is loaded.
 */
#include "engine/anim/AnimatorController.h"

#include <fstream>
#include <sstream>

#include "engine/anim/StateMachineBehaviour.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Log.h"

namespace eng {

// Built on the first call, so registrations that run as static initializers in other source files
// can use it whatever order those files initialize in.
StateBehaviourRegistry& StateBehaviourRegistry::Get() {
    static StateBehaviourRegistry r;
    return r;
}

// Leaves size, align and place at their defaults, so a type added this way can be created only
// through its factory.
void StateBehaviourRegistry::Add(std::string name, Factory factory, std::string_view origin, bool updates) {
    Type type;
    type.make = std::move(factory);
    type.updates = updates;
    types_.Add(std::move(name), std::move(type), origin);
}

void StateBehaviourRegistry::Add(std::string name, Type type, std::string_view origin) {
    types_.Add(std::move(name), std::move(type), origin);
}

const StateBehaviourRegistry::Type* StateBehaviourRegistry::Find(std::string_view name) const {
    return types_.Find(name);
}

bool StateBehaviourRegistry::Has(std::string_view name) const {
    return types_.Contains(name);
}

std::unique_ptr<StateMachineBehaviour> StateBehaviourRegistry::Create(std::string_view name) const {
    const Type* t = types_.Find(name);
    // A type may be registered with an empty factory; calling that would throw, so it gives
    // nullptr just like an unknown name.
    return t && t->make ? t->make() : nullptr;
}

// The result is the position in the list, which is also what Transition::to holds; -1 when no
// state matches.
int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindTrigger(std::string_view name) const {
    for (std::size_t i = 0; i < triggers_.size(); ++i)
        if (triggers_[i] == name) return static_cast<int>(i);
    return -1;
}

// Puts the source in front of a syntax error here, since FromJson adds it to its own messages.
std::shared_ptr<AnimatorController> AnimatorController::Parse(const std::string& text,
                                                              const std::string& source, std::string& error) {
    JsonAsset doc;
    if (!doc.Parse(text, error)) {
        error = source + ": " + error;
        return nullptr;
    }
    return FromJson(doc.root(), source, error);
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const JsonRef& root,
                                                                 const std::string& source,
                                                                 std::string& error) {
    const JsonRef states = root.Get("states");
    if (!states.IsArray() || states.Size() == 0) {
        error = source + ": a controller needs a non-empty \"states\" list";
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    c->states_.reserve(states.Size());
    for (std::size_t i = 0; i < states.Size(); ++i) {
        const JsonRef s = states.At(i);
        const std::string name = s.Get("name").String();
        if (name.empty()) {
            error = source + ": state " + std::to_string(i) + " has no name";
            return nullptr;
        }
        // The controller holds only the states read so far, so this finds an earlier one of the
        // same name. Names must be unique because transitions and the entry are resolved by name.
        if (c->FindState(name) >= 0) {
            error = source + ": duplicate state \"" + name + "\"";
            return nullptr;
        }
        State st;
        st.name = name;
        const JsonRef behaviours = s.Get("behaviours");
        for (std::size_t b = 0; b < behaviours.Size(); ++b) {
            const std::string type = behaviours.At(b).String();
            if (!StateBehaviourRegistry::Get().Has(type)) {
                Log::Error("[Animator] " + source + ": state \"" + name +
                           "\" names the unknown behaviour \"" + type + "\"; it is left out");
                continue;
            }
            st.behaviours.push_back(type);
        }
        c->states_.push_back(std::move(st));
    }
    // Transitions may point at states declared later, so they are read in a second pass.
    for (std::size_t i = 0; i < states.Size(); ++i) {
        const JsonRef list = states.At(i).Get("transitions");
        // The first pass added exactly one state per list element or gave up, so index i means the
        // same state in both.
        State& st = c->states_[i];
        for (std::size_t t = 0; t < list.Size(); ++t) {
            const JsonRef tr = list.At(t);
            const std::string trigger = tr.Get("trigger").String();
            const std::string to = tr.Get("to").String();
            if (trigger.empty()) {
                error = source + ": a transition of \"" + st.name + "\" has no trigger";
                return nullptr;
            }
            const int target = c->FindState(to);
            if (target < 0) {
                error = source + ": transition \"" + trigger + "\" of \"" + st.name +
                        "\" leads to the unknown state \"" + to + "\"";
                return nullptr;
            }
            // Triggers have no list of their own in the asset: each gets the next index when a
            // transition first names it. Transitions on "login", "leave", "login" give 0, 1, 0.
            int ti = c->FindTrigger(trigger);
            if (ti < 0) {
                ti = static_cast<int>(c->triggers_.size());
                c->triggers_.push_back(trigger);
            }
            st.transitions.push_back({ti, target});
            // A shift by 64 or more is undefined, so only the first 64 triggers get a bit: trigger
            // 3 sets 0x8, trigger 70 just raises laterTriggers.
            if (ti < 64)
                st.triggerMask |= std::uint64_t{1} << ti;
            else
                st.laterTriggers = true;
        }
    }
    // Without the key, entry_ stays 0, which is valid because an empty state list was refused
    // above.
    if (root.Has("entry")) {
        const std::string entry = root.Get("entry").String();
        c->entry_ = c->FindState(entry);
        if (c->entry_ < 0) {
            error = source + ": the entry state \"" + entry + "\" does not exist";
            return nullptr;
        }
    }
    return c;
}

namespace {

std::shared_ptr<Asset> LoadController(const CatalogueEntry& e, std::string& error) {
    std::string text;
    if (!AssetLoader::ReadText(e.path, text, error)) return nullptr;
    return AnimatorController::Parse(text, e.path, error);
}

// Initializing this constant registers the loader for the kind "anim"; its value is not read here.
[[maybe_unused]] const bool g_kindRegistered =
    AssetLoader::AddModuleKind("anim", LoadController, ENG_REGISTRATION_ORIGIN);

}  // namespace

}  // namespace eng
