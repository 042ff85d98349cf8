#include "game/ui/UIMgr.h"

#include "game/framework/ECoreEventType.h"
#include "game/framework/EventMgr.h"

namespace game {

void UIMgr::Init() {
    m_iDepth = 0;
    EventMgr::AddEventListener<UIData>(ECoreEventType::EID_UI_LoadFail,
                                       EventMgr::CoreEventDelegate<UIData>(this, &UIMgr::OnUILoadFail));
    EventMgr::AddEventListener<UIData>(ECoreEventType::EID_UI_LoadSuccess,
                                       EventMgr::CoreEventDelegate<UIData>(this, &UIMgr::OnLoadSuccess));
    EventMgr::AddEventListener<int>(ECoreEventType::EID_Waiting,
                                    EventMgr::CoreEventDelegate<int>(this, &UIMgr::OnUIWaitingState));
    m_OpenList.clear();
}

void UIMgr::Dispose() {
    EventMgr::RemoveEventListener<UIData>(ECoreEventType::EID_UI_LoadFail,
                                          EventMgr::CoreEventDelegate<UIData>(this, &UIMgr::OnUILoadFail));
    EventMgr::RemoveEventListener<UIData>(ECoreEventType::EID_UI_LoadSuccess,
                                          EventMgr::CoreEventDelegate<UIData>(this, &UIMgr::OnLoadSuccess));
    EventMgr::RemoveEventListener<int>(ECoreEventType::EID_Waiting,
                                       EventMgr::CoreEventDelegate<int>(this, &UIMgr::OnUIWaitingState));
    SingletonComponent<UIMgr>::Dispose();
}

void UIMgr::OnUILoadFail(const CoreEvent<UIData>&) {}
void UIMgr::OnLoadSuccess(const CoreEvent<UIData>&) {}
void UIMgr::OnUIWaitingState(const CoreEvent<int>&) {}

}  // namespace game
