#pragma once
#include <optional>

#include "engine/core/Object.h"
#include "game/config/Building01Info.h"
#include "game/framework/MonoBase.h"
#include "game/resort/IStatisticable.h"

namespace eng {
template <class T>
class Fields;
template <class T>
class Task;
}  // namespace eng

namespace game {

class Tourist;

// A lounger on the beach: one user at a time, no line, earns through its statistics.
class SunshineSeat : public MonoBase, public IStatisticable {
    ENG_COMPONENT(SunshineSeat)
public:
    eng::Handle<Tourist> CurrentUser;
    float UseTime = 20.f;
    std::optional<Building01Info> _configInfo;
    int InCome = 0;
    int Usage = 0;

    static void Reflect(eng::Fields<SunshineSeat>& f);

    // Registers t with the seat's building and makes him its user.
    void SetTourist(Tourist& t);
    const std::optional<Building01Info>& GetInfo() const { return _configInfo; }

    int TotalInCome() const override { return InCome; }
    void SetTotalInCome(int value) override { InCome = value; }
    int TouristUsage() const override { return Usage; }
    void SetTouristUsage(int value) override { Usage = value; }

    void Start() override;
    void OnDestroy() override;

private:
    eng::Task<void> StartWhenPlaced();
};

}  // namespace game
