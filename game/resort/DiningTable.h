#pragma once
#include "engine/core/Object.h"
#include "game/framework/MonoBase.h"

namespace eng {
class Transform;
template <class T>
class Fields;
template <class T>
class Task;
}  // namespace eng

namespace game {

// A restaurant table with two seats: once the restaurant is registered it adds both to it.
class DiningTable : public MonoBase {
    ENG_COMPONENT(DiningTable)
public:
    eng::Handle<eng::Transform> Seat1;
    eng::Handle<eng::Transform> Seat2;

    static void Reflect(eng::Fields<DiningTable>& f);
    void Start() override;

private:
    eng::Task<void> Announce();
};

}  // namespace game
