#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/ui/UIEvent.h"
#include "game/config/Building01Info.h"
#include "game/config/PeopleLimit01Info.h"
#include "game/config/Scene01Info.h"
#include "game/config/SpeedUp01Info.h"
#include "game/framework/CoreEvent.h"
#include "game/framework/UIMonoBase.h"
#include "game/resort/ResortEconomy.h"

namespace eng {
class Button;
class GameObject;
class Image;
class PrefabAsset;
class Slider;
class Text;
template <class T>
class Task;
}  // namespace eng

namespace game {

// The overlay of the resort screen: money, level and experience at the top, the three upgrades
// at the bottom. Finds its widgets by fixed paths below its own object and keeps the displays
// current; the rules, prices and purchases are the resort model's (ResortEconomy), which its
// buttons call and whose answers it shows.
class UIMainMenuView : public UIMonoBase {
    ENG_COMPONENT(UIMainMenuView)
public:
    static constexpr const char* BUILD_TABLE = "Building01";
    static constexpr const char* SCENE_TABLE = "Scene01";
    static constexpr const char* SPEED_TABLE = "SpeedUp01";
    static constexpr const char* PEOPLE_TABLE = "PeopleLimit01";
    static constexpr const char* LV_FORMAT = "{0}/{1}";
    // Build rows at and above this are never read.
    static constexpr int kBuildRowLimit = ResortEconomy::kBuildRowLimit;
    static constexpr float kNoticeSeconds = 2.f;
    // Notices raised before the menu opened (see PlayerNotices) stay long enough to be read.
    static constexpr float kPlayerNoticeSeconds = 6.f;
    static constexpr float kPlayerNoticeWidth = 1000.f;
    static constexpr float kBadgeSeconds = 1.5f;
    // Shown in place of a price once an upgrade has no further level.
    static constexpr const char* kMaxText = "MAX";
    // The build button after the build order: renovations done, and the pay bonus the next brings.
    static constexpr const char* kRenovationStepFormat = "★{0}";
    static constexpr const char* kRenovationFormat = "Renovation: pay +{0}%";
    // The notice of a purchase refused while nothing earns yet.
    static constexpr const char* kFirstPlaceText = "<b>Open a place first!</b>";

    // The widget paths, below the view's object.
    static constexpr const char* kPathLevel = "UIMainMenu/UIMain/TopUI/Bar_Level/Text_Level_6/lv_label";
    static constexpr const char* kPathNotice = "UIMainMenu/UIMain/insufficient_money";
    static constexpr const char* kPathMoney = "UIMainMenu/UIMain/TopUI/Button_Settings/Text_Dollar_2";
    static constexpr const char* kPathExp = "UIMainMenu/UIMain/TopUI/Bar_Level/Text_ProgressBar_Level_5";
    static constexpr const char* kPathLvUpBadge = "UIMainMenu/UIMain/TopUI/Button_LvUp_7";
    static constexpr const char* kPathStatistics = "UIMainMenu/UIMain/TopUI/Button_Statistics_8";
    static constexpr const char* kPathSettings = "UIMainMenu/UIMain/TopUI/Button_Settings_9";
    static constexpr const char* kPathBattle = "UIMainMenu/UIMain/TopUI/Button_Battle";
    static constexpr const char* kPathFirstRunHint = "UIMainMenu/UIMain/bottomUI/ButtonBuild/FirstRunHint";
    static constexpr const char* kPathSpeed = "UIMainMenu/UIMain/bottomUI/ButtonSpeed";
    static constexpr const char* kPathSpeedPrice =
        "UIMainMenu/UIMain/bottomUI/ButtonSpeed/Down/NeedMoney/number_10";
    static constexpr const char* kPathSpeedLevel = "UIMainMenu/UIMain/bottomUI/ButtonSpeed/Up/number_13";
    static constexpr const char* kPathPeople = "UIMainMenu/UIMain/bottomUI/ButtonAddPeople";
    static constexpr const char* kPathPeoplePrice =
        "UIMainMenu/UIMain/bottomUI/ButtonAddPeople/Down/NeedMoney/number_15";
    static constexpr const char* kPathPeopleLimit = "UIMainMenu/UIMain/bottomUI/ButtonAddPeople/Up/number_18";
    static constexpr const char* kPathBuild = "UIMainMenu/UIMain/bottomUI/ButtonBuild";
    static constexpr const char* kPathBuildPrice =
        "UIMainMenu/UIMain/bottomUI/ButtonBuild/Down/NeedMoney/number_20";
    static constexpr const char* kPathBuildName =
        "UIMainMenu/UIMain/bottomUI/ButtonBuild/Up/Content/Building_22";
    static constexpr const char* kPathBuildStep = "UIMainMenu/UIMain/bottomUI/ButtonBuild/Up/number_23";
    static constexpr const char* kPathBuildIcon = "UIMainMenu/UIMain/bottomUI/ButtonBuild/Up/Icon_24";

