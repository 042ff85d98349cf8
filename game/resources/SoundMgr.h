#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Object.h"
#include "game/framework/SingletonComponent.h"

namespace eng {
class AudioClip;
class AudioSource;
}  // namespace eng

namespace game {

// Music and sound effects by clip name. Each sound plays on a pooled one-shot emitter of
// "PlayerAtkSoundShoter"; music starts again on a fresh emitter each time it ends.
class SoundMgr : public SingletonComponent<SoundMgr> {
    ENG_COMPONENT(SoundMgr)
public:
    // The label of the clips the manager fills its table with.
    static constexpr const char* kSoundLabel = "sound";
    // The pool of one-shot emitters (shared with the attack sounds).
    static constexpr const char* kEmitterPool = "PlayerAtkSoundShoter";

    // An empty clip table (then filled from the assets labelled "sound") and the two audio
    // sources of the manager's object.
    void Init() override;
    // Music plays on the manager's own looping source, one piece at a time; a second call with
    // the piece already playing changes nothing.
    void playBackgrundMusic(const std::string& music_name);
    void playEffect(const std::string& effect_name);

    // The settings' switches, stored under these keys and read again at Init (1 = on).
    static constexpr const char* kMusicKey = "Setting_MusicOn";
    static constexpr const char* kSoundKey = "Setting_SoundOn";
    bool musicOn() const { return _musicOn; }
    bool soundOn() const { return _soundOn; }
    // Stored at once; switching the music off stops it, on starts the last piece again.
    void SetMusicOn(bool on);
    void SetSoundOn(bool on);
    const std::string& currentMusic() const { return _currentMusic; }
    // Empties the clip table.
    void Dispose() override;

    std::unordered_map<std::string, std::shared_ptr<eng::AudioClip>> audioPool;
    std::size_t ClipCount() const { return audioPool.size(); }
    bool HasClip(const std::string& name) const { return audioPool.count(name) > 0; }
    eng::AudioSource* musicSource() const;
    eng::AudioSource* effectSource() const;

private:
    // False when there is no clip or no emitter.
    bool Play(const std::string& name, const char* kind, bool repeat);

    eng::Handle<eng::AudioSource> m_BgMusicAS;
    eng::Handle<eng::AudioSource> m_effectAS;
    bool _musicOn = true;
    bool _soundOn = true;
    std::string _currentMusic;
    // A new number at every Init, so that clips of an earlier fill are told apart.
    int fillRound_ = 0;
};

}  // namespace game
