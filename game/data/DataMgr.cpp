#include "game/data/DataMgr.h"

namespace game {

void DataMgr::Init() { SingletonComponent<DataMgr>::Init(); }

}  // namespace game
