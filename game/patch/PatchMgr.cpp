#include "game/patch/PatchMgr.h"

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "game/framework/CoreEvent.h"
#include "game/framework/ECoreEventType.h"
#include "game/framework/EventMgr.h"
#include "game/framework/GameMgr.h"

namespace game {

void PatchMgr::Init() {
    eng::Prefs& prefs = eng::Engine::Get().prefs();
    m_strZoneType = prefs.HasKey("zone_type") ? prefs.GetString("zone_type") : "0";
    if (GameMgr::HasInstance() && GameMgr::Instance().PatchMode) {
        CheckAndriodRleaseMode();
        return;
    }
    patchMode = EPatchMode::PatchOver;
    EventMgr::DispatchEvent(CoreEvent<int>(ECoreEventType::EID_PatchMgrOver, 1));
    Dispose();
}

void PatchMgr::CheckAndriodRleaseMode() {
    // The release copy and the download are not part of this build yet: say so instead of waiting.
    eng::Log::Error("PatchMgr: patching is switched on but not available in this build");
}

}  // namespace game
