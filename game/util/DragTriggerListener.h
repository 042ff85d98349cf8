/*
 * Implements the four drag interfaces and passes each event to the callback of the same kind; an
 * event whose callback is empty is dropped.
 */
#pragma once
#include <functional>

#include "engine/ui/PointerEvents.h"
#include "game/framework/UIMonoBase.h"

namespace game {

// Hands the drag events of its UI element to callbacks.
class DragTriggerListener : public UIMonoBase,
                            public eng::IBeginDragHandler,
                            public eng::IDragHandler,
                            public eng::IEndDragHandler,
                            public eng::IDropHandler {
    ENG_COMPONENT(DragTriggerListener)
public:
    using Callback = std::function<void(eng::PointerEventData&)>;
    // Callbacks receive the event by reference, so whatever they change in it is visible to the
    // code that sent it.
    Callback onBenginDrag;
    Callback onDrag;
    Callback onEndDrag;
    Callback onDrop;

    void OnBeginDrag(eng::PointerEventData& e) override;
    void OnDrag(eng::PointerEventData& e) override;
    void OnEndDrag(eng::PointerEventData& e) override;
    void OnDrop(eng::PointerEventData& e) override;
};

}  // namespace game
