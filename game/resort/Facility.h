#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "game/config/Building01Info.h"
#include "game/framework/MonoBase.h"
#include "game/resort/IStatisticable.h"

namespace eng {
template <class T>
class Fields;
}

namespace game {

class Tourist;
class FacilityQueue;

// A place where tourists spend time and money: owns the line in front of it, admits the head of
// the line at its interval, keeps the tourists inside and its income statistics.
class Facility : public MonoBase, public IStatisticable {
    ENG_COMPONENT(Facility)
public:
    using TouristHandler = std::function<void(Tourist&)>;

    // Announced and not yet admitted (only the check-in desk fills it).
    std::deque<eng::Handle<Tourist>> tourists_in_queue;
    // Inside, in order of entry.
    std::deque<eng::Handle<Tourist>> contained_tourist;
    int MaxQueue = 5;
    int MaxContain = 5;
    float QueueSpace = 1.5f;
    float CheckInterval = 3.f;
    float UseTime = 0.f;
    int TotalIncome = 0;
    int TotalUsage = 0;
    std::vector<TouristHandler> OnExitQueue;
    eng::Handle<FacilityQueue> facilityQueue;
    std::vector<TouristHandler> OnCheckInHandler;
    float checkTimer = 0.f;

    static void Reflect(eng::Fields<Facility>& f);

    int TotalInCome() const override { return TotalIncome; }
    void SetTotalInCome(int value) override { TotalIncome = value; }
    int TouristUsage() const override { return TotalUsage; }
    void SetTouristUsage(int value) override { TotalUsage = value; }

    virtual bool CheckFull();
    virtual void EnqueueTourist(Tourist& t);
    virtual void EnterFacility(Tourist& t);
    // t pays for this facility and is no longer inside.
    virtual void FinishToExit(Tourist& t);

    bool IsInside(const Tourist& t) const;
    int ContainedCount() const { return static_cast<int>(contained_tourist.size()); }
    // Sends every tourist standing in the line or inside out of the facility's objects (kept at
    // their world placement), before the facility's model is taken away.
    void ReleaseTourists();

    // The "Building01" row of the map node whose model this object sits in: the node is on the
    // grandparent (the view of this model's level when the object carries several), the row the
    // first whose SceneId is the node's id. Nothing (logged) when there is no node or no row.
    static std::optional<Building01Info> FindConfigInfo(const eng::Component& self);
    // This place's own row, once LoadConfigInfo has found it.
    std::optional<Building01Info> _configInfo;
    const std::optional<Building01Info>& GetInfo() const { return _configInfo; }
    // Looks the row up (FindConfigInfo) and keeps it; false when there is none.
    bool LoadConfigInfo() {
        _configInfo = FindConfigInfo(*this);
        return _configInfo.has_value();
    }
    // The grandparent carries a map node view.
    static bool HasNodeView(const eng::Component& self);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

protected:
    // The start step every kind ends its own start with: the line gets its places.
    void BaseStart();
    // The per-frame admission of the head of the line.
    void BaseUpdate();
    // Creation without registration or queue (the check-in desk).
    void SkipBaseAwake() { skipBaseAwake_ = true; }

private:
    bool skipBaseAwake_ = false;
};

}  // namespace game
