#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/framework/UIMonoBase.h"

namespace eng {
class Image;
class Transform;
template <class T>
class Fields;
}  // namespace eng

namespace game {

// Coins being collected: copies of a currency icon burst out from a point, scatter, then fly to
// the icon's own place on the screen and vanish. Each burst has its own group of copies and
// removes only that group, so bursts may overlap.
class UICurrencyCollect : public UIMonoBase {
    ENG_COMPONENT(UICurrencyCollect)
public:
    int maxIcon = 10;
    int minIcon = 5;
    float range = 100.f;         // scatter radius, world units
    float timeToBoom = 0.5f;     // scatter movement, seconds
    float timeToStop = 0.3f;     // delay before the last copy scatters
    float timeToCollect = 0.6f;  // flight to the target
    // The icon copied; its position is also where the copies fly.
    eng::Handle<eng::Image> iconTemplate;
    // A running burst that refuses another; never set, so every call bursts.
    eng::RoutineId ani = 0;
    // The group of the newest burst.
    eng::Handle<eng::Transform> parentOfCurrency;

    static void Reflect(eng::Fields<UICurrencyCollect>& f);

    // A burst from this component's position towards `image` (the template when given); the
    // number of copies is drawn from minIcon (inclusive) to maxIcon (exclusive). `worldPos` is
    // not used.
    void CollectFX(const glm::vec3& worldPos, eng::Image* image = nullptr);
    // `count` copies, kept within minIcon..maxIcon, from startPos towards `to` (world).
    void BoombToCollectCurrency(int count, const glm::vec3& to);

    bool isPlaying() const { return ani != 0; }
    const glm::vec3& startPos() const { return _startPos; }
    void setStartPos(const glm::vec3& p) { _startPos = p; }

private:
    glm::vec3 _startPos{0.f};
};

}  // namespace game
