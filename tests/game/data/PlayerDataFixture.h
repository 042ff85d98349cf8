#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/storage/Prefs.h"
#include "game/config/ConfigMgr.h"
#include "game/data/DataMgr.h"
#include "game/framework/CoreEvent.h"
#include "game/framework/EventMgr.h"
#include "tests/support/EngineFixture.h"

namespace player_data_test {

// An engine on the small design tables of tests/fixtures/player_data, loaded.
class PlayerDataTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Restart();
    }
    // A new engine (and process state) on the same data folder: what the next start of the game sees.
    void Restart() {
        StartEngine(Fixtures() + "/player_data");
        game::ConfigMgr::Instance().Init();
        for (int i = 0; i < 60 && !game::ConfigMgr::InitFinished(); ++i) Frames(1);
        ASSERT_TRUE(game::ConfigMgr::InitFinished());
    }
    game::DataMgr& data() { return game::DataMgr::Instance(); }
    eng::Prefs& prefs() { return engine().prefs(); }

    // Records every announcement of the given ids with payload T, as (id, payload).
    template <class T>
    struct Recorder {
        std::vector<std::pair<int, T>> seen;
        std::vector<int> ids_;
        explicit Recorder(std::initializer_list<int> ids) : ids_(ids) {
            for (int id : ids)
                game::EventMgr::AddEventListener<T>(
                    id, game::EventMgr::CoreEventDelegate<T>(this, [this](const game::CoreEvent<T>& e) {
                        seen.emplace_back(e.EventType(), e.Data());
                    }));
        }
        ~Recorder() {
            for (int id : ids_)
                game::EventMgr::RemoveEventListener<T>(id,
                                                       game::EventMgr::CoreEventDelegate<T>(this, nullptr));
        }
        Recorder(const Recorder&) = delete;
        Recorder& operator=(const Recorder&) = delete;
    };
};

}  // namespace player_data_test
