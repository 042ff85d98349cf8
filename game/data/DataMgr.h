#pragma once
#include "game/framework/SingletonComponent.h"

namespace game {

// The player's stored records and the operations on money, experience, gold and items.
class DataMgr : public SingletonComponent<DataMgr> {
    ENG_COMPONENT(DataMgr)
public:
    void Init() override;
};

}  // namespace game
