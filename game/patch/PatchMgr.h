#pragma once
#include <string>

#include "game/framework/SingletonComponent.h"

namespace game {

enum class EPatchMode { None, Checking, Downloading, PatchOver };

// Copies packaged assets, asks the patch server for the version and downloads patch files.
class PatchMgr : public SingletonComponent<PatchMgr> {
    ENG_COMPONENT(PatchMgr)
public:
    void Init() override;
    void CheckAndriodRleaseMode();
    EPatchMode patchMode = EPatchMode::None;
    const std::string& zoneType() const { return m_strZoneType; }

private:
    std::string m_strZoneType = "0";
};

}  // namespace game
