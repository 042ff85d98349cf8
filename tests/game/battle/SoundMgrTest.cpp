/*
 * Checks that SoundMgr loads its clips, plays music on a looping source of its own, sends effects
 * through pooled emitters and stores the music and sound switches. The manager is a shared
 * instance, so the tests call Init first. Clips and the emitter pool load over frames, so a sound
 * asked for too early is not heard. The last case covers the scene and button components that call
 * the manager.
 */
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
    // The name under which the emitter pool is looked up and its emitters are counted.
    static constexpr const char* kEmitters = "PlayerAtkSoundShoter";
    // The emitter of the sound now playing.
    static game::SfxHolder* Playing() {
        // No pool means that no emitter has been asked for yet, so nothing can be playing.
        // Otherwise the scene roots are searched, and null is returned when no emitter is in the
        // playing state.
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
    // Init just starts loading the clips; they arrive during the frames that follow.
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
    // No frame has run since Init, so even a clip that exists is not in the table yet.
    mgr().playEffect("coin");
    EXPECT_TRUE(log_->Contains(LogLevel::Error, "effect_name coin Cant Found"));
    Frames(2);
    mgr().playBackgrundMusic("nope");
    EXPECT_TRUE(log_->Contains(LogLevel::Error, "music_name nope Cant Found"));
    // The clip is looked up before an emitter is needed, so a missing name must not start loading
    // the pool.
    EXPECT_FALSE(Pool(kEmitters)) << "no emitter was asked for";
}

TEST_F(SoundMgrTest, TheFirstEffectPreparesTheEmittersAndIsSkippedWhileTheyLoad) {
    mgr().Init();
    Frames(2);
    mgr().playEffect("coin");
    EXPECT_TRUE(Pool(kEmitters)) << "asked for by the first sound";
    // A pool that is still loading is a normal state here and must not be reported as an error.
    EXPECT_FALSE(log_->Contains(LogLevel::Error, "SpawnPlayerAtkSoundShoter error val == null"));
    Frames(2);
    // The first request is dropped, not queued: nothing plays once the emitters are ready, until
    // the sound is asked for again.
    EXPECT_FALSE(Playing());
    mgr().playEffect("coin");
    ASSERT_TRUE(Playing());
    EXPECT_EQ(Playing()->audioSource()->clip->name(), "coin");
}

TEST_F(SoundMgrTest, MusicLoopsOnItsOwnSourceAndTheSwitchesAreStored) {
    mgr().Init();
    // The emitters are made ready beforehand, so a count of zero below means that none was wanted,
    // not that none was available.
    Pools({kEmitters}, 2);
    // Clips made by hand have a known length of 30 s, which the looping check relies on.
    mgr().audioPool["bj"] = eng::AudioClip::Create("bj", 30.f);
    mgr().audioPool["ingame"] = eng::AudioClip::Create("ingame", 30.f);
    eng::AudioSource* music = mgr().musicSource();
    mgr().playBackgrundMusic("bj");
    ASSERT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop());
    EXPECT_EQ(Out(kEmitters), 0u) << "music takes no emitter";
    // Past the end of the clip it is still playing: the source loops it.
    Frames(31 * 30);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_LT(music->time(), 2.f);
    // The same piece asked for again (the resort entered again) is not restarted; another one is.
    Frames(30);
    const float at = music->time();
    mgr().playBackgrundMusic("bj");
    EXPECT_FLOAT_EQ(music->time(), at);
    mgr().playBackgrundMusic("ingame");
    EXPECT_EQ(music->clip->name(), "ingame");

    mgr().SetMusicOn(false);
    mgr().SetSoundOn(false);
    EXPECT_FALSE(music->isPlaying());
    mgr().playEffect("coin");
    // Nothing is heard while music is off, but the name is still remembered. That is why "bj" and
    // not "ingame" starts when music is switched on again below.
    mgr().playBackgrundMusic("bj");
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(Out(kEmitters), 0u);
    // Stored: a new start of the manager reads them back.
    mgr().Init();
    EXPECT_FALSE(mgr().musicOn());
    EXPECT_FALSE(mgr().soundOn());
    // Init emptied the table, so the clip has to be put back before music is switched on. The
    // source itself is kept, so the pointer taken earlier still holds.
    mgr().audioPool["bj"] = eng::AudioClip::Create("bj", 30.f);
    mgr().SetMusicOn(true);
    EXPECT_TRUE(music->isPlaying()) << "the last piece asked for starts again";
    EXPECT_EQ(music->clip->name(), "bj");
}

TEST_F(SoundMgrTest, SceneMusicAndButtonSounds) {
    mgr().Init();
    eng::GameObject* music = eng::GameObject::Create("Music");
    auto* sm = music->AddComponent<game::SceneMusic>();
    // It prepares the emitters for the scene's sounds and starts the music once its clip is there.
    ASSERT_TRUE(FramesUntil([sm] { return sm->started(); }, 10));
    ASSERT_TRUE(mgr().musicSource()->isPlaying());
    EXPECT_EQ(mgr().musicSource()->clip->name(), "bj");
    ASSERT_TRUE(FramesUntil([] { return Pool(kEmitters) && Pool(kEmitters)->hasTemplate(); }, 10));

    eng::GameObject* go = eng::GameObject::Create("Button");
    auto* button = go->AddComponent<eng::Button>();
    go->AddComponent<game::ButtonSound>();
    // No frame runs between adding ButtonSound and the press, so it must be listening as soon as
    // it is added.
    button->Press();
    EXPECT_EQ(Out(kEmitters), 1u);
    // Looks for an emitter that carries the click sound. An emitter may hold no clip, so the
    // pointer is tested before its name is read.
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
