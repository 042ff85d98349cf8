#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/battle/SfxHolder.h"
#include "game/resources/ButtonSound.h"
#include "game/resources/SOUND_NAME.h"
#include "game/resources/SceneMusic.h"
#include "game/resources/SoundMgr.h"
#include "tests/game/battle/BattleTestSupport.h"

namespace {

using eng::LogLevel;
using game::SoundMgr;

class SoundMgrTest : public battle_test::BattleTest {
protected:
    static SoundMgr& mgr() { return SoundMgr::Instance(); }
    static constexpr const char* kEmitters = "PlayerAtkSoundShoter";
    // The emitter of the sound now playing.
    static game::SfxHolder* Playing() {
        auto* pool = Pool(kEmitters);
        if (!pool) return nullptr;
        for (eng::GameObject* r : eng::Engine::Get().scenes().AllRoots()) {
            std::vector<game::SfxHolder*> found;
            r->GetComponentsInChildren<game::SfxHolder>(found, false);
            for (auto* s : found)
                if (s->state() == game::SfxHolder::PLAY_STATE::playing) return s;
        }
        return nullptr;
    }
};

TEST_F(SoundMgrTest, InitMakesItsSourcesAndFillsTheClipsLabelledSound) {
    mgr().Init();
    ASSERT_TRUE(mgr().musicSource() && mgr().effectSource());
    EXPECT_TRUE(mgr().musicSource()->loop());
    EXPECT_FALSE(mgr().effectSource()->loop());
    Frames(2);
    for (auto name :
         {game::SOUND_NAME::MAIN_MENU, game::SOUND_NAME::BTN_EFFECT, game::SOUND_NAME::GAME_MUSIC,
          game::SOUND_NAME::BONUS_EFFECT, game::SOUND_NAME::MENU_SHOW, game::SOUND_NAME::MENU_OUT})
        EXPECT_TRUE(mgr().HasClip(std::string(name))) << name;
    EXPECT_EQ(mgr().ClipCount(), 6u) << "only the sound label, not the attack sounds";

    // A second start keeps the two sources and fills the table again.
    mgr().Init();
    EXPECT_EQ(mgr().ClipCount(), 0u);
    std::vector<eng::AudioSource*> sources;
    mgr().gameObject()->GetComponentsInChildren<eng::AudioSource>(sources);
    EXPECT_EQ(sources.size(), 2u);
    Frames(2);
    EXPECT_EQ(mgr().ClipCount(), 6u);
    mgr().Dispose();
    EXPECT_EQ(mgr().ClipCount(), 0u);
}

TEST_F(SoundMgrTest, NamesWithoutAClipPlayNothing) {
    mgr().Init();
    mgr().playEffect("coin");
    EXPECT_TRUE(log_->Contains(LogLevel::Error, "effect_name coin Cant Found"));
    Frames(2);
    mgr().playBackgrundMusic("nope");
    EXPECT_TRUE(log_->Contains(LogLevel::Error, "music_name nope Cant Found"));
    EXPECT_FALSE(Pool(kEmitters)) << "no emitter was asked for";
}

TEST_F(SoundMgrTest, WithoutPreparedEmittersNothingPlays) {
    mgr().Init();
    Frames(2);
    mgr().playEffect("coin");
    EXPECT_TRUE(log_->Contains(LogLevel::Warning, "_pools 0 PlayerAtkSoundShoter cannot be found"));
    Frames(2);
    EXPECT_FALSE(Playing());
}

TEST_F(SoundMgrTest, MusicStartsAgainOnAFreshEmitterEachTimeItEnds) {
    mgr().Init();
    Pools({kEmitters}, 2);
    mgr().audioPool["bj"] = eng::AudioClip::Create("bj", 30.f);
    mgr().playBackgrundMusic("bj");
    game::SfxHolder* first = Playing();
    ASSERT_TRUE(first);
    EXPECT_EQ(Out(kEmitters), 1u);
    Frames(29 * 30);
    EXPECT_EQ(Playing(), first);
    Frames(2 * 30);
    game::SfxHolder* second = Playing();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first) << "the first emitter went back; the next in the pool plays";
    EXPECT_EQ(Out(kEmitters), 1u);
    EXPECT_LT(second->audioSource()->time(), 2.f);

    // An effect plays once and gives its emitter back.
    mgr().playEffect("coin");
    EXPECT_EQ(Out(kEmitters), 2u);
    Frames(15);
    EXPECT_EQ(Out(kEmitters), 1u);
}

TEST_F(SoundMgrTest, SceneMusicAndButtonSounds) {
    mgr().Init();
    eng::GameObject* music = eng::GameObject::Create("Music");
    auto* sm = music->AddComponent<game::SceneMusic>();
    // It prepares the emitters itself and starts once clip and emitters are there.
    ASSERT_TRUE(FramesUntil([sm] { return sm->started(); }, 10));
    ASSERT_TRUE(Playing());
    EXPECT_EQ(Playing()->audioSource()->clip->name(), "bj");

    eng::GameObject* go = eng::GameObject::Create("Button");
    auto* button = go->AddComponent<eng::Button>();
    go->AddComponent<game::ButtonSound>();
    button->Press();
    EXPECT_EQ(Out(kEmitters), 2u);
    bool sawClick = false;
    for (eng::GameObject* r : eng::Engine::Get().scenes().AllRoots()) {
        std::vector<game::SfxHolder*> found;
        r->GetComponentsInChildren<game::SfxHolder>(found, false);
        for (auto* s : found)
            sawClick |= s->audioSource()->clip && s->audioSource()->clip->name() == "button";
    }
    EXPECT_TRUE(sawClick);
}

}  // namespace
