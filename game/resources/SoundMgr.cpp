#include "game/resources/SoundMgr.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/battle/SfxHolder.h"
#include "game/resources/ResMgr.h"
#include "game/resources/ResPoolMgr.h"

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
    eng::Handle<eng::GameObject> go = ResPoolMgr::Instance().Spawn(kEmitterPool);
    if (!go) return false;
    go->SetActive(true);
    SfxHolder* sfx = go->GetComponent<SfxHolder>();
    if (!sfx) sfx = go->AddComponent<SfxHolder>();
    const eng::Handle<SoundMgr> self(this);
    sfx->OnSoundStop = [go, self, name, repeat] {
        ResPoolMgr::Instance().Despawn(go);
        if (SoundMgr* mgr = self.Get(); mgr && repeat) mgr->playBackgrundMusic(name);
    };
    sfx->Play(it->second, false);
    return true;
}

void SoundMgr::playBackgrundMusic(const std::string& music_name) {
    Play(music_name, "music_name", true);
}

void SoundMgr::playEffect(const std::string& effect_name) {
    Play(effect_name, "effect_name", false);
}

}  // namespace game
