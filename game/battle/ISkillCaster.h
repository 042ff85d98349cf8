#pragma once
#include <memory>
#include <vector>

namespace eng {
class GameObject;
}

namespace game {

class SkillEntity;

// A unit that owns skills and casts them.
class ISkillCaster {
public:
    virtual ~ISkillCaster() = default;
    virtual std::vector<std::shared_ptr<SkillEntity>>& SkillEntities() = 0;
    virtual eng::GameObject* SelfThis() const = 0;
    virtual void UpdatePassiveSkills(float deltaTime) = 0;
};

}  // namespace game
