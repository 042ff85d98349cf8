#pragma once
#include <memory>
#include <vector>

namespace eng {
class GameObject;
}

namespace game {

class SkillEntity;

// A unit that skills can aim at.
class ISkillReceiver {
public:
    virtual ~ISkillReceiver() = default;
    virtual std::vector<std::shared_ptr<SkillEntity>>& SkillEntities() = 0;
    virtual eng::GameObject* SelfThis() const = 0;
};

}  // namespace game
