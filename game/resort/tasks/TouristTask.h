#pragma once
#include "engine/ai/BtRegistry.h"
#include "engine/core/Object.h"

namespace game {

class Tourist;

// Base of the tourists' leaf tasks: the tourist is the Tourist on the tree's own object.
class TouristTask : public eng::BtTask {
public:
    // Sleeps while a use that began at `mark` lasts `useTime`, or until `place` goes away.
    void SleepUntilUsed(double mark, double useTime, const eng::Object* place) {
        SleepUntil(mark + useTime);
        WakeIfGone(place);
    }

protected:
    Tourist* tourist();
    // Game time in seconds.
    static double Now();
};

// The component of type C on the object a shared object variable holds; nullptr if none.
template <class C>
C* ComponentOn(const eng::ObjectRef& obj) {
    eng::GameObject* go = obj.Get();
    return go ? go->GetComponent<C>() : nullptr;
}

}  // namespace game
