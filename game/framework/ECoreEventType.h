/*
 * Plain int constants that serve as the type argument of CoreEvent and as the keys of EventMgr's
 * listener map. The number is the whole identity of an event: two names with the same value would
 * share one handler list, so a new id needs a number not used here. While an id has handlers, the
 * bus ties it to the payload type of the first one: a handler taking another type is refused, and
 * a dispatch carrying another type reaches nobody.
 */
#pragma once

namespace game {

// Event ids of the bus. Numbers between them are not assigned; unused ids keep their numbers.
struct ECoreEventType {
    static constexpr int EID_GameMgrInit = 0;
    // GameMgr listens with an int payload: 1 means success and ends its listening, any other value
    // is only logged as an error.
    static constexpr int EID_PatchMgrInit = 1;
    // Int payload for GameMgr: codes 1 and 2 both let start-up go on to the resource and config
    // managers, any other code does not.
    static constexpr int EID_PatchMgrOver = 2;
    // GameMgr initialises the UI, data and sound managers when the int payload is 1.
    static constexpr int EID_ConfigMgrInit = 3;
    static constexpr int EID_AudioMgrInit = 4;
    static constexpr int EID_LevelLoaded = 5;
    static constexpr int EID_LevelLoading = 6;
    static constexpr int EID_UIMgrInit = 10;
    static constexpr int EID_UI_LoadFail = 11;
    static constexpr int EID_UI_LoadSuccess = 12;
    static constexpr int EID_ChangeLoadingState = 13;
    static constexpr int EID_MainMenuRefresh = 14;
    static constexpr int EID_Waiting = 15;
    // GameMgr only logs this event, with a different text for payload 1.
    static constexpr int EID_ResetApp = 16;
    static constexpr int EID_CameraMgrInited = 17;
    static constexpr int EID_ButtonClick = 18;
    static constexpr int EID_OnGetReward = 20;
    static constexpr int EID_UpdateTalentPoint = 21;
    static constexpr int EID_UpdateAbilityAddition = 22;
    static constexpr int EID_RewardGold = 30;
    static constexpr int EID_PayGold = 31;
    static constexpr int EID_RewardFreeDiamond = 32;
    static constexpr int EID_PayFreeDiamond = 33;
    static constexpr int EID_PlayerLvUp = 40;
    static constexpr int EID_PlayerGainExp = 41;
    static constexpr int EID_OnRewardItem = 50;
    static constexpr int EID_OnUseItem = 51;
    static constexpr int EID_OnRecycleItem = 52;
    static constexpr int EID_OnRewardEquipment = 53;
    static constexpr int EID_OnEquipEquipment = 54;
    static constexpr int EID_OnUnEquipEquipment = 55;
    static constexpr int EID_OnRecycleEquipment = 56;
    static constexpr int EID_OnReBuildEquipment = 57;
    static constexpr int EID_OnRewardItemList = 58;
    static constexpr int EID_OnRewardEquipmentList = 59;
    static constexpr int EID_RefreshPackage = 60;
    static constexpr int EID_PlayerShowClick = 70;
    static constexpr int EID_MainMenuScroll = 80;
    static constexpr int EID_BattleClickCMD = 1001;
    static constexpr int EID_BattleClickAutoFightCMD = 1002;
    static constexpr int EID_BattleResult = 1003;
    static constexpr int EID_BattleWaveSwitch = 1004;
    static constexpr int EID_BattleWaveOpenSkillPage = 1005;
    static constexpr int EID_BattleUpdateExp = 1006;
    static constexpr int EID_BattleUpdateLevel = 1007;
    static constexpr int EID_BattleMonsterCount = 1008;
    static constexpr int EID_BattleSelectSkill = 1100;
    static constexpr int EID_REFRESHCHAPTERLV = 2001;
    static constexpr int EID_REFRESHUSERINFO = 2002;
    static constexpr int EID_REFRESHSETTINGUI = 2003;
    static constexpr int EID_REFRESH_UISKILL = 3001;
    static constexpr int EID_REFRESH_PLAYERATK = 3002;
    static constexpr int EID_SHOW_BUYSHOPITEM = 3003;
    static constexpr int EID_REFRESH_ACTIVATED_ITEM = 3004;
};

}  // namespace game
