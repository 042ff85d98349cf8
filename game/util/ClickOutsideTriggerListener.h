#pragma once
#include <functional>

#include "engine/ui/PointerEvents.h"
#include "game/framework/UIMonoBase.h"

namespace game {

// Calls back when the primary button is pressed while the pointer is not over the element (a
// popup closing on a click beside it). After a press and release over the element the next
// press counts as outside until the pointer enters again.
class ClickOutsideTriggerListener : public UIMonoBase,
                                    public eng::IPointerEnterHandler,
                                    public eng::IPointerExitHandler {
    ENG_COMPONENT(ClickOutsideTriggerListener)
public:
    // Stores the callback and forgets whether the pointer is over the element.
    void SetOnClickOutside(std::function<void()> callback);
    bool pointerInside() const { return _enter; }

    void OnPointerEnter(eng::PointerEventData& e) override;
    void OnPointerExit(eng::PointerEventData& e) override;
    void Update() override;

private:
    bool _enter = false;
    std::function<void()> _onClickOutside;
};

}  // namespace game
