/*
 * Plays music on one looping source of its own and effects on emitters borrowed from ResPoolMgr.
 * Init makes the sources, reads the two switches from the preferences and starts the clip load
 * that fills audioPool by clip name. playEffect goes through Play, which returns the emitter to
 * its pool when the sound stops. Asking for a name that is not loaded logs an error.
 */
#include "game/resources/SoundMgr.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "game/battle/SfxHolder.h"
#include "game/resources/ResMgr.h"
#include "game/resources/ResPoolMgr.h"
#include "game/resources/SceneObjectPool.h"

namespace game {

ENG_REGISTER_COMPONENT(SoundMgr);

void SoundMgr::Init() {
    audioPool.clear();
    // Init may run more than once: the sources are made once.
    if (!m_BgMusicAS) {
        auto* music = gameObject()->AddComponent<eng::AudioSource>();
        music->playOnAwake = false;
        music->SetLoop(true);
        m_BgMusicAS = music;
    }
    if (!m_effectAS) {
        auto* effect = gameObject()->AddComponent<eng::AudioSource>();
        effect->playOnAwake = false;
        m_effectAS = effect;
    }
    SingletonComponent<SoundMgr>::Init();
    eng::Prefs& prefs = eng::Engine::Get().prefs();
    // Without a stored value the switch is on.
    _musicOn = prefs.GetInt(kMusicKey, 1) != 0;
    _soundOn = prefs.GetInt(kSoundKey, 1) != 0;
    // Each Init takes a new number: after a second Init, clips of round 1 see fillRound_ at 2 and
    // are dropped, so they cannot mix with the new fill.
    const int round = ++fillRound_;
    const eng::Handle<SoundMgr> self(this);
    ResMgr::Instance().LoadAssetsAsync<eng::AudioClip>(
        kSoundLabel, [self, round](const std::shared_ptr<eng::AudioClip>& clip) {
            SoundMgr* mgr = self.Get();
            if (!mgr || mgr->fillRound_ != round || !clip) return;
            mgr->audioPool.emplace(clip->name(), clip);
        });
}

eng::AudioSource* SoundMgr::musicSource() const {
    return m_BgMusicAS.Get();
}
eng::AudioSource* SoundMgr::effectSource() const {
    return m_effectAS.Get();
}

void SoundMgr::Dispose() {
    audioPool.clear();
}

bool SoundMgr::Play(const std::string& name, const char* kind, bool repeat) {
    auto it = audioPool.find(name);
    if (it == audioPool.end() || !it->second) {
        eng::Log::Error(std::string(kind) + " " + name + " Cant Found");
        return false;
    }
    // The emitters come with the first sound of a scene (a battle empties every pool); a sound
    // asked for while they load is skipped.
    SceneObjectPool* emitters = ResPoolMgr::Instance().FindPool(kEmitterPool).Get();
    if (!emitters) ResPoolMgr::Instance().InitPool(kEmitterPool, 5);
    // emitters is not looked up again after InitPool, so the sound that creates the pool is itself
    // skipped.
    if (!emitters || !emitters->hasTemplate()) return false;
    eng::Handle<eng::GameObject> go = ResPoolMgr::Instance().Spawn(kEmitterPool);
    if (!go) return false;
    go->SetActive(true);
    SfxHolder* sfx = go->GetComponent<SfxHolder>();
    if (!sfx) sfx = go->AddComponent<SfxHolder>();
    const eng::Handle<SoundMgr> self(this);
    // Set before Play and replaced for each sound, since a reused emitter may still carry the
    // action of its last one.
    sfx->OnSoundStop = [go, self, name, repeat] {
        ResPoolMgr::Instance().Despawn(go);
        if (SoundMgr* mgr = self.Get(); mgr && repeat) mgr->playBackgrundMusic(name);
    };
    sfx->Play(it->second, false);
    return true;
}

void SoundMgr::playBackgrundMusic(const std::string& music_name) {
    auto it = audioPool.find(music_name);
    if (it == audioPool.end() || !it->second) {
        eng::Log::Error("music_name " + music_name + " Cant Found");
        return;
    }
    eng::AudioSource* source = m_BgMusicAS.Get();
    if (!source) return;
    // The clip is compared too, as a refill can put another clip under the same name.
    const bool same = _currentMusic == music_name && source->clip == it->second;
    // The name is kept even with music off, so SetMusicOn can start it later.
    _currentMusic = music_name;
    if (!_musicOn || (same && source->isPlaying())) return;
    // One source that loops the clip itself: no gap where a loop meets its start.
    source->clip = it->second;
    source->SetLoop(true);
    source->Play();
}

void SoundMgr::playEffect(const std::string& effect_name) {
    if (!_soundOn) return;
    Play(effect_name, "effect_name", false);
}

void SoundMgr::SetMusicOn(bool on) {
    _musicOn = on;
    eng::Engine::Get().prefs().SetInt(kMusicKey, on ? 1 : 0);
    eng::AudioSource* source = m_BgMusicAS.Get();
    if (!source) return;
    if (!on) {
        source->Stop();
    } else if (!_currentMusic.empty()) {
        // playBackgrundMusic takes a reference, so the name is copied before clearing. The cleared
        // name makes same false there, and the track starts anew.
        const std::string music = _currentMusic;
        _currentMusic.clear();
        playBackgrundMusic(music);
    }
}

void SoundMgr::SetSoundOn(bool on) {
    // Effects already playing run on; only later playEffect calls are silenced.
    _soundOn = on;
    eng::Engine::Get().prefs().SetInt(kSoundKey, on ? 1 : 0);
}

}  // namespace game
