#pragma once
// Every config record type, for code that handles them all alike (JSON, tests, tools).
#include <tuple>

#include "game/config/Building01Info.h"
#include "game/config/Scene01Info.h"
#include "game/config/SpeedUp01Info.h"
#include "game/config/PeopleLimit01Info.h"
#include "game/config/LevelUp01Info.h"
#include "game/config/GlobalInfo.h"
#include "game/config/UnitInfo.h"
#include "game/config/ADMultipleItemInfo.h"
#include "game/config/AbilityInfo.h"
#include "game/config/AbilityExInfo.h"
#include "game/config/SkillInfo.h"
#include "game/config/BuffInfo.h"
#include "game/config/MissileInfo.h"
#include "game/config/ActionConfigInfo.h"
#include "game/config/EquipInfo.h"
#include "game/config/ItemInfo.h"
#include "game/config/LanguageInfo.h"
#include "game/config/ActionLinkInfo.h"
#include "game/config/ChapterInfo.h"
#include "game/config/ComboSkillInfo.h"
#include "game/config/ConfigSettingsInfo.h"
#include "game/config/EquipSkillInfo.h"
#include "game/config/GroupInfo.h"
#include "game/config/HeroInfo.h"
#include "game/config/MissionInfo.h"
#include "game/config/MonsterInfo.h"
#include "game/config/MonsterResInfo.h"
#include "game/config/PlayLvInfo.h"
#include "game/config/RankInfo.h"
#include "game/config/ResourcesInfo.h"
#include "game/config/RewardGroupInfo.h"
#include "game/config/ShopInfo.h"
#include "game/config/SigninInfo.h"
#include "game/config/SkillGroupInfo.h"
#include "game/config/StageInfo.h"
#include "game/config/SystemIDInfo.h"

// X-macro form of the same list, for explicit instantiations.
#define IR_FOR_EACH_CONFIG_RECORD(X) \
    X(Building01Info) \
    X(Scene01Info) \
    X(SpeedUp01Info) \
    X(PeopleLimit01Info) \
    X(LevelUp01Info) \
    X(GlobalInfo) \
    X(UnitInfo) \
    X(ADMultipleItemInfo) \
    X(AbilityInfo) \
    X(AbilityExInfo) \
    X(SkillInfo) \
    X(BuffInfo) \
    X(MissileInfo) \
    X(ActionConfigInfo) \
    X(EquipInfo) \
    X(ItemInfo) \
    X(LanguageInfo) \
    X(ActionLinkInfo) \
    X(ChapterInfo) \
    X(ComboSkillInfo) \
    X(ConfigSettingsInfo) \
    X(EquipSkillInfo) \
    X(GroupInfo) \
    X(HeroInfo) \
    X(MissionInfo) \
    X(MonsterInfo) \
    X(MonsterResInfo) \
    X(PlayLvInfo) \
    X(RankInfo) \
    X(ResourcesInfo) \
    X(RewardGroupInfo) \
    X(ShopInfo) \
    X(SigninInfo) \
    X(SkillGroupInfo) \
    X(StageInfo) \
    X(SystemIDInfo)

namespace game {

using AllConfigRecords = std::tuple<Building01Info,
                                   Scene01Info,
                                   SpeedUp01Info,
                                   PeopleLimit01Info,
                                   LevelUp01Info,
                                   GlobalInfo,
                                   UnitInfo,
                                   ADMultipleItemInfo,
                                   AbilityInfo,
                                   AbilityExInfo,
                                   SkillInfo,
                                   BuffInfo,
                                   MissileInfo,
                                   ActionConfigInfo,
                                   EquipInfo,
                                   ItemInfo,
                                   LanguageInfo,
                                   ActionLinkInfo,
                                   ChapterInfo,
                                   ComboSkillInfo,
                                   ConfigSettingsInfo,
                                   EquipSkillInfo,
                                   GroupInfo,
                                   HeroInfo,
                                   MissionInfo,
                                   MonsterInfo,
                                   MonsterResInfo,
                                   PlayLvInfo,
                                   RankInfo,
                                   ResourcesInfo,
                                   RewardGroupInfo,
                                   ShopInfo,
                                   SigninInfo,
                                   SkillGroupInfo,
                                   StageInfo,
                                   SystemIDInfo>;

}  // namespace game
