#pragma once
#include <memory>
#include <vector>

namespace game {

class BuffEntity;
class SkillEntity;

// Something that carries both lists. Declared for containers of skills and buffs; no unit
// implements it.
class IBuffContainer {
public:
    virtual ~IBuffContainer() = default;
    virtual std::vector<std::shared_ptr<SkillEntity>>& SkillEntities() = 0;
    virtual void SetSkillEntities(std::vector<std::shared_ptr<SkillEntity>> skills) = 0;
    virtual std::vector<std::shared_ptr<BuffEntity>>& BuffEntities() = 0;
    virtual void SetBuffEntities(std::vector<std::shared_ptr<BuffEntity>> buffs) = 0;
};

}  // namespace game
