/*
 * Numbers the kinds of snapshot record in one byte. SnapshotWriter::Log drops the tag and
 * SnapshotReader::ReadLog returns Uint whatever was logged, so values must be read in the order
 * written.
 */
#pragma once
#include <cstdint>

namespace game {

// Record tags of a snapshot stream.
enum class SnapshotType : std::uint8_t {
    FrameStart = 0,
    Uint = 1,
    Int = 2,
    Bool = 3,
    TSVector = 4,
    TSVector2 = 5,
    FP = 6,
    ActorDeserializeData = 7,
    Character = 20,
    Cha_battleData = 21,
    Cha_skillCtrl = 22,
    Cha_passiveSkill = 23,
    Cha_buffer = 24,
    Cha_skillCtrlItem_ctrlers = 25,
    Cha_atkData = 26,
    Cha_transform = 27,
    Cha_ai = 28,
    Cha_other = 39,
    BattlePosItemMgr = 40,
    BattleCtrlItemMgr = 50,
    Bullet = 60,
    LogEnd = 255,
};

}  // namespace game
