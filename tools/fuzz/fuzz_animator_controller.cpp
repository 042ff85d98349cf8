// Fuzz target of the animator controller reader: any text is refused with a reason or gives a
// controller whose entry, transitions and triggers all point at states and triggers it has, and
// whose names find their first state.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/anim/AnimatorController.h"
#include "tools/fuzz/support/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::QuietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto c = eng::AnimatorController::Parse(text, "FuzzController", error);
    if (!c) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    const int states = static_cast<int>(c->states().size());
    const int triggers = static_cast<int>(c->triggers().size());
    FUZZ_CHECK(states > 0);
    FUZZ_CHECK(c->entryState() >= 0 && c->entryState() < states);
    for (int i = 0; i < states; ++i) {
        const auto& s = c->states()[i];
        const int found = c->FindState(s.name);
        FUZZ_CHECK(found >= 0 && found <= i);
        for (const auto& t : s.transitions) {
            FUZZ_CHECK(t.to >= 0 && t.to < states);
            FUZZ_CHECK(t.trigger >= 0 && t.trigger < triggers);
        }
    }
    for (int i = 0; i < triggers; ++i) FUZZ_CHECK(c->FindTrigger(c->triggers()[i]) == i);
    return 0;
}
