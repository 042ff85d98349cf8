#pragma once
#include <memory>
#include <utility>

#include "game/config/Scene01Info.h"
#include "game/data/CharacterData.h"
#include "game/framework/SingletonComponent.h"

namespace eng {
template <class T>
class Task;
}

namespace game {

// Payload of EID_PlayerGainExp: (CurrentLvExp, ExpNeed of the current level).
using ExpProgress = std::pair<int, int>;

// The player's stored records and the operations on money and experience.
// Event payloads: EID_PlayerGainExp ExpProgress, EID_PlayerLvUp int (the level's reward).
class DataMgr : public SingletonComponent<DataMgr> {
    ENG_COMPONENT(DataMgr)
public:
    void Init() override;
    void LoadPlayerRecord();

    CharacterData& characterData();
    bool HasCharacterData() const { return _characterData != nullptr; }

    // Resort money and progress. IntMoney and experience stop at the 32-bit limits.
    bool IsPlayed();
    bool UseMoney(int num);
    void EarnMoney(int num);
    // Adds experience and announces the progress; a level reached starts the next check 100 ms
    // of game time later, so that several level-ups follow one another.
    void AddExp(int exp);
    void RecordBuilding(const Scene01Info& info);

private:
    eng::Task<void> AddExpAgainLater();

    std::unique_ptr<CharacterData> _characterData;
    bool _levelCheckPending = false;
};

}  // namespace game
