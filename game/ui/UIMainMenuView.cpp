/*
 * Runs the resort's main overlay: it looks up its widgets once, connects the buttons, then
 * repaints labels from the economy, the player data and events. A click goes to ResortEconomy's
 * Buy, and the answer is used in two ways: the returned BuyResult selects a refusal notice, while
 * the economy's onPurchase event repaints the buttons. Money is polled every frame, whereas
 * experience and level-ups arrive through EventMgr. Notices are copies of one hidden template,
 * each removed by its own timed routine. Awake must find the widgets before anything is connected
 * or painted, and OnDestroy undoes the subscriptions to the economy and EventMgr.
 */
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
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/config/ConfigMgr.h"
#include "game/data/DataMgr.h"
#include "game/data/LargeNumberModel.h"
#include "game/framework/ECoreEventType.h"
#include "game/framework/EventMgr.h"
#include "game/framework/ProgressMain.h"
#include "game/framework/Singleton.h"
#include "game/resort/BuildingMgr.h"
#include "game/resort/BuildingNodeView.h"
#include "game/resort/CameraMgr.h"
#include "game/resort/ResortEconomy.h"
#include "game/resort/TouristSystem.h"
#include "game/resources/ResMgr.h"
#include "game/ui/EUIPageID.h"
#include "game/ui/PlayerNotices.h"
#include "game/ui/UIData.h"
#include "game/ui/UIMgr.h"

