#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Timeline.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineFixture.h"

namespace {

// Notes every signal it is sent.
class TimelineProbe : public eng::Component, public eng::ITimelineReceiver {
    ENG_COMPONENT(TimelineProbe)
public:
    std::vector<std::string> got;
    void OnTimelineSignal(std::string_view name, int arg) override {
        got.push_back(std::string(name) + ":" + std::to_string(arg));
    }
};

class TimelineTest : public testing_support::EngineTest {
protected:
    // A boat-like timeline: in over 2 s, a signal and a hold at 2, out over 1 s.
    eng::GameObject* Make(bool playOnAwake = true) {
        const std::string text = R"({"name": "Rig", "components": [{"type": "Timeline", "playOnAwake": )" +
                                 std::string(playOnAwake ? "true" : "false") + R"(,
            "tracks": [{"target": "Hull", "keys": [
                {"t": 0, "position": [10, 0, 0], "euler": [0, 0, 0]},
                {"t": 2, "position": [0, 0, 0]},
                {"t": 3, "position": [0, 0, 10], "euler": [0, 180, 0]}]}],
            "signals": [{"t": 0, "name": "Start", "arg": 0}, {"t": 2, "name": "Arrived", "arg": 5}],
            "holds": [2]}],
            "children": [{"name": "Hull"}]})";
        eng::PrefabAsset prefab;
        std::string error;
        EXPECT_TRUE(prefab.Parse(text, error)) << error;
        eng::GameObject* go = engine().assets().InstantiateNow(prefab, nullptr, nullptr);
        probe_ = go->transform()->Find("Hull")->gameObject()->AddComponent<TimelineProbe>();
        timeline_ = go->GetComponent<eng::Timeline>();
        timeline_->AddStoppedListener([this] { ++stops_; });
        return go;
    }
    eng::Transform* hull() { return timeline_->transform()->Find("Hull"); }

    eng::Timeline* timeline_ = nullptr;
    TimelineProbe* probe_ = nullptr;
    int stops_ = 0;
};

TEST_F(TimelineTest, MovesItsTargetSendsSignalsOnceAndWaitsAtAHold) {
    Make();
    Frames(1);  // starts: the first key applies
    EXPECT_EQ(timeline_->state(), eng::Timeline::State::Playing);
    EXPECT_NEAR(hull()->localPosition.x, 10.f - 10.f / 60.f, 1e-3f);  // 1/30 s of the 2 s way in
    EXPECT_EQ(probe_->got, std::vector<std::string>{"Start:0"});

    engine().RunSeconds(3.0);
    // Held at the jetty: the signal came once, nothing moves on without a play order.
    EXPECT_EQ(timeline_->state(), eng::Timeline::State::Held);
    EXPECT_FLOAT_EQ(timeline_->time(), 2.f);
    EXPECT_NEAR(hull()->localPosition.x, 0.f, 1e-4f);
    EXPECT_EQ(probe_->got, (std::vector<std::string>{"Start:0", "Arrived:5"}));
    EXPECT_EQ(stops_, 0);

    timeline_->Play();
    engine().RunSeconds(0.5);
    EXPECT_NEAR(hull()->localPosition.z, 5.f, 0.4f);
    // The turn is keyed at 0 and 3 only: it runs across the hold.
    EXPECT_NEAR(hull()->localEulerAngles().y, 150.f, 8.f);
    engine().RunSeconds(1.0);
    EXPECT_EQ(timeline_->state(), eng::Timeline::State::Stopped);
    EXPECT_NEAR(hull()->localPosition.z, 10.f, 1e-4f);
    EXPECT_EQ(stops_, 1);
    EXPECT_EQ(probe_->got.size(), 2u);
}

TEST_F(TimelineTest, APlayOrderBeforeTheHoldLetsItPassAndStopEndsAtOnce) {
    Make();
    Frames(2);
    timeline_->Play();  // the order comes while it is still on its way in
    engine().RunSeconds(3.5);
    EXPECT_EQ(timeline_->state(), eng::Timeline::State::Stopped);
    EXPECT_EQ(stops_, 1);

    // Played again from the start, then stopped by hand: its listeners hear it once.
    timeline_->Play();
    Frames(1);
    timeline_->Stop();
    timeline_->Stop();
    EXPECT_EQ(stops_, 2);
    EXPECT_EQ(timeline_->state(), eng::Timeline::State::Stopped);
}

TEST_F(TimelineTest, WithoutPlayOnAwakeNothingMoves) {
    Make(false);
    engine().RunSeconds(1.0);
    EXPECT_EQ(timeline_->state(), eng::Timeline::State::Stopped);
    EXPECT_FLOAT_EQ(hull()->localPosition.x, 0.f);
    EXPECT_TRUE(probe_->got.empty());
    EXPECT_FLOAT_EQ(timeline_->length(), 3.f);
}

}  // namespace
