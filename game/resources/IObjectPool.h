#pragma once

namespace game {

// Anything a pool hands out; told when it leaves the pool.
class IObjectPool {
public:
    virtual ~IObjectPool() = default;
    virtual void OnSpawn() = 0;
};

}  // namespace game
