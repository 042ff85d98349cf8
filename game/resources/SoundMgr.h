#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/assets/Asset.h"
#include "game/framework/SingletonComponent.h"

namespace game {

// Music and sound effects by clip name.
class SoundMgr : public SingletonComponent<SoundMgr> {
    ENG_COMPONENT(SoundMgr)
public:
    void Init() override;
    void Dispose() override;
    std::size_t ClipCount() const { return audioPool.size(); }

private:
    std::unordered_map<std::string, std::shared_ptr<eng::Asset>> audioPool;
};

}  // namespace game
