/*
 * Records one battle at a time: Begin resets the state, Decide fixes the outcome, and Finish turns
 * it into a record and pays the reward. Abandon drops the battle without either.
 */
#include "game/battle/BattleSession.h"

#include <fmt/core.h>

#include "engine/core/Log.h"
#include "game/config/ConfigMgr.h"
#include "game/config/LevelUp01Info.h"
#include "game/data/DataMgr.h"
#include "game/data/LargeNumberModel.h"

namespace game {

void BattleSession::Begin(double now) {
    _active = true;
    _finished = false;
    _start = now;
    _decidedAt = now;
    _outcome.reset();
}

// The first outcome stands; later calls, or calls without a battle, are ignored.
void BattleSession::Decide(bool won, double now) {
    if (!_active || _outcome) return;
    _outcome = won;
    _decidedAt = now;
    eng::Log::Info(
        fmt::format("Battle decided: {} after {:.1f} s", won ? "victory" : "defeat", now - _start));
}

const BattleSession::Record& BattleSession::Finish(double now) {
    // Guards the payment: calling Finish again returns the same record without paying twice.
    if (_active && !_finished) {
        _finished = true;
        Record r;
        r.t = _start;
        r.won = _outcome.value_or(false);
        // Time spent after the decision is left out: start 10, decided 42, finished 50 gives 32 s.
        // An undecided battle counts as lost and runs until now.
        r.seconds = (_outcome ? _decidedAt : now) - _start;
        r.reward = RewardFor(r.won);
        r.placeIncomeAtEnd = PlaceIncomeTotal();
        if (r.reward > 0) DataMgr::Instance().EarnMoney(r.reward);
        _records.push_back(r);
    }
    // Gives callers a valid reference when nothing has been recorded yet.
    static const Record none;
    return _records.empty() ? none : _records.back();
}

void BattleSession::Abandon() {
    _active = false;
    _finished = false;
    _outcome.reset();
}

// The reward comes from the row for the character's current level; a defeat, unloaded tables or a
// missing row gives 0.
int BattleSession::RewardFor(bool won) {
    if (!won || !ConfigMgr::InitFinished()) return 0;
    const int level = DataMgr::Instance().characterData().Level;
    auto row = ConfigMgr::DicToObject<LevelUp01Info>(ConfigMgr::Instance().getLine(level, "LevelUp01"));
    return row ? row->LvReward : 0;
}

std::int64_t BattleSession::PlaceIncomeTotal() {
    if (!DataMgr::HasInstance() || !DataMgr::Instance().HasCharacterData()) return 0;
    std::int64_t sum = 0;
    for (const auto& [kind, totals] : DataMgr::Instance().characterData().PlaceStatistics)
        sum += totals.income;
    return sum;
}

std::string BattleSession::TitleText(bool won) {
    return won ? "Victory!" : "Defeat";
}

std::string BattleSession::RewardText(int reward) {
    if (reward <= 0) return "No reward this time.\nThe island is waiting for you.";
    return fmt::format("You won {} money!\nThe island is waiting for you.",
                       LargeNumberModel::GetAbbreviationNumber(std::to_string(reward)));
}

}  // namespace game
