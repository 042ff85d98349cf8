#include "game/util/DragTriggerListener.h"

#include "engine/assets/ComponentRegistry.h"

namespace game {

ENG_REGISTER_COMPONENT(DragTriggerListener);

namespace {
// A copy of the callback runs, so one that replaces or clears itself stays valid during the call.
void Run(const DragTriggerListener::Callback& cb, eng::PointerEventData& e) {
    if (!cb) return;
    auto call = cb;
    call(e);
}
}  // namespace

void DragTriggerListener::OnBeginDrag(eng::PointerEventData& e) {
    Run(onBenginDrag, e);
}
void DragTriggerListener::OnDrag(eng::PointerEventData& e) {
    Run(onDrag, e);
}
void DragTriggerListener::OnEndDrag(eng::PointerEventData& e) {
    Run(onEndDrag, e);
}
void DragTriggerListener::OnDrop(eng::PointerEventData& e) {
    Run(onDrop, e);
}

}  // namespace game
