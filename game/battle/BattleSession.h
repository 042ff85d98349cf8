#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/framework/Singleton.h"

namespace game {

// One battle from the player's side: when it started, how it ended and what it paid. The
// progress states and the battle director write it; the result page and the run report read it.
// A victory pays the level-up reward of the player's current level (LevelUp01.LvReward); a
// defeat pays nothing.
class BattleSession : public Singleton<BattleSession> {
public:
    struct Record {
        double t = 0.0;  // game time the battle was entered
        bool won = false;
        double seconds = 0.0;  // game seconds from entering to the result
        int reward = 0;
        // What the resort's places had earned in all when the battle ended.
        std::int64_t placeIncomeAtEnd = 0;
    };

    // Longest wait, in real seconds, for the loading screen and the battle scene before the
    // battle is given up and the resort comes back.
    static constexpr double kLoadingTimeout = 15.0;
    // Longest fight, in game seconds, before it is judged as it stands.
    static constexpr double kFightTimeout = 180.0;

    // A battle starts at the game time `now`; an earlier one not yet finished is dropped.
    void Begin(double now);
    // The fight has its winner (first call wins; later ones are ignored).
    void Decide(bool won, double now);
    // The outcome of the current battle once decided.
    std::optional<bool> outcome() const { return _outcome; }
    bool active() const { return _active; }
    // Ends the battle: the reward is paid once and the record kept. Without a decision it counts
    // as a defeat. Returns the record; repeated calls return the same one.
    const Record& Finish(double now);
    // The battle never got going (loading failed): nothing is paid or recorded.
    void Abandon();

    // Reward of a battle ended with `won`, at the player's current level.
    static int RewardFor(bool won);

    const std::vector<Record>& records() const { return _records; }

    // What every kind of earning place has taken in, in all.
    static std::int64_t PlaceIncomeTotal();

    // Texts of the result page.
    static std::string TitleText(bool won);
    static std::string RewardText(int reward);

private:
    bool _active = false;
    bool _finished = false;
    double _start = 0.0;
    double _decidedAt = 0.0;
    std::optional<bool> _outcome;
    std::vector<Record> _records;
};

}  // namespace game
