#include "game/resources/SoundMgr.h"

namespace game {

void SoundMgr::Init() {
    audioPool.clear();
    SingletonComponent<SoundMgr>::Init();
}

void SoundMgr::Dispose() {
    audioPool.clear();
    SingletonComponent<SoundMgr>::Dispose();
}

}  // namespace game
