#pragma once
// A state machine asset (assets/anim/*.json, kind "anim"):
//   { "entry": "Login",
//     "states": [ { "name": "Login", "behaviours": ["ProgressLogin"],
//                   "transitions": [ { "trigger": "login", "to": "Preparation" } ] }, … ] }
// "entry" defaults to the first state. Animators share one controller and keep their own
// current state, triggers and behaviour instances.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace eng {

class AnimatorController : public Asset {
public:
    struct Transition {
        int trigger;  // index into triggers()
        int to;       // state index
    };
    struct State {
        std::string name;
        std::vector<std::string> behaviours;  // registered behaviour type names
        std::vector<Transition> transitions;  // checked in this order
        // Bit t for every trigger t < 64 that a transition here takes, and whether one takes a
        // later trigger: a frame sees "nothing to take" in one test.
        std::uint64_t triggerMask = 0;
        bool laterTriggers = false;
    };

    // Builds a controller from JSON text; nullptr with a reason when it is malformed. Behaviour
    // names that are not registered are logged and left out; everything else is an error.
    static std::shared_ptr<AnimatorController> Parse(const std::string& text, const std::string& source,
                                                     std::string& error);
    static std::shared_ptr<AnimatorController> FromJson(const JsonRef& root, const std::string& source,
                                                        std::string& error);

    const std::vector<State>& states() const { return states_; }
    const std::vector<std::string>& triggers() const { return triggers_; }
    int entryState() const { return entry_; }
    int FindState(std::string_view name) const;
    int FindTrigger(std::string_view name) const;

private:
    std::vector<State> states_;
    std::vector<std::string> triggers_;
    int entry_ = 0;
};

}  // namespace eng