namespace game {

ENG_REGISTER_COMPONENT(UIMainMenuView);

namespace {

// Only the side effect matters: initialising this constant registers a reset that switches
// DeveloperKeys off again, and the comma expression then yields true just to give the constant a
// value.
[[maybe_unused]] const bool kResetRegistered =
    (detail::RegisterSingletonReset([] { UIMainMenuView::DeveloperKeys = false; }), true);

using ExpDelegate = EventMgr::CoreEventDelegate<std::pair<int, int>>;
using LvUpDelegate = EventMgr::CoreEventDelegate<int>;

template <class Row>
std::optional<Row> ReadRow(int id, const char* table) {
    return ConfigMgr::DicToObject<Row>(ConfigMgr::Instance().getLine(id, table));
}

void SetText(const eng::Handle<eng::Text>& t, std::string s) {
    // A handle that resolves to nothing is skipped, so callers can paint a label without checking
    // whether the page has it.
    if (eng::Text* text = t.Get()) text->SetText(std::move(s));
}

std::string Decimal(int v) {
    return std::to_string(v);
}

CharacterData& Character() {
    return DataMgr::Instance().characterData();
}
ResortEconomy& Economy() {
    return ResortEconomy::Instance();
}

// The subtree of a prefab document at a slash path of object names below its root.
eng::JsonRef FindNode(eng::JsonRef node, std::string_view path) {
    // Takes one name per round. For "UIMainMenu/UIMain/insufficient_money" it looks for UIMainMenu
    // among the root's children, then UIMain among that node's children, then insufficient_money.
    // The root's own name is not part of the path.
    std::size_t start = 0;
    while (start <= path.size() && node.IsObject()) {
        const std::size_t slash = path.find('/', start);
        const std::string_view step =
            path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        const eng::JsonRef children = node.Get("children");
        eng::JsonRef next;
        // The first child with the name wins, so a later sibling of the same name cannot be
        // reached by a path.
        for (std::size_t i = 0; i < children.Size(); ++i)
            if (children.At(i).Get("name").String() == step) {
                next = children.At(i);
                break;
            }
        // One missing step ends the search with an empty reference, which is why the caller tests
        // IsObject on the result.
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
    // InitUI has to come first: AddEvent passes over a button whose handle is still empty, so its
    // clicks would go nowhere, and InitData paints through the same handles.
    InitUI();
    AddEvent();
    InitData();
}

void UIMainMenuView::Start() {
    // This depends on the experience listener that AddEvent registered during Awake;
    // OnPlayerGainExp is what paints the level, the text and the bar.
    DataMgr::Instance().AddExp(0);
    ShowPlayerNotices();
}

void UIMainMenuView::Update() {
    // What the player must know about the stored game stays up long enough to be read.
    if (auto notice = DataMgr::Instance().TakeNotice()) ShowNotice(*notice, 6.f);
    // The balance is compared every frame, but the text is formatted only when it differs from the
    // last one painted.
    const int money = Character().IntMoney;
    if (money != _lastMoney) {
        _lastMoney = money;
        SetText(text_Text_Dollar_2, LargeNumberModel::GetAbbreviationNumber(Decimal(money)));
    }

    // Everything below is for developers, so anything the view must do each frame for players
    // belongs above this return.
    if (!DeveloperKeys) return;
    using eng::Input;
    using eng::KeyCode;
    if (Input::GetKeyDown(KeyCode::Alpha1)) AdditionalBoat(1);
    if (Input::GetKeyDown(KeyCode::Alpha2)) Character().CurrentBuildingIndex = 19;
    if (Input::GetKeyDown(KeyCode::Alpha3)) Character().CurrentBuildingIndex = 13;
    if (Input::GetKeyDown(KeyCode::W)) OnButtonAddPeopleClicked();
    // GetKey holds true while the key is down, so E and R act again on every frame, unlike the
    // GetKeyDown keys above, which act once per press.
    if (Input::GetKey(KeyCode::E)) OnButtonBuildClicked();
    if (Input::GetKey(KeyCode::R)) DataMgr::Instance().EarnMoney(500);
}

void UIMainMenuView::OnDestroy() {
    // Without a completed AddEvent there is nothing to remove, and clearing the flag makes a
    // second call harmless.
    if (!_subscribed) return;
    _subscribed = false;
    // HasInstance is asked first so that an economy that is already gone is not called during
    // teardown.
    if (ResortEconomy::HasInstance()) Economy().onPurchase.RemoveListener(this, &UIMainMenuView::Purchased);
    // The delegates are built anew here; the same object and method as in AddEvent identify the
    // subscription to remove.
    EventMgr::RemoveEventListener<int>(ECoreEventType::EID_PlayerLvUp,
                                       LvUpDelegate(this, &UIMainMenuView::OnPlayerLevelUp));
    EventMgr::RemoveEventListener<std::pair<int, int>>(ECoreEventType::EID_PlayerGainExp,
                                                       ExpDelegate(this, &UIMainMenuView::OnPlayerGainExp));
}

template <class W>
eng::Handle<W> UIMainMenuView::FindWidget(const char* path) {
    // A wrong path and a right path without the wanted component end alike: an error in the log
    // and an empty handle. The page keeps running without that widget, so every use of a handle
    // has to allow for null.
    eng::Transform* t = transform()->Find(path);
    W* w = nullptr;
    // A GameObject is not a component and is taken straight from the transform; the choice is made
    // at compile time, so GetComponent is never instantiated for it.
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
    firstRunHint = FindWidget<eng::GameObject>(kPathFirstRunHint);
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
    // The slider has no path constant of its own. It is reached from the experience text by going
    // up to the parent and searching downwards, so moving that text in the page also changes where
    // the slider is looked for.
    if (eng::Text* exp = text_Text_ProgressBar_Level_5.Get())
        if (eng::Transform* bar = exp->transform()->parent())
            expSlider = bar->gameObject()->GetComponentInChildren<eng::Slider>(true);
    if (!expSlider) eng::Log::Error("[UIMainMenuView] the experience text has no slider beside it");
    // The template itself stays hidden; what the player sees are the copies made by CloneNotice,
    // which are activated one by one.
    if (eng::GameObject* notice = insufficient_money.Get()) notice->SetActive(false);
}

void UIMainMenuView::AddEvent() {
    // The first three buttons use lambdas that capture nothing, so these handlers do not depend on
    // the view; the upgrade buttons below call its methods.
    if (eng::Button* b = button_Button_Statistics_8.Get())
        b->onClick.AddListener([] { UIMgr::Instance().Open(EUIPageID::UIStatistics, {}); });
    if (eng::Button* b = button_Button_Settings_9.Get())
        b->onClick.AddListener([] { UIMgr::Instance().Open(EUIPageID::UISetting, {}); });
    if (eng::Button* b = button_Button_Battle.Get())
        b->onClick.AddListener([] { ProgressMain::EnterBattle(); });
    if (eng::Button* b = button_ButtonSpeed.Get())
        b->onClick.AddListener(this, &UIMainMenuView::OnButtonSpeedClicked);
    if (eng::Button* b = button_ButtonAddPeople.Get())
        b->onClick.AddListener(this, &UIMainMenuView::OnButtonAddPeopleClicked);
    if (eng::Button* b = button_ButtonBuild.Get())
        b->onClick.AddListener(this, &UIMainMenuView::OnButtonBuildClicked);
    Economy().onPurchase.AddListener(this, &UIMainMenuView::Purchased);
    EventMgr::AddEventListener<int>(ECoreEventType::EID_PlayerLvUp,
                                    LvUpDelegate(this, &UIMainMenuView::OnPlayerLevelUp));
    EventMgr::AddEventListener<std::pair<int, int>>(ECoreEventType::EID_PlayerGainExp,
                                                    ExpDelegate(this, &UIMainMenuView::OnPlayerGainExp));
    // Set only after all three subscriptions exist, since OnDestroy takes it as the sign that they
    // must be removed.
    _subscribed = true;
}

void UIMainMenuView::InitData() {
    RefreshButtons();
    Economy().Restore();
    // Nothing bought yet: the first build step and the first people step are still ahead.
    const CharacterData& c = Character();
    // All four counters must still be at 0 or 1. A people level of 2 alone is enough to make this
    // false and keep the hint hidden.
    const bool firstRun = c.CurrentBuildingIndex <= 1 && c.CurrentNeedBuildingLv <= 1 &&
                          c.CurrentPeopleLmLv <= 1 && c.CurrentSpeedLv <= 1;
    if (eng::GameObject* hint = firstRunHint.Get()) hint->SetActive(firstRun);
}

// --- rows and prices --------------------------------------------------------------------------

int UIMainMenuView::GetMoneyCusume(const Building01Info& info) {
    return ResortEconomy::StepPrice(info, Character().CurrentNeedBuildingLv);
}

std::optional<Building01Info> UIMainMenuView::FindBuilding01Info(int index) {
    return ResortEconomy::BuildRow(index);
}

std::optional<Building01Info> UIMainMenuView::ReadBuilding01Info(int index) {
    auto row = FindBuilding01Info(index);
    if (!row) eng::Log::Error("超过配置上限");
    return row;
}

std::optional<Scene01Info> UIMainMenuView::ReadScene01Info(int sceneId) {
    return ResortEconomy::SceneRow(sceneId);
}

std::optional<SpeedUp01Info> UIMainMenuView::ReadSpeedLimitInfo(int id) {
    return ResortEconomy::SpeedRow(id);
}

std::optional<PeopleLimit01Info> UIMainMenuView::ReadPeopleLimitInfo(int id) {
    return ResortEconomy::PeopleRow(id);
}

// --- buttons ----------------------------------------------------------------------------------

void UIMainMenuView::ShowPrice(const eng::Handle<eng::Text>& label, PurchaseKind kind) {
    // An empty price stands for an upgrade with nothing further to buy, so the label gets the MAX
    // text in place of a number.
    if (const auto price = Economy().Price(kind))
        SetText(label, Decimal(*price));
    else
        ShowMaxed(label);
}

void UIMainMenuView::RefreshButtons() {
    // One copy of the progress selects the rows for all three buttons, so they are chosen from the
    // same state.
    const ResortProgress p = Economy().Progress();
    // The build button has three cases, tried in this order: a build row exists, so the place is
    // offered; no row but renovation is due, so the next renovation is offered; neither, so it
    // shows MAX. The other two buttons have only a row or MAX.
    if (auto b = FindBuilding01Info(p.buildIndex))
        UpgradeBuidingBtn(*b, ReadScene01Info(b->SceneId));
    else if (ResortEconomy::RenovatingAt(p))
        RenovationBtn(p.renovations);
    else
        ShowMaxed(text_number_20);
    if (auto row = ReadSpeedLimitInfo(p.speedLevel))
        UpgradeSpeedLimitBtn(*row);
    else
        ShowMaxed(text_number_10);
    if (auto row = ReadPeopleLimitInfo(p.peopleLevel))
        UpgradePeopleLimitBtn(*row);
    else
        ShowMaxed(text_number_15);
}

void UIMainMenuView::UpgradeSpeedLimitBtn(const SpeedUp01Info& info) {
    SetText(text_number_13, fmt::format("{0}", info.Index));
    ShowPrice(text_number_10, PurchaseKind::Speed);
}

void UIMainMenuView::UpgradePeopleLimitBtn(const PeopleLimit01Info& info) {
    SetText(text_number_18, Decimal(info.MaxPeople));
    ShowPrice(text_number_15, PurchaseKind::People);
}

void UIMainMenuView::UpgradeBuidingBtn(const Building01Info& info,
                                       const std::optional<Scene01Info>& fromBuildInfo) {
    // Step 2 of a row whose MaxLv is 5 reads "2/5". The step comes from the player data, not from
    // the row, so the row passed in should be the current one.
    SetText(text_number_23,
            fmt::format(fmt::runtime(LV_FORMAT), Character().CurrentNeedBuildingLv, info.MaxLv));
    ShowPrice(text_number_20, PurchaseKind::Build);
    SetText(text_Building_22, info.Name.value_or(""));
    // The icon comes through the resource manager, which shows a placeholder for a missing one.
    if (image_Icon_24 && fromBuildInfo)
        ResMgr::Instance().LoadIcon(fromBuildInfo->IconName.value_or(""), image_Icon_24);
}

void UIMainMenuView::RenovationBtn(int done) {
    // The goal after the build order: the next renovation, what all of them add, and its price.
    SetText(text_number_23, fmt::format(fmt::runtime(kRenovationStepFormat), done));
    // The figure is the total after the next renovation, not the share of one. If
    // RenovationBonus() gives 5 and 3 are done, it shows (3 + 1) * 5 = 20, while the step label
    // above still shows 3.
    SetText(text_Building_22,
            fmt::format(fmt::runtime(kRenovationFormat), (done + 1) * ResortEconomy::RenovationBonus()));
    ShowPrice(text_number_20, PurchaseKind::Build);
}

void UIMainMenuView::ShowMaxed(const eng::Handle<eng::Text>& price) {
    SetText(price, kMaxText);
}

void UIMainMenuView::Purchased(std::string_view kind, int price) {
    // Any purchase ends the first-run state, whichever of the three upgrades it was.
    if (eng::GameObject* hint = firstRunHint.Get()) hint->SetActive(false);
    RefreshButtons();
    // Passed on last, so that listeners of the view find the hint hidden and the buttons already
    // repainted.
    onPurchase.Invoke(kind, price);
}

// --- upgrades ---------------------------------------------------------------------------------

void UIMainMenuView::SetSpeed(int speed) {
    // The argument is a percentage on top of normal speed: 0 gives a scale of 1.0 and 50 gives
    // 1.5. Code that must ignore it has to use unscaled time.
    eng::Time::SetTimeScale(1.f + static_cast<float>(speed) * 0.01f);
}

void UIMainMenuView::SetCamera(const Building01Info& bi) {
    // A scene without a view leaves the camera where it is and only logs the id.
    if (BuildingNodeView* view = BuildingMgr::Instance().GetViewBySceneId(bi.SceneId))
        CameraMgr::Instance().SetCameraPosision(view->transform()->position());
    else
        eng::Log::Error(std::to_string(bi.SceneId) + "   null view exception");
}

void UIMainMenuView::LevelUpBuilding(const Building01Info& info,
                                     const std::optional<Scene01Info>& fromBuildInfo) {
    Economy().LevelUpBuilding(info, fromBuildInfo);
}

void UIMainMenuView::ShowRefusal(BuyResult result) {
    // Results other than these two, Ok among them, show nothing, so callers can pass on whatever
    // Buy returned without testing it first.
    if (result == BuyResult::NotEnoughMoney) ShowInsufficientMoney();
    if (result == BuyResult::KeepForFirstPlace) ShowNotice(kFirstPlaceText);
}

void UIMainMenuView::OnButtonBuildClicked() {
    // Renovation is handled before the row is read, because it belongs to the stage where the
    // build rows have run out; the read below would log an error and return without buying.
    if (Economy().Renovating()) {
        ShowRefusal(Economy().Buy(PurchaseKind::Build));
        return;
    }
    // The row is kept from before the purchase, since buying may move CurrentBuildingIndex on and
    // the camera should go to the place just paid for.
    const auto info = ReadBuilding01Info(Character().CurrentBuildingIndex);
    if (!info) return;
    const BuyResult r = Economy().Buy(PurchaseKind::Build);
    // The camera moves only for a successful purchase, so a refused click leaves the player's view
    // alone.
    if (r == BuyResult::Ok) SetCamera(*info);
    ShowRefusal(r);
}

void UIMainMenuView::OnButtonSpeedClicked() {
    const BuyResult r = Economy().Buy(PurchaseKind::Speed);
    if (r == BuyResult::AtLastRow) eng::Log::Info("[UIMainMenuView] the speed is at its highest level");
    ShowRefusal(r);
}

void UIMainMenuView::OnButtonAddPeopleClicked() {
    // Here the camera moves before the purchase is tried, so it goes to the landing area even when
    // the purchase is refused.
    CameraMgr::Instance().SetCameraPosision(CameraMgr::kLandingArea);
    const BuyResult r = Economy().Buy(PurchaseKind::People);
    if (r == BuyResult::AtLastRow)
        eng::Log::Info("[UIMainMenuView] the people limit is at its highest level");
    ShowRefusal(r);
}

void UIMainMenuView::AdditionalBoat(int peopleCount) {
    TouristSystem::Instance().AdditionalBoat(peopleCount);
}

// --- notice -----------------------------------------------------------------------------------

eng::GameObject* UIMainMenuView::CloneNotice() {
    eng::GameObject* tpl = insufficient_money.Get();
    if (!tpl) return nullptr;
    // The parsed notice is kept for later copies, so the page asset is loaded and searched once. A
    // failure is not kept: the next notice tries again from the start.
    if (!_noticePrefab) {
        // The template is copied as the page asset describes it (nothing changes it at run time).
        const UIMgr::UIDataPtr page = UIMgr::HasInstance()
                                          ? UIMgr::Instance().GetPage(static_cast<int>(EUIPageID::UIMainMenu))
                                          : nullptr;
        // The address comes from the page's registered data when there is any, and otherwise falls
        // back to the fixed name.
        const std::string address = page ? page->UIName() : std::string("UIMainMenu");
        std::string error;
        // The cast gives null both when nothing was loaded and when the asset is not a prefab;
        // node then stays empty and the check below reports it.
        auto asset =
            std::dynamic_pointer_cast<eng::PrefabAsset>(eng::Engine::Get().assets().LoadNow(address, error));
        const eng::JsonRef node = asset ? FindNode(asset->root(), kPathNotice) : eng::JsonRef{};
        auto prefab = std::make_shared<eng::PrefabAsset>();
        // The subtree is written out as text and parsed into a prefab of its own, so instantiating
        // it creates the notice alone and not the whole page. Parse runs only if the node was
        // found; an empty error text therefore points to a missing path.
        if (!node.IsObject() || !prefab->Parse(node.Dump(), error)) {
            eng::Log::Error(
                fmt::format("[UIMainMenuView] the notice cannot be copied from {}: {}", address,
                            error.empty() ? fmt::format("the asset has no {}", kPathNotice) : error));
            return nullptr;
        }
        prefab->address = fmt::format("{}/{}", address, kPathNotice);
        _noticePrefab = std::move(prefab);
    }
    // The copy goes under the template's parent, so the template's local position, copied below,
    // means the same place for both.
    eng::Transform* parent = tpl->transform()->parent();
    eng::GameObject* clone = eng::Engine::Get().assets().InstantiateNow(*_noticePrefab, parent, nullptr);
    if (!clone) return nullptr;
    clone->transform()->localPosition = tpl->transform()->localPosition;
    return clone;
}

void UIMainMenuView::ShowInsufficientMoney() {
    ShowNotice(nullptr);
}

void UIMainMenuView::ShowNotice(const char* text) {
    eng::GameObject* notice = CloneNotice();
    if (!notice) return;
    if (text)
        if (eng::Text* label = notice->GetComponentInChildren<eng::Text>(true)) label->SetText(text);
    // The text is set before the copy is activated, so the template's wording is not shown first.
    notice->SetActive(true);
    // A short pop makes the notice catch the eye even over a busy resort.
    notice->transform()->localScale = glm::vec3(0.6f);
    // Starting from 0.6, the scale runs slightly past 1 and settles there within 0.2 s, as OutBack
    // overshoots its target.
    eng::tween::Scale(notice->transform(), 1.f, 0.2f).SetEase(eng::Ease::OutBack);
    StartRoutine(RemoveNoticeLater(eng::Handle<eng::GameObject>(notice), kNoticeSeconds));
}

void UIMainMenuView::ShowNotice(const std::string& text, float seconds) {
    eng::GameObject* notice = CloneNotice();
    if (!notice) return;
    notice->SetActive(true);
    if (eng::Transform* t = notice->transform()->Find("Fill/Text"))
        if (auto* label = t->gameObject()->GetComponent<eng::Text>()) {
            // Only this copy is changed, so later notices start again from the template's font
            // size. The bold tags are added here, so callers pass plain text.
            label->fontSize = 26;
            label->SetText("<b>" + text + "</b>");
        }
    StartRoutine(RemoveNoticeLater(eng::Handle<eng::GameObject>(notice), seconds));
}

void UIMainMenuView::ShowPlayerNotices() {
    int row = 0;
    for (const std::string& text : PlayerNotices::TakeAll()) {
        eng::GameObject* notice = CloneNotice();
        if (!notice) {
            eng::Log::Warning("[UIMainMenuView] a notice cannot be shown: " + text);
            // Skipping also leaves row unchanged, so a notice that could not be made leaves no gap
            // in the column.
            continue;
        }
        // Wider than the money notice, and the text made smaller until it fits its box.
        if (auto* box = dynamic_cast<eng::RectTransform*>(notice->transform()))
            box->SetSizeDelta({kPlayerNoticeWidth, box->sizeDelta().y});
        if (eng::Text* label = notice->GetComponentInChildren<eng::Text>(true)) {
            label->SetText(text);
            auto* area = dynamic_cast<eng::RectTransform*>(label->transform());
            // The size drops by 2 per round until the text fits or the size is 12 or less. From 18
            // it can go through 16 and 14 to 12, then stops even if the text is still too tall, so
            // the loop always ends.
            while (area && label->fontSize > 12 && label->preferredHeight() > area->rect().height)
                label->fontSize -= 2;
        }
        // Below one another, from the template's place down.
        notice->transform()->localPosition.y -= 120.f * static_cast<float>(row++);
        notice->SetActive(true);
        StartRoutine(RemoveNoticeLater(eng::Handle<eng::GameObject>(notice), kPlayerNoticeSeconds));
    }
}

eng::Task<void> UIMainMenuView::RemoveNoticeLater(eng::Handle<eng::GameObject> notice, float seconds) {
    co_await eng::Seconds(seconds);
    // The handle is resolved only after the wait, because the notice may have been destroyed in
    // the meantime, for instance together with its page.
    if (eng::GameObject* n = notice.Get()) eng::Destroy(n);
}

// --- experience and level-ups -----------------------------------------------------------------

void UIMainMenuView::OnPlayerGainExp(const CoreEvent<std::pair<int, int>>& e) {
    const auto [exp, need] = e.Data();
    // The level is not part of the event's payload, so it is read from the player data each time.
    SetText(lv_label, Decimal(Character().Level));
    // Past the last level there is nothing more to reach: a full bar.
    const bool last = need <= 0;
    SetText(text_Text_ProgressBar_Level_5,
            last ? std::string(kMaxText) : fmt::format(fmt::runtime(LV_FORMAT), exp, need));
    // The same test that selects the MAX text keeps a need of 0 out of the division. With 30 of
    // 120 the text is "30/120" and the bar gets 0.25.
    if (eng::Slider* bar = expSlider.Get())
        bar->SetValue(last ? 1.f : static_cast<float>(exp) / static_cast<float>(need));
}

void UIMainMenuView::OnPlayerLevelUp(const CoreEvent<int>& e) {
    StartRoutine(LevelUpRoutine(e.Data()));
}

eng::Task<void> UIMainMenuView::LevelUpRoutine(int reward) {
    if (eng::Image* badge = image_Button_LvUp_7.Get()) badge->gameObject()->SetActive(true);
    // The reward travels as an int inside std::any, so the receiving page has to take it out as
    // exactly that type.
    UIMgr::Instance().Open(EUIPageID::UILevelUpPop, std::any(reward));
    co_await eng::Seconds(kBadgeSeconds);
    // The badge is looked up again instead of keeping the pointer from before the wait, since the
    // image may no longer exist after kBadgeSeconds.
    if (eng::Image* badge = image_Button_LvUp_7.Get()) badge->gameObject()->SetActive(false);
}

}  // namespace game
