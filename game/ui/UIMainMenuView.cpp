#include "game/ui/UIMainMenuView.h"

#include <fmt/core.h>

#include <any>
#include <string>
#include <type_traits>

#include "engine/anim/Ease.h"
#include "engine/anim/Timeline.h"
#include "engine/anim/Tween.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/async/Awaitables.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/config/ConfigMgr.h"
#include "game/data/DataMgr.h"
#include "game/data/LargeNumberModel.h"
#include "game/framework/ECoreEventType.h"
#include "game/framework/EventMgr.h"
#include "game/framework/ProgressMain.h"
#include "game/framework/Singleton.h"
#include "game/resort/Boat.h"
#include "game/resort/BuildingMgr.h"
#include "game/resort/BuildingNodeView.h"
#include "game/resort/CameraMgr.h"
#include "game/resort/TouristSystem.h"
#include "game/ui/EUIPageID.h"
#include "game/ui/UIData.h"
#include "game/ui/UIMgr.h"

namespace game {

ENG_REGISTER_COMPONENT(UIMainMenuView);

namespace {

[[maybe_unused]] const bool kResetRegistered =
    (detail::RegisterSingletonReset([] { UIMainMenuView::DeveloperKeys = false; }), true);

using ExpDelegate = EventMgr::CoreEventDelegate<std::pair<int, int>>;
using LvUpDelegate = EventMgr::CoreEventDelegate<int>;

template <class Row>
std::optional<Row> ReadRow(int id, const char* table) {
    return ConfigMgr::DicToObject<Row>(ConfigMgr::Instance().getLine(id, table));
}

void SetText(const eng::Handle<eng::Text>& t, std::string s) {
    if (eng::Text* text = t.Get()) text->SetText(std::move(s));
}

std::string Decimal(int v) { return std::to_string(v); }

CharacterData& Character() { return DataMgr::Instance().characterData(); }

// The subtree of a prefab document at a slash path of object names below its root.
eng::JsonRef FindNode(eng::JsonRef node, std::string_view path) {
    std::size_t start = 0;
    while (start <= path.size() && node.IsObject()) {
        const std::size_t slash = path.find('/', start);
        const std::string_view step = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        const eng::JsonRef children = node.Get("children");
        eng::JsonRef next;
        for (std::size_t i = 0; i < children.Size(); ++i)
            if (children.At(i).Get("name").String() == step) {
                next = children.At(i);
                break;
            }
        if (!next.IsObject()) return {};
        node = next;
        if (slash == std::string_view::npos) return node;
        start = slash + 1;
    }
    return {};
}

}  // namespace

UIMainMenuView::~UIMainMenuView() = default;

// --- life cycle -------------------------------------------------------------------------------

void UIMainMenuView::Awake() {
    InitUI();
    AddEvent();
    InitData();
}

void UIMainMenuView::Start() { DataMgr::Instance().AddExp(0); }

void UIMainMenuView::Update() {
    const int money = Character().IntMoney;
    if (money != _lastMoney) {
        _lastMoney = money;
        SetText(text_Text_Dollar_2, LargeNumberModel::GetAbbreviationNumber(Decimal(money)));
    }

    if (!DeveloperKeys) return;
    using eng::Input;
    using eng::KeyCode;
    if (Input::GetKeyDown(KeyCode::Alpha1)) AdditionalBoat(1);
    if (Input::GetKeyDown(KeyCode::Alpha2)) Character().CurrentBuildingIndex = 19;
    if (Input::GetKeyDown(KeyCode::Alpha3)) Character().CurrentBuildingIndex = 13;
    if (Input::GetKeyDown(KeyCode::W)) OnButtonAddPeopleClicked();
    if (Input::GetKey(KeyCode::E)) OnButtonBuildClicked();
    if (Input::GetKey(KeyCode::R)) DataMgr::Instance().EarnMoney(500);
}

void UIMainMenuView::OnDestroy() {
    if (!_subscribed) return;
    _subscribed = false;
    EventMgr::RemoveEventListener<int>(ECoreEventType::EID_PlayerLvUp,
                                       LvUpDelegate(this, &UIMainMenuView::OnPlayerLevelUp));
    EventMgr::RemoveEventListener<std::pair<int, int>>(ECoreEventType::EID_PlayerGainExp,
                                                       ExpDelegate(this, &UIMainMenuView::OnPlayerGainExp));
}

template <class W>
eng::Handle<W> UIMainMenuView::FindWidget(const char* path) {
    eng::Transform* t = transform()->Find(path);
    W* w = nullptr;
    if constexpr (std::is_same_v<W, eng::GameObject>)
        w = t ? t->gameObject() : nullptr;
    else
        w = t ? t->gameObject()->GetComponent<W>() : nullptr;
    if (!w)
        eng::Log::Error(fmt::format("[UIMainMenuView] the page has no {} at {}", W::StaticTypeName(), path));
    return eng::Handle<W>(w);
}

void UIMainMenuView::InitUI() {
    lv_label = FindWidget<eng::Text>(kPathLevel);
    insufficient_money = FindWidget<eng::GameObject>(kPathNotice);
    text_Text_Dollar_2 = FindWidget<eng::Text>(kPathMoney);
    text_Text_ProgressBar_Level_5 = FindWidget<eng::Text>(kPathExp);
    image_Button_LvUp_7 = FindWidget<eng::Image>(kPathLvUpBadge);
    button_Button_Statistics_8 = FindWidget<eng::Button>(kPathStatistics);
    button_Button_Settings_9 = FindWidget<eng::Button>(kPathSettings);
    button_Button_Battle = FindWidget<eng::Button>(kPathBattle);
    button_ButtonSpeed = FindWidget<eng::Button>(kPathSpeed);
    text_number_10 = FindWidget<eng::Text>(kPathSpeedPrice);
    text_number_13 = FindWidget<eng::Text>(kPathSpeedLevel);
    button_ButtonAddPeople = FindWidget<eng::Button>(kPathPeople);
    text_number_15 = FindWidget<eng::Text>(kPathPeoplePrice);
    text_number_18 = FindWidget<eng::Text>(kPathPeopleLimit);
    button_ButtonBuild = FindWidget<eng::Button>(kPathBuild);
    text_number_20 = FindWidget<eng::Text>(kPathBuildPrice);
    text_Building_22 = FindWidget<eng::Text>(kPathBuildName);
    text_number_23 = FindWidget<eng::Text>(kPathBuildStep);
    image_Icon_24 = FindWidget<eng::Image>(kPathBuildIcon);
    if (eng::Text* exp = text_Text_ProgressBar_Level_5.Get())
        if (eng::Transform* bar = exp->transform()->parent())
            expSlider = bar->gameObject()->GetComponentInChildren<eng::Slider>(true);
    if (!expSlider) eng::Log::Error("[UIMainMenuView] the experience text has no slider beside it");
    if (eng::GameObject* notice = insufficient_money.Get()) notice->SetActive(false);
}

void UIMainMenuView::AddEvent() {
    if (eng::Button* b = button_Button_Statistics_8.Get())
        b->onClick.AddListener([] { UIMgr::Instance().Open(EUIPageID::UIStatistics, {}); });
    if (eng::Button* b = button_Button_Settings_9.Get())
        b->onClick.AddListener([] { UIMgr::Instance().Open(EUIPageID::UISetting, {}); });
    if (eng::Button* b = button_Button_Battle.Get()) b->onClick.AddListener([] { ProgressMain::EnterBattle(); });
    if (eng::Button* b = button_ButtonSpeed.Get()) b->onClick.AddListener(this, &UIMainMenuView::OnButtonSpeedClicked);
    if (eng::Button* b = button_ButtonAddPeople.Get())
        b->onClick.AddListener(this, &UIMainMenuView::OnButtonAddPeopleClicked);
    if (eng::Button* b = button_ButtonBuild.Get()) b->onClick.AddListener(this, &UIMainMenuView::OnButtonBuildClicked);
    EventMgr::AddEventListener<int>(ECoreEventType::EID_PlayerLvUp,
                                    LvUpDelegate(this, &UIMainMenuView::OnPlayerLevelUp));
    EventMgr::AddEventListener<std::pair<int, int>>(ECoreEventType::EID_PlayerGainExp,
                                                    ExpDelegate(this, &UIMainMenuView::OnPlayerGainExp));
    _subscribed = true;
}

void UIMainMenuView::InitData() {
    CharacterData& c = Character();
    if (auto b = FindBuilding01Info(c.CurrentBuildingIndex))
        UpgradeBuidingBtn(*b, ReadScene01Info(b->SceneId));
    else
        ShowMaxed(text_number_20);

    if (auto row = ReadSpeedLimitInfo(c.CurrentSpeedLv)) {
        UpgradeSpeedLimitBtn(*row);
        if (c.CurrentSpeedLv > 0) SetSpeed(row->MoveSpeed);
    }

    if (auto row = ReadPeopleLimitInfo(c.CurrentPeopleLmLv)) {
        UpgradePeopleLimitBtn(*row);
        if (row->Index > 1) {
            TouristSystem& ts = TouristSystem::Instance();
            ts.MaxCount = row->MaxPeople;
            AdditionalBoat(row->MaxPeople - ts.TotalCount());
        }
    }
}

// --- rows and prices --------------------------------------------------------------------------

int UIMainMenuView::GetMoneyCusume(const Building01Info& info) {
    return GetMoneyCusume(info, Character().CurrentNeedBuildingLv);
}

std::optional<Building01Info> UIMainMenuView::FindBuilding01Info(int index) {
    if (index >= kBuildRowLimit) return std::nullopt;
    return ReadRow<Building01Info>(index, BUILD_TABLE);
}

std::optional<Building01Info> UIMainMenuView::ReadBuilding01Info(int index) {
    auto row = FindBuilding01Info(index);
    if (!row) eng::Log::Error("超过配置上限");
    return row;
}

std::optional<Scene01Info> UIMainMenuView::ReadScene01Info(int sceneId) { return ReadRow<Scene01Info>(sceneId, SCENE_TABLE); }

std::optional<SpeedUp01Info> UIMainMenuView::ReadSpeedLimitInfo(int id) { return ReadRow<SpeedUp01Info>(id, SPEED_TABLE); }

std::optional<PeopleLimit01Info> UIMainMenuView::ReadPeopleLimitInfo(int id) {
    return ReadRow<PeopleLimit01Info>(id, PEOPLE_TABLE);
}

// --- buttons ----------------------------------------------------------------------------------

void UIMainMenuView::UpgradeSpeedLimitBtn(const SpeedUp01Info& info) {
    const int lv = Character().CurrentSpeedLv;
    SetText(text_number_13, fmt::format("{0}", info.Index));
    // The row shown is the one the next purchase pays; without a row after it there is none.
    if (ReadSpeedLimitInfo(lv + 1))
        SetText(text_number_10, fmt::format("{0}", GetMoneyCusume(info, lv)));
    else
        ShowMaxed(text_number_10);
}

void UIMainMenuView::UpgradePeopleLimitBtn(const PeopleLimit01Info& info) {
    const int lm = Character().CurrentPeopleLmLv;
    SetText(text_number_18, Decimal(info.MaxPeople));
    if (ReadPeopleLimitInfo(lm + 1))
        SetText(text_number_15, Decimal(GetMoneyCusume(info, lm)));
    else
        ShowMaxed(text_number_15);
}

void UIMainMenuView::UpgradeBuidingBtn(const Building01Info& info, const std::optional<Scene01Info>& fromBuildInfo) {
    const int step = Character().CurrentNeedBuildingLv;
    SetText(text_number_23, fmt::format(fmt::runtime(LV_FORMAT), step, info.MaxLv));
    SetText(text_number_20, Decimal(GetMoneyCusume(info, step)));
    SetText(text_Building_22, info.Name.value_or(""));
    // Images name their sprite; the renderer finds it when it draws.
    if (eng::Image* icon = image_Icon_24.Get(); icon && fromBuildInfo && fromBuildInfo->IconName)
        icon->sprite = *fromBuildInfo->IconName;
}

void UIMainMenuView::ShowMaxed(const eng::Handle<eng::Text>& price) { SetText(price, kMaxText); }

void UIMainMenuView::Purchased(std::string_view kind, int price) { onPurchase.Invoke(kind, price); }

// --- upgrades ---------------------------------------------------------------------------------

void UIMainMenuView::SetSpeed(int speed) { eng::Time::SetTimeScale(1.f + static_cast<float>(speed) * 0.01f); }

void UIMainMenuView::SetCamera(const Building01Info& bi) {
    if (BuildingNodeView* view = BuildingMgr::Instance().GetViewBySceneId(bi.SceneId))
        CameraMgr::Instance().SetCameraPosision(view->transform()->position());
    else
        eng::Log::Error(std::to_string(bi.SceneId) + "   null view exception");
}

void UIMainMenuView::LevelUpBuilding(const Building01Info& info, const std::optional<Scene01Info>& fromBuildInfo) {
    CharacterData& c = Character();
    if (c.CurrentNeedBuildingLv == info.MaxLv) {
        // This payment finishes the building: it is recorded and appears on the map.
        if (fromBuildInfo) {
            DataMgr::Instance().RecordBuilding(*fromBuildInfo);
            if (BuildingNodeView* view = BuildingMgr::Instance().GetViewBySceneId(info.SceneId))
                eng::StartDetached(BuildingMgr::Instance().ReplaceLocalLvWithLvInName(
                    view->transform(), fromBuildInfo->ResName.value_or("")));
        } else {
            eng::Log::Error("[UIMainMenuView] building " + std::to_string(info.Index) + " names the map node " +
                            std::to_string(info.SceneId) + ", which " + SCENE_TABLE + " does not have");
        }
    }
    c.CurrentNeedBuildingLv += 1;
    if (c.CurrentNeedBuildingLv > info.MaxLv) {
        c.CurrentBuildingIndex += 1;
        c.CurrentNeedBuildingLv = 1;
    }
}

void UIMainMenuView::OnButtonBuildClicked() {
    CharacterData& c = Character();
    const int index = c.CurrentBuildingIndex;
    auto info = ReadBuilding01Info(index);
    if (!info) return;
    auto fromBuildInfo = ReadScene01Info(info->SceneId);
    const int price = GetMoneyCusume(*info);
    if (!DataMgr::Instance().UseMoney(price)) {
        ShowInsufficientMoney();
        return;
    }
    SetCamera(*info);
    LevelUpBuilding(*info, fromBuildInfo);
    Purchased("build", price);
    if (c.CurrentBuildingIndex != index) {
        info = ReadBuilding01Info(c.CurrentBuildingIndex);
        if (!info) {
            ShowMaxed(text_number_20);
            return;
        }
        fromBuildInfo = ReadScene01Info(info->SceneId);
    }
    UpgradeBuidingBtn(*info, fromBuildInfo);
    // The step that finishes a building earns the next building's experience.
    DataMgr::Instance().AddExp(info->ExpClick);
}

void UIMainMenuView::OnButtonSpeedClicked() {
    CharacterData& c = Character();
    const int lv = c.CurrentSpeedLv;
    const auto row = ReadSpeedLimitInfo(lv);
    const auto next = ReadSpeedLimitInfo(lv + 1);
    if (!row || !next) {
        eng::Log::Info("[UIMainMenuView] the speed is at its highest level");
        return;
    }
    const int price = GetMoneyCusume(*row, lv);
    if (!DataMgr::Instance().UseMoney(price)) {
        ShowInsufficientMoney();
        return;
    }
    SetSpeed(row->MoveSpeed);
    c.CurrentSpeedLv = lv + 1;
    UpgradeSpeedLimitBtn(*next);
    Purchased("speed", price);
}

void UIMainMenuView::OnButtonAddPeopleClicked() {
    CameraMgr::Instance().SetCameraPosision(CameraMgr::kLandingArea);
    CharacterData& c = Character();
    const int lm = c.CurrentPeopleLmLv;
    const auto row = ReadPeopleLimitInfo(lm);
    const auto next = ReadPeopleLimitInfo(lm + 1);
    if (!row || !next) {
        eng::Log::Info("[UIMainMenuView] the people limit is at its highest level");
        return;
    }
    const int price = GetMoneyCusume(*row, lm);
    if (!DataMgr::Instance().UseMoney(price)) {
        ShowInsufficientMoney();
        return;
    }
    c.CurrentPeopleLmLv = lm + 1;
    UpgradePeopleLimitBtn(*next);
    Purchased("people", price);
    TouristSystem& ts = TouristSystem::Instance();
    ts.MaxCount = next->MaxPeople;
    AdditionalBoat(next->MaxPeople - ts.TotalCount());
}

// --- notice -----------------------------------------------------------------------------------

eng::GameObject* UIMainMenuView::CloneNotice() {
    eng::GameObject* tpl = insufficient_money.Get();
    if (!tpl) return nullptr;
    if (!_noticePrefab) {
        // The template is copied as the page asset describes it (nothing changes it at run time).
        const UIMgr::UIDataPtr page = UIMgr::HasInstance() ? UIMgr::Instance().GetPage(static_cast<int>(EUIPageID::UIMainMenu)) : nullptr;
        const std::string address = page ? page->UIName() : std::string("UIMainMenu");
        std::string error;
        auto asset = std::dynamic_pointer_cast<eng::PrefabAsset>(eng::Engine::Get().assets().LoadNow(address, error));
        const eng::JsonRef node = asset ? FindNode(asset->root(), kPathNotice) : eng::JsonRef{};
        auto prefab = std::make_shared<eng::PrefabAsset>();
        if (!node.IsObject() || !prefab->Parse(node.Dump(), error)) {
            eng::Log::Error(fmt::format("[UIMainMenuView] the notice cannot be copied from {}: {}", address,
                                        error.empty() ? fmt::format("the asset has no {}", kPathNotice) : error));
            return nullptr;
        }
        prefab->address = fmt::format("{}/{}", address, kPathNotice);
        _noticePrefab = std::move(prefab);
    }
    eng::Transform* parent = tpl->transform()->parent();
    eng::GameObject* clone = eng::Engine::Get().assets().InstantiateNow(*_noticePrefab, parent, nullptr);
    if (!clone) return nullptr;
    clone->transform()->localPosition = tpl->transform()->localPosition;
    return clone;
}

void UIMainMenuView::ShowInsufficientMoney() {
    eng::GameObject* notice = CloneNotice();
    if (!notice) return;
    notice->SetActive(true);
    // A short pop makes the notice catch the eye even over a busy resort.
    notice->transform()->localScale = glm::vec3(0.6f);
    eng::tween::Scale(notice->transform(), 1.f, 0.2f).SetEase(eng::Ease::OutBack);
    StartRoutine(RemoveNoticeLater(eng::Handle<eng::GameObject>(notice)));
}

eng::Task<void> UIMainMenuView::RemoveNoticeLater(eng::Handle<eng::GameObject> notice) {
    co_await eng::Seconds(kNoticeSeconds);
    if (eng::GameObject* n = notice.Get()) eng::Destroy(n);
}

// --- experience and level-ups -----------------------------------------------------------------

void UIMainMenuView::OnPlayerGainExp(const CoreEvent<std::pair<int, int>>& e) {
    const auto [exp, need] = e.Data();
    SetText(lv_label, Decimal(Character().Level));
    SetText(text_Text_ProgressBar_Level_5, fmt::format(fmt::runtime(LV_FORMAT), exp, need));
    if (eng::Slider* bar = expSlider.Get())
        bar->SetValue(need != 0 ? static_cast<float>(exp) / static_cast<float>(need) : 0.f);
}

void UIMainMenuView::OnPlayerLevelUp(const CoreEvent<int>& e) { StartRoutine(LevelUpRoutine(e.Data())); }

eng::Task<void> UIMainMenuView::LevelUpRoutine(int reward) {
    if (eng::Image* badge = image_Button_LvUp_7.Get()) badge->gameObject()->SetActive(true);
    UIMgr::Instance().Open(EUIPageID::UILevelUpPop, std::any(reward));
    co_await eng::Seconds(kBadgeSeconds);
    if (eng::Image* badge = image_Button_LvUp_7.Get()) badge->gameObject()->SetActive(false);
}

// --- boats ------------------------------------------------------------------------------------

void UIMainMenuView::AdditionalBoat(int peopleCount) {
    TouristSystem& ts = TouristSystem::Instance();
    if (ts.TotalCount() >= ts.MaxCount || !_nextBoat) return;
    _nextBoat = false;
    StartRoutine(BoatArrival(peopleCount));
}

eng::Task<void> UIMainMenuView::BoatArrival(int peopleCount) {
    eng::AssetLoader& loader = eng::Engine::Get().assets();
    const std::string address = kBoatAddress;
    const eng::AsyncOp<eng::Handle<eng::GameObject>> instantiate = loader.Instantiate(address);
    const auto op = co_await instantiate;
    eng::GameObject* boatObject = op.Succeeded() ? op.Result().Get() : nullptr;
    Boat* boat = boatObject ? boatObject->GetComponentInChildren<Boat>(true) : nullptr;
    if (!boat) {
        eng::Log::Error(fmt::format("[UIMainMenuView] no boat can come: {}",
                                    boatObject ? fmt::format("{} has no Boat", kBoatAddress) : op.Error()));
        if (boatObject) loader.ReleaseInstance(boatObject);
        _nextBoat = true;
        co_return;
    }
    boatObject->transform()->SetPosition(kBoatPosition);
    boatObject->transform()->SetEulerAngles(kBoatEuler);
    boat->SpCount = peopleCount;
    const eng::Handle<eng::GameObject> instance(boatObject);
    const eng::Handle<eng::Timeline> timeline(boatObject->GetComponent<eng::Timeline>());
    if (eng::Timeline* t = timeline.Get())
        t->AddStoppedListener([instance] {
            if (eng::Engine::Exists() && instance) eng::Engine::Get().assets().ReleaseInstance(instance.Get());
        });
    const eng::Handle<Boat> handle(boat);
    while (handle && handle->SpCount > 0) co_await eng::NextFrame{};
    if (eng::Timeline* t = timeline.Get()) t->Play();
    _nextBoat = true;
}

}  // namespace game
