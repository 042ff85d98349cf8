#pragma once
#include <string>
#include <string_view>

#include "game/config/SkillInfo.h"

namespace game {

// One skill a unit holds: its row and its cooldown.
class SkillEntity {
public:
    static constexpr std::string_view TABLE_NAME = "Skill";

    // The row is looked up in "Skill"; a missing row is logged and leaves HasConfig() false.
    explicit SkillEntity(int id);
    explicit SkillEntity(const std::string& id);
    explicit SkillEntity(SkillInfo info);

    SkillInfo ConfigInfo;
    bool isActiveFx = false;

    float ColdDown() const { return _coldDown; }
    void SetColdDown(float seconds) { _coldDown = seconds; }
    // Cooldown from SkillCD (milliseconds).
    void ResetCD();
    // The same, with `min` seconds for a skill whose SkillCD is 0.
    void ResetCD(float min);
    bool HasConfig() const { return found_; }

private:
    float _coldDown = 0.f;
    bool found_ = true;
};

}  // namespace game