    eng::Handle<eng::Text> lv_label;
    eng::Handle<eng::GameObject> insufficient_money;
    eng::Handle<eng::Text> text_Text_Dollar_2;
    eng::Handle<eng::Text> text_Text_ProgressBar_Level_5;
    eng::Handle<eng::Image> image_Button_LvUp_7;
    eng::Handle<eng::Button> button_Button_Statistics_8;
    eng::Handle<eng::Button> button_Button_Settings_9;
    eng::Handle<eng::Button> button_Button_Battle;
    // Shown until the player's first purchase.
    eng::Handle<eng::GameObject> firstRunHint;
    eng::Handle<eng::Button> button_ButtonSpeed;
    eng::Handle<eng::Text> text_number_10;
    eng::Handle<eng::Text> text_number_13;
    eng::Handle<eng::Button> button_ButtonAddPeople;
    eng::Handle<eng::Text> text_number_15;
    eng::Handle<eng::Text> text_number_18;
    eng::Handle<eng::Button> button_ButtonBuild;
    eng::Handle<eng::Text> text_number_20;
    eng::Handle<eng::Text> text_Building_22;
    eng::Handle<eng::Text> text_number_23;
    eng::Handle<eng::Image> image_Icon_24;
    // The experience bar: the slider among the children of the experience text's parent.
    eng::Handle<eng::Slider> expSlider;

    // The developer keys (money, jumps in the build order) work only when this is set.
    static inline bool DeveloperKeys = false;

    int _lastMoney = 0;
    int currentIndex = 0;

    // Every paid upgrade (from the buttons or not), after its effects: "build", "speed" or
    // "people", and the price paid.
    eng::UIEvent<std::string_view, int> onPurchase;

    ~UIMainMenuView() override;

    // Widgets, handlers and the restored upgrades, at once when the view is attached.
    void Awake() override;
    // Announces the current experience, so that the level display fills without a gain.
    void Start() override;
    // The money display and the developer keys.
    void Update() override;
    void OnDestroy() override;

    void InitUI();
    void AddEvent();
    void InitData();

    // The three upgrades.
    void OnButtonBuildClicked();
    void OnButtonSpeedClicked();
    void OnButtonAddPeopleClicked();
    void LevelUpBuilding(const Building01Info& info, const std::optional<Scene01Info>& fromBuildInfo);
    void SetCamera(const Building01Info& bi);
    static void SetSpeed(int speed);

    // BaseMoney + buildLv × IncreaseMoney of any of the three upgrade rows (never negative).
    template <class Row>
    static int GetMoneyCusume(const Row& info, int buildLv) {
        return ResortEconomy::StepPrice(info, buildLv);
    }
    static int GetMoneyCusume(const Building01Info& info);

    // Rows; none when the table has no such row. The build row also logs "超过配置上限" then.
    static std::optional<Building01Info> ReadBuilding01Info(int index);
    static std::optional<Scene01Info> ReadScene01Info(int sceneId);
    static std::optional<SpeedUp01Info> ReadSpeedLimitInfo(int id);
    static std::optional<PeopleLimit01Info> ReadPeopleLimitInfo(int id);
    // The same build row without the log, for asking whether there is one.
    static std::optional<Building01Info> FindBuilding01Info(int index);

    // Every button as the model stands now.
    void RefreshButtons();
    // The buttons for a row; the prices are the model's.
    void UpgradeSpeedLimitBtn(const SpeedUp01Info& info);
    void UpgradePeopleLimitBtn(const PeopleLimit01Info& info);
    void RenovationBtn(int done);
    void UpgradeBuidingBtn(const Building01Info& info, const std::optional<Scene01Info>& fromBuildInfo);

    void ShowInsufficientMoney();
    // A copy of the notice with another text (nullptr: the template's own).
    void ShowNotice(const char* text);
    // A longer text about the stored game, shown for `seconds`.
    void ShowNotice(const std::string& text, float seconds);
    // The tourist spawner's boat (see TouristSystem::AdditionalBoat).
    void AdditionalBoat(int peopleCount);

    // The payload is (experience in the level, experience the level needs); a need of 0 is the
    // last level, shown as a full bar.
    void OnPlayerGainExp(const CoreEvent<std::pair<int, int>>& e);
    void OnPlayerLevelUp(const CoreEvent<int>& e);

private:
    template <class W>
    eng::Handle<W> FindWidget(const char* path);
    void ShowMaxed(const eng::Handle<eng::Text>& price);
    void ShowPrice(const eng::Handle<eng::Text>& label, PurchaseKind kind);
    void ShowRefusal(BuyResult result);
    void Purchased(std::string_view kind, int price);
    eng::GameObject* CloneNotice();
    eng::Task<void> LevelUpRoutine(int reward);
    eng::Task<void> RemoveNoticeLater(eng::Handle<eng::GameObject> notice, float seconds);
    void ShowPlayerNotices();

    bool _subscribed = false;
    std::shared_ptr<eng::PrefabAsset> _noticePrefab;
};

}  // namespace game
