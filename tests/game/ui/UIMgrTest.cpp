/*
 * Opens, stacks, hides and closes fixture pages through the UI manager and checks the page list,
 * hook calls, events and log lines. Open() puts a record and its controller in place at once,
 * while the page's UI arrives some frames later, so tests either look in between or run frames
 * first. The test pages write their hook calls to one shared journal, which SetUp and Arrange()
 * empty so that assertions see just what follows. Arrange() builds a stack without the stacking
 * rules; OpenLoaded() lets them apply. Closed objects are watched through handles because they go
 * at a later frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/config/ConfigMgr.h"
#include "game/framework/ECoreEventType.h"
#include "game/framework/EventMgr.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIData.h"
#include "game/ui/UIMgr.h"
#include "game/ui/UIPageRegistry.h"
#include "tests/support/EngineFixture.h"

// Test pages (tests/fixtures/ui_pages): the settings rows give page ids 101-103 Full, 111-112
// Popup (with mask), 121-122 Tips, 131 Other, 140 script mode, 150 a UI without a rectangle root,
// 151 a UI that does not exist, 152 and 4 a controller class that does not exist, 160 odd cells.
namespace {

using eng::LogLevel;
using game::EventMgr;
using game::UIMgr;
using UIDataPtr = std::shared_ptr<game::UIData>;

// What the test pages' hooks did, in order: "<page id> <hook>".
std::vector<std::string>& Journal() {
    // One list serves the whole process, so entries last from test to test until somebody clears
    // them.
    static std::vector<std::string> lines;
    return lines;
}

class UITestPage : public game::UIBase {
    ENG_COMPONENT(UITestPage)
protected:
    // The page id is already known when OnAwake runs, so one class can serve many ids and still be
    // told apart in the journal.
    void Note(const char* hook) { Journal().push_back(std::to_string(PageId()) + " " + hook); }
    void OnAwake() override { Note("OnAwake"); }
    void OnStart() override { Note("OnStart"); }
    void AddEventListener() override { Note("AddEventListener"); }
    void FillStaticContent() override { Note("FillStaticContent"); }
    void FillDynamicContent() override { Note("FillDynamicContent"); }
    void RemoveEventListener() override { Note("RemoveEventListener"); }
    void OnHide() override { Note("OnHide"); }
    void OnShow() override { Note("OnShow"); }
    void OnDispose() override { Note("OnDispose"); }
};

// This class and UITestMissing give ids 150 and 151 a controller that can be made. Their opens
// therefore get as far as loading the UI and fail there, not at the class lookup.
class UITestBroken : public UITestPage {
    ENG_COMPONENT(UITestBroken)
};
class UITestMissing : public UITestPage {
    ENG_COMPONENT(UITestMissing)
};

// Registration makes the classes available by name, which is how a settings row refers to its
// controller.
UI_REGISTER_PAGE(UITestPage);
UI_REGISTER_PAGE(UITestBroken);
UI_REGISTER_PAGE(UITestMissing);

class UIMgrTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        StartEngine(Fixtures() + "/ui_pages");
        // The settings load over several frames. The assertion after the wait stops the test early
        // if they are not ready, since Open() needs the rows.
        game::ConfigMgr::Instance().Init();
        Frames(4);
        ASSERT_TRUE(game::ConfigMgr::InitFinished());
        mgr().Init();
        Journal().clear();
        log_->Clear();
    }

    static UIMgr& mgr() { return UIMgr::Instance(); }

    // Opens the pages bottom first, each loaded before the next, without the stacking rules
    // (the manager does not hear the success events meanwhile).
    void Arrange(const std::vector<int>& ids) {
        // A delegate is matched by its object and method, so this newly built one removes the
        // manager's own listener and can later put it back.
        const EventMgr::CoreEventDelegate<UIDataPtr> success(&mgr(), &UIMgr::OnLoadSuccess);
        EventMgr::RemoveEventListener<UIDataPtr>(game::ECoreEventType::EID_UI_LoadSuccess, success);
        for (int id : ids) {
            mgr().Open(id);
            // The next page must not be opened before this one has loaded: a success arriving
            // after the listener is back would trigger the stacking rules.
            Frames(3);
        }
        EventMgr::AddEventListener<UIDataPtr>(game::ECoreEventType::EID_UI_LoadSuccess, success);
        Journal().clear();
        log_->Clear();
    }

    // The manager hears the load success here, so this may close or hide pages that were already
    // open.
    void OpenLoaded(int id, std::any param = {}) {
        mgr().Open(id, std::move(param));
        Frames(3);
    }

    // Bottom first, the order of the manager's list; the last id is the top page.
    static std::vector<int> Stack() {
        std::vector<int> ids;
        for (const auto& r : mgr().OpenedPages()) ids.push_back(r->PageID());
        return ids;
    }

    // Journal entries of one page.
    static std::vector<std::string> HooksOf(int id) {
        std::vector<std::string> out;
        // The trailing space keeps ids apart: "15 " does not match a line that begins with "150 ".
        const std::string prefix = std::to_string(id) + " ";
        // rfind with position 0 can match at the start of the line alone, which makes it a prefix
        // test.
        for (const auto& line : Journal())
            if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
        return out;
    }
    static int Count(int id, const std::string& hook) {
        const auto hooks = HooksOf(id);
        return static_cast<int>(std::count(hooks.begin(), hooks.end(), hook));
    }

    // Scene roots of that name, in the active scene and among the objects kept across loads.
    int RootsNamed(const std::string& name) {
        int n = 0;
        // A loaded page hangs under UIRoot, so a scene root with a page's name is a UI that was
        // instantiated and never attached. Both scenes are searched because either could hold it.
        for (eng::Scene* s : {engine().scenes().activeScene(), engine().scenes().dontDestroyOnLoadScene()})
            for (const auto& go : s->roots())
                if (go->name() == name && !go->IsDestroyPending()) ++n;
        return n;
    }
};

// A page closed before it starts still gets its closing hooks. RemoveEventListener then runs
// although AddEventListener never did, so a page's removal code has to cope with that.
const std::vector<std::string> kClosedBeforeStart = {"OnAwake", "OnHide", "RemoveEventListener", "OnDispose"};
const std::vector<std::string> kLoaded = {"OnAwake", "OnStart", "AddEventListener", "FillStaticContent",
                                          "FillDynamicContent"};

TEST_F(UIMgrTest, LoadedPageHangsUnderUIRootAsAnOverlayCanvasAfterTheSuccessEvent) {
    std::vector<UIDataPtr> successes;
    EventMgr::AddEventListener<UIDataPtr>(
        game::ECoreEventType::EID_UI_LoadSuccess,
        EventMgr::CoreEventDelegate<UIDataPtr>(this, [&successes](const game::CoreEvent<UIDataPtr>& e) {
            // The event goes into the same journal as the hooks, which lets one comparison prove
            // that it is sent after OnAwake and before OnStart.
            successes.push_back(e.Data());
            Journal().push_back("event success");
        }));
    eng::Handle<eng::GameObject> splash(eng::GameObject::Create("Splash"));
    mgr().SetSplash(splash.Get());

    mgr().Open(101, std::string("hello"));
    const UIDataPtr record = mgr().GetPage(101);
    ASSERT_TRUE(record);
    // On the list at once, with its controller on the manager's object, before any UI exists.
    EXPECT_EQ(record->ID(), 1);
    // Depth grows in steps of 10 and becomes the canvas sorting order, while ID() is the page's
    // place in the list, counted from 1.
    EXPECT_EQ(record->UIDepth(), 10);
    ASSERT_NE(record->UI(), nullptr);
    EXPECT_EQ(record->UI()->gameObject(), mgr().gameObject());
    EXPECT_EQ(record->UI()->PageUI(), nullptr);
    // OnAwake runs inside Open(), before there is any UI, so a page must not touch PageUI() in it.
    EXPECT_EQ(HooksOf(101), std::vector<std::string>{"OnAwake"});

    Frames(3);
    ASSERT_EQ(successes.size(), 1u);
    EXPECT_EQ(successes[0], record);
    std::vector<std::string> expected = {"101 OnAwake",           "event success",
                                         "101 OnStart",           "101 AddEventListener",
                                         "101 FillStaticContent", "101 FillDynamicContent"};
    EXPECT_EQ(Journal(), expected);

    game::UIBase* page = record->UI();
    eng::RectTransform* root = page->PageUI();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->parent(), mgr().UIRoot());
    EXPECT_EQ(mgr().UIRoot()->gameObject()->name(), "UIRoot");
    EXPECT_EQ(root->gameObject()->name(), "UITestPage");
    EXPECT_EQ(root->localScale, glm::vec3(1.f));
    EXPECT_EQ(record->UIObject(), root->gameObject());
    EXPECT_TRUE(page->IsActive());
    EXPECT_EQ(std::any_cast<std::string>(page->data()), "hello");
    auto* canvas = root->gameObject()->GetComponent<eng::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode, eng::Canvas::RenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(canvas->sortingOrder, 10);
    EXPECT_NE(root->gameObject()->GetComponent<eng::CanvasScaler>(), nullptr);
    // The first success takes the splash screen away.
    EXPECT_TRUE(mgr().IsSphlashHiding);
    EXPECT_FALSE(splash);

    // A page opened later draws above it.
    OpenLoaded(111);
    EXPECT_EQ(mgr().GetPage(111)->ID(), 2);
    EXPECT_EQ(mgr().GetPage(111)->UI()->PageUI()->gameObject()->GetComponent<eng::Canvas>()->sortingOrder,
              20);
    // The pages stay up across a scene change.
    engine().scenes().UnloadAll();
    // UIRoot and the manager's object have to outlive the unloaded scenes for the page to remain
    // active.
    Frames(1);
    EXPECT_TRUE(page->IsActive());
}

TEST_F(UIMgrTest, UIThatCannotBeAPageFailsTheOpen) {
    struct Case {
        int id;
        const char* root;
    };
    for (const Case c : {Case{150, "UITestBroken"}, Case{151, "UITestMissing"}}) {
        SCOPED_TRACE(c.id);
        std::vector<UIDataPtr> failures;
        int successes = 0;
        // Clearing drops the listeners of the round before, whose lambdas refer to locals that no
        // longer exist. It takes the manager's listeners too, hence the second Init().
        EventMgr::Clear();
        mgr().Init();
        EventMgr::AddEventListener<UIDataPtr>(
            game::ECoreEventType::EID_UI_LoadFail,
            EventMgr::CoreEventDelegate<UIDataPtr>(
                this, [&failures](const game::CoreEvent<UIDataPtr>& e) { failures.push_back(e.Data()); }));
        EventMgr::AddEventListener<UIDataPtr>(
            game::ECoreEventType::EID_UI_LoadSuccess,
            EventMgr::CoreEventDelegate<UIDataPtr>(
                this, [&successes](const game::CoreEvent<UIDataPtr>&) { ++successes; }));

        mgr().Open(c.id);
        // The record is kept here because the failure takes it off the list, and the event must
        // still deliver this same object.
        const UIDataPtr record = mgr().GetPage(c.id);
        ASSERT_TRUE(record);
        Frames(4);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0], record);
        EXPECT_EQ(successes, 0);
        EXPECT_FALSE(mgr().GetPageIsOpened(c.id));
        // A failed load does not run OnHide, RemoveEventListener or OnDispose, so anything a page
        // acquires in OnAwake is not released through them.
        EXPECT_EQ(HooksOf(c.id), std::vector<std::string>{"OnAwake"});
        // Nothing of it is left in the scene.
        EXPECT_EQ(RootsNamed(c.root), 0);
    }
}

TEST_F(UIMgrTest, PageClosedWhileLoadingReleasesItsLateUI) {
    // With a short load the controller is still there when the UI arrives; with a longer one it
    // has been destroyed already.
    for (int latency : {1, 3}) {
        SCOPED_TRACE(latency);
        Journal().clear();
        // The number of frames a load takes decides which of the two situations the round meets.
        engine().assets().SetLatencyFrames(latency);
        int events = 0;
        auto count = [&events](const game::CoreEvent<UIDataPtr>&) { ++events; };
        EventMgr::AddEventListener<UIDataPtr>(game::ECoreEventType::EID_UI_LoadSuccess,
                                              EventMgr::CoreEventDelegate<UIDataPtr>(&events, count));
        EventMgr::AddEventListener<UIDataPtr>(game::ECoreEventType::EID_UI_LoadFail,
                                              EventMgr::CoreEventDelegate<UIDataPtr>(&events, count));

        mgr().Open(101);
        // Close() clears the record's pointer to the controller, so a handle taken beforehand is
        // needed to see it destroyed.
        eng::Handle<game::UIBase> controller(mgr().GetPage(101)->UI());
        mgr().Close(101);
        EXPECT_FALSE(mgr().GetPageIsOpened(101));
        // The wait outlasts the load by three frames, so the late UI has arrived and had time to
        // be thrown away.
        Frames(latency + 3);

        EXPECT_EQ(events, 0);
        EXPECT_FALSE(controller);
        // The late arrival adds nothing: the page is neither started nor closed a second time.
        EXPECT_EQ(HooksOf(101), kClosedBeforeStart);
        EXPECT_EQ(RootsNamed("UITestPage"), 0);
        EXPECT_EQ(mgr().UIRoot()->childCount(), 0);
        // The lambda holds a reference to this round's counter, so the listeners have to go before
        // it leaves scope. The address of the counter serves as the key that finds them again.
        EventMgr::RemoveEventListener<UIDataPtr>(game::ECoreEventType::EID_UI_LoadSuccess,
                                                 EventMgr::CoreEventDelegate<UIDataPtr>(&events, count));
        EventMgr::RemoveEventListener<UIDataPtr>(game::ECoreEventType::EID_UI_LoadFail,
                                                 EventMgr::CoreEventDelegate<UIDataPtr>(&events, count));
    }
}

TEST_F(UIMgrTest, OpeningAnOpenPageOnlyShowsIt) {
    mgr().Open(101, 1);
    // Still loading: shown before it has started.
    mgr().Open(101, 2);
    // The second Open() calls OnShow at once instead of waiting for the load, so OnShow can run
    // before OnStart and without a UI.
    EXPECT_EQ(HooksOf(101), (std::vector<std::string>{"OnAwake", "OnShow"}));
    Frames(3);
    game::UIBase* page = mgr().GetPage(101)->UI();
    // The parameter of the second call replaced the first while the page was still loading.
    EXPECT_EQ(std::any_cast<int>(page->data()), 2);
    mgr().Open(101);  // no parameter: the stored one stays
    EXPECT_EQ(std::any_cast<int>(page->data()), 2);
    mgr().Open(101, 3);
    EXPECT_EQ(std::any_cast<int>(page->data()), 3);
    // Three calls found the page already on the list, those with 2, with no parameter and with 3.
    // The call that made it does not count as a show.
    EXPECT_EQ(Count(101, "OnShow"), 3);
    EXPECT_EQ(Count(101, "OnStart"), 1);
    EXPECT_EQ(Stack(), std::vector<int>{101});
    EXPECT_EQ(mgr().m_iCurPanelDepth(), 10);
    Frames(3);
    EXPECT_EQ(RootsNamed("UITestPage"), 0);
    // Two opens before the load finished still produce a single UI.
    EXPECT_EQ(mgr().UIRoot()->childCount(), 1);
}

TEST_F(UIMgrTest, DepthCounterRisesAtEveryAttemptToMakeAPage) {
    struct Step {
        int id;
        int depthAfter;
        bool opened;
    };
    // The counter rises by 10 once the id is in range and the page is not yet open, before it is
    // known whether the page can be made. So 140, 152 and 7 each use up a step, and 111 ends at 50
    // although it is the second page on the list.
    const Step steps[] = {
        {0, 0, false},     // out of range: no attempt
        {1000, 0, false},  // out of range
        {101, 10, true},   //
        {101, 10, false},  // already open: shown, not made
        {140, 20, false},  // script mode stops after the record
        {152, 30, false},  // no such controller class
        {7, 40, false},    // no settings row
        {111, 50, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.id);
        const std::size_t before = mgr().OpenedPages().size();
        // No frames run in this loop, so no load finishes and no stacking rule can change the list
        // size.
        mgr().Open(s.id);
        EXPECT_EQ(mgr().m_iCurPanelDepth(), s.depthAfter);
        EXPECT_EQ(mgr().OpenedPages().size(), before + (s.opened ? 1 : 0));
    }
    EXPECT_EQ(mgr().GetPage(111)->UIDepth(), 50);
    EXPECT_EQ(mgr().GetPage(111)->ID(), 2);
    // Depth is never given back.
    mgr().CloseAll();
    OpenLoaded(102);
    EXPECT_EQ(mgr().GetPage(102)->UIDepth(), 60);
    // Unlike the depth, the place in the list starts over once the list is empty.
    EXPECT_EQ(mgr().GetPage(102)->ID(), 1);
    // A fresh start counts from 0 again.
    mgr().Init();
    EXPECT_EQ(mgr().m_iCurPanelDepth(), 0);
}

TEST_F(UIMgrTest, StackingRulesApplyToThePagesBeneathTheNewTop) {
    struct Case {
        const char* name;
        std::vector<int> beneath;  // bottom first
        int top;
        std::vector<int> after;  // bottom first
        std::vector<int> hidden;
    };
    // The rules walk down from the page beneath the new top. A popup closes tips, passes over
    // Other and stops at a full page: over 121, 101, 122 it closes 122, stops at 101 and so spares
    // 121. A full page closes tips and hides popups until it has hidden one full page: over 111,
    // 102, 121, 112 it hides 112, closes 121, hides 102 and never reaches 111.
    const Case cases[] = {
        {"popup closes two tips", {121, 122}, 111, {111}, {}},
        {"popup stops at a full page", {121, 101, 122}, 111, {121, 101, 111}, {}},
        {"popup passes over other, stops at null", {121, 160, 131}, 111, {121, 160, 131, 111}, {}},
        {"full hides popup and full, closes tips",
         {111, 102, 121, 112},
         101,
         {111, 102, 112, 101},
         {112, 102}},
        {"full passes over other and null", {102, 160, 131}, 101, {102, 160, 131, 101}, {102}},
        {"full over full", {101}, 102, {101, 102}, {101}},
        {"tips leaves all", {121, 111, 101}, 122, {121, 111, 101, 122}, {}},
        {"other leaves all", {122, 111}, 131, {122, 111, 131}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mgr().CloseAll();
        Frames(1);
        Arrange(c.beneath);
        // Proves that the rules stayed out of the arrangement; otherwise a case could start from a
        // stack that has already been thinned out.
        ASSERT_EQ(Stack(), c.beneath);
        OpenLoaded(c.top);
        EXPECT_EQ(Stack(), c.after);
        for (int id : c.beneath) {
            const bool closed = std::find(c.after.begin(), c.after.end(), id) == c.after.end();
            const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), id) != c.hidden.end();
            SCOPED_TRACE(id);
            // Closing runs OnHide as well, so one call is expected for closed and hidden pages
            // alike; OnDispose tells the two apart.
            EXPECT_EQ(Count(id, "OnHide"), closed || hidden ? 1 : 0);
            EXPECT_EQ(Count(id, "OnDispose"), closed ? 1 : 0);
        }
        // Hidden pages keep their objects: hiding is the page's own business.
        for (int id : c.hidden) EXPECT_TRUE(mgr().GetPage(id)->UI()->IsActive());
    }
}

TEST_F(UIMgrTest, ReturnClosesThePageAndShowsDownToTheNearestNonPopup) {
    struct Case {
        const char* name;
        std::vector<int> open;
        int from;
        std::vector<int> after;
        std::vector<int> shown;
    };
    // The walk starts beneath the closed page and shows popups until it meets a page of another
    // type. From 102 over 101, 111 it shows 111, then 101, and stops. With just popups left, as in
    // 111, 112, page 111 is shown, no such page turns up, and 111 is closed after all. Pages above
    // the starting one are left alone.
    const Case cases[] = {
        {"only page", {101}, 101, {}, {}},
        {"above a popup above a full page", {101, 111, 102}, 102, {101, 111}, {111, 101}},
        {"popup with nothing beneath is closed too", {111, 112}, 112, {}, {111}},
        {"full page beneath", {102, 101}, 101, {102}, {102}},
        {"from a lower page", {101, 111, 102}, 111, {101, 102}, {101}},
        {"not open", {101}, 102, {101}, {}},
        {"out of range", {101}, 0, {101}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mgr().CloseAll();
        Frames(1);
        Arrange(c.open);
        mgr().Return(c.from);
        EXPECT_EQ(Stack(), c.after);
        // Holds after the ignored calls as well, so no return target is left over for the next
        // one.
        EXPECT_EQ(mgr().ReturnPageID, -1);
        for (int id : c.open) {
            SCOPED_TRACE(id);
            const bool shown = std::find(c.shown.begin(), c.shown.end(), id) != c.shown.end();
            EXPECT_EQ(Count(id, "OnShow"), shown ? 1 : 0);
        }
    }
}

TEST_F(UIMgrTest, CloseOperations) {
    Arrange({101, 111, 121});
    // Closing destroys the page's objects and forgets its record.
    const UIDataPtr tips = mgr().GetPage(121);
    // Both handles are taken before Close(), which empties these pointers in the record.
    eng::Handle<game::UIBase> controller(tips->UI());
    eng::Handle<eng::GameObject> root(tips->UIObject());
    mgr().Close(121);
    EXPECT_EQ(HooksOf(121), (std::vector<std::string>{"OnHide", "RemoveEventListener", "OnDispose"}));
    // The caller's shared pointer keeps the record alive after the close, so code holding one has
    // to expect null from UI() and UIObject().
    EXPECT_EQ(tips->UI(), nullptr);
    EXPECT_EQ(tips->UIObject(), nullptr);
    // The objects themselves are destroyed with the frame, not inside Close().
    Frames(1);
    EXPECT_FALSE(controller);
    EXPECT_FALSE(root);
    mgr().Close(121);  // not open: nothing
    EXPECT_EQ(Stack(), (std::vector<int>{101, 111}));

    // A view closes its own page.
    mgr().GetPage(111)->UI()->OnClose();
    EXPECT_EQ(Stack(), std::vector<int>{101});
    mgr().ClosePrePage(101);  // nothing beneath: stays
    EXPECT_EQ(Stack(), std::vector<int>{101});

    // Page 101 is still open, so the stack becomes 101, 111, 121.
    Arrange({111, 121});
    // Despite the name, the page given is the one that closes, here 121. The page beneath it stays
    // and merely has to exist, which is why the call on 101 above did nothing.
    mgr().ClosePrePage(121);
    EXPECT_EQ(Stack(), (std::vector<int>{101, 111}));
    Arrange({121, 131});
    // Closes from the top down to the given page and stops there. Of 101, 111, 121, 131 this takes
    // 131 and 121; 101 lies beneath 111 and is kept.
    mgr().CloseAllExcept(111);
    EXPECT_EQ(Stack(), (std::vector<int>{101, 111}));
    mgr().CloseAllExcept(0);  // out of range: nothing
    EXPECT_EQ(Stack(), (std::vector<int>{101, 111}));
    // 999 is a valid id, so the walk runs, never meets it and empties the list. An id out of range
    // is turned away before that.
    mgr().CloseAllExcept(999);  // not open: everything goes
    EXPECT_TRUE(Stack().empty());

    Arrange({101, 111, 121});
    mgr().CloseAllExceptLoadingWindow();
    EXPECT_TRUE(Stack().empty());
    // Top down.
    std::vector<std::string> disposed;
    // Arrange() emptied the journal, so the disposals found here all come from the call above.
    for (const auto& line : Journal())
        if (line.find("OnDispose") != std::string::npos) disposed.push_back(line);
    EXPECT_EQ(disposed, (std::vector<std::string>{"121 OnDispose", "111 OnDispose", "101 OnDispose"}));
    Frames(1);
    EXPECT_EQ(mgr().UIRoot()->childCount(), 0);
}

TEST_F(UIMgrTest, LookupsAndIdsOutOfRange) {
    EXPECT_EQ(mgr().GetPage(-1), nullptr);
    EXPECT_EQ(mgr().GetCurrUIData(), nullptr);
    Arrange({101, 111});
    EXPECT_EQ(mgr().GetPage(-1), mgr().GetPage(111));
    EXPECT_EQ(mgr().GetCurrUIData(), mgr().GetPage(111));
    EXPECT_EQ(mgr().GetPrePage(111), mgr().GetPage(101));
    EXPECT_EQ(mgr().GetPrePage(101), nullptr);
    EXPECT_EQ(mgr().GetPrePage(102), nullptr);
    // -1 means the top page only to GetPage (and so to Close, Show and Hide).
    EXPECT_EQ(mgr().GetPrePage(-1), nullptr);
    EXPECT_FALSE(mgr().GetPageIsOpened(-1));
    // Valid ids run from 1 to 999; 0 and 1000 are the nearest values outside. -1 is left out
    // because some of these calls take it as the top page.
    for (int id : {0, -2, 1000}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(mgr().GetPage(id), nullptr);
        EXPECT_EQ(mgr().GetPrePage(id), nullptr);
        EXPECT_FALSE(mgr().GetPageIsOpened(id));
        mgr().Close(id);
        mgr().Show(id);
        mgr().Hide(id);
        mgr().Return(id);
        mgr().CloseAllExcept(id);
        mgr().ClosePrePage(id);
    }
    EXPECT_EQ(Stack(), (std::vector<int>{101, 111}));
    // The ignored calls must not reach any page's hooks, even where the list would look the same
    // afterwards.
    EXPECT_TRUE(Journal().empty());
    // Hide and Show reach a page that is not on top, and Show stores its parameter as Open does.
    mgr().Hide(101);
    mgr().Show(101, 5);
    EXPECT_EQ(HooksOf(101), (std::vector<std::string>{"OnHide", "OnShow"}));
    EXPECT_EQ(std::any_cast<int>(mgr().GetPage(101)->UI()->data()), 5);
}

TEST_F(UIMgrTest, MaskedPages) {
    // Nothing but pages without mask effect.
    Arrange({121, 131});
    EXPECT_EQ(mgr().GetEffectMaskUIData(), nullptr);
    // Arrange() cleared the log, so this one error comes from the lookup just made.
    EXPECT_EQ(log_->Count(LogLevel::Error, "GetEffectMaskUIData Error"), 1);
    EXPECT_EQ(mgr().lastMaskPanelLayer, 5);
    // A page without mask leaves the layer; a masked one takes its UI's layer.
    OpenLoaded(101);
    EXPECT_EQ(mgr().lastMaskPanelLayer, 5);
    OpenLoaded(111);
    EXPECT_EQ(mgr().lastMaskPanelLayer, 7);
    // Page 122 is on top but has no mask, so the lookup passes over it and finds 111 beneath.
    OpenLoaded(122);
    EXPECT_EQ(mgr().GetEffectMaskUIData(), mgr().GetPage(111));
}

TEST_F(UIMgrTest, RecordIsReadFromTheSettingsRow) {
    // A record can be built without the manager; the second argument is the depth. Cells that
    // cannot be read fall back to a default instead of failing: the window type becomes Null and
    // the mask type None.
    game::UIData odd(160, 30);
    EXPECT_EQ(odd.PageID(), 160);
    EXPECT_EQ(odd.UIDepth(), 30);
    EXPECT_EQ(odd.UIName(), "UITestPage");
    EXPECT_EQ(odd.UIScriptName(), "Script");
    EXPECT_EQ(odd.UIMode(), game::EUIMode::NativeMode);
    EXPECT_EQ(odd.WindowType(), game::EUIWindowType::Null);  // "x"
    EXPECT_EQ(odd.UIMaskType(), game::EUIMaskType::None);    // no such cell
    EXPECT_EQ(odd.UIAssetsName(), (std::vector<std::string>{"UITestPage", "Extra"}));

    game::UIData popup(111, 10);
    EXPECT_EQ(popup.WindowType(), game::EUIWindowType::Popup);
    EXPECT_EQ(popup.UIMaskType(), game::EUIMaskType::Mask);

    EXPECT_EQ(log_->Count(LogLevel::Warning, "dic == null"), 0);
    // Id 7 has no settings row. The record is still built, with empty names and default types, and
    // the warning is the sign of it, so callers cannot take a constructed record as proof of a
    // row.
    game::UIData none(7, 10);
    EXPECT_EQ(log_->Count(LogLevel::Warning, "dic == null"), 1);
    EXPECT_EQ(static_cast<int>(none.UIMode()), 0);
    EXPECT_EQ(none.WindowType(), game::EUIWindowType::Null);
    EXPECT_EQ(none.UIMaskType(), game::EUIMaskType::None);
    EXPECT_TRUE(none.UIName().empty());
    EXPECT_TRUE(none.UIAssetsName().empty());
}

TEST_F(UIMgrTest, LogLines) {
    struct Case {
        // Plain function pointers are enough because the lambdas capture nothing and mgr() is
        // static.
        void (*act)();
        LogLevel level;
        const char* text;
    };
    // UISetting appears twice because the log is emptied between cases and each row checks one
    // line. The first open leaves no page behind, so the second takes the same path. Ids with a
    // name are logged by name, others as a number, and -1 does not mean the top page to Open().
    const Case cases[] = {
        {[] { mgr().Open(game::EUIPageID::UISetting); }, LogLevel::Info, "加载界面UISetting"},
        {[] { mgr().Open(game::EUIPageID::UISetting); }, LogLevel::Warning, "dic == null"},
        {[] { mgr().Open(0); }, LogLevel::Error, "UI [ 0 ] Open Failed!"},
        {[] { mgr().Open(1000); }, LogLevel::Error, "UI [ 1000 ] Open Failed!"},
        {[] { mgr().Open(-1); }, LogLevel::Error, "UI [ -1 ] Open Failed!"},
        {[] { mgr().Open(game::EUIPageID::UIStage); }, LogLevel::Error, "UI [ UIStage ] Open Failed!"},
        {[] { mgr().Open(152); }, LogLevel::Error, "UI [ 152 ] Open Failed!"},
        {[] { mgr().Close(101); }, LogLevel::Info, "UITestPage.Close"},
    };
    // Page 101 has to be open for the last case, since closing a page that is not open does
    // nothing.
    OpenLoaded(101);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        log_->Clear();
        c.act();
        EXPECT_EQ(log_->Count(c.level, c.text), 1);
    }
    // The settings row of UIStage names a class that is not there; its open got no further.
    EXPECT_FALSE(mgr().GetPageIsOpened(static_cast<int>(game::EUIPageID::UIStage)));
}

// A page that brings sub-page templates of its own.
class SubPageHost : public UITestPage {
    ENG_COMPONENT(SubPageHost)
public:
    // Adds to the inherited list of templates, which the sub-page calls search by asset name.
    void Give(std::shared_ptr<eng::PrefabAsset> asset) { m_gAssets.push_back(std::move(asset)); }
};

TEST_F(UIMgrTest, SubPagesAreMadeFromThePagesOwnTemplates) {
    std::string error;
    // LoadNow returns the template without any frames having to run; the cast gives null if the
    // asset is missing or is not a prefab.
    auto asset = std::dynamic_pointer_cast<eng::PrefabAsset>(engine().assets().LoadNow("UITestPage", error));
    ASSERT_TRUE(asset) << error;
    // The host is made directly, not through the manager, so sub-pages work for a page that is not
    // on the open list.
    auto* host = eng::GameObject::Create("Host")->AddComponent<SubPageHost>();
    host->Give(asset);
    eng::Transform* parent = eng::GameObject::Create("Parent")->transform();

    EXPECT_EQ(host->GetUISubPageAsset("UITestPage"), asset);
    EXPECT_EQ(host->AddUIPage("Nope", parent), nullptr);
    eng::Transform* under = host->AddUISubPageToTransform("UITestPage", parent);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->parent(), parent);
    EXPECT_EQ(under->localScale, glm::vec3(1.f));
    EXPECT_EQ(under->localPosition, glm::vec3(0.f));
    // Without a parent the sub-page goes under the manager's UIRoot.
    eng::Transform* atRoot = host->AddUIPage("UITestPage", nullptr);
    ASSERT_NE(atRoot, nullptr);
    EXPECT_EQ(atRoot->parent(), mgr().UIRoot());
    EXPECT_EQ(atRoot->gameObject()->name(), "UITestPage");
}

TEST(UIPageRegistryTest, NamesAreTakenOnce) {
    // No fixture is needed: the registration macros fill the registry before the tests run.
    EXPECT_TRUE(game::UIPageRegistry::Contains("UITestPage"));
    EXPECT_FALSE(game::UIPageRegistry::Contains("UINoSuchClass"));
    // A second registration keeps the first and makes start-up fail, naming both places.
    EXPECT_FALSE(game::RegisterPage<UITestMissing>("tests/game/ui/Elsewhere.cpp"));
    std::string error;
    EXPECT_FALSE(eng::NameRegistries::Check(error));
    EXPECT_NE(error.find("page \"UITestMissing\" is registered twice"), std::string::npos) << error;
    EXPECT_NE(error.find("tests/game/ui/UIMgrTest.cpp"), std::string::npos) << error;
    EXPECT_NE(error.find("tests/game/ui/Elsewhere.cpp"), std::string::npos) << error;
    // The registries are shared by the whole process, so a clash left behind would make later
    // engine starts fail.
    eng::NameRegistries::ClearClashes();
    EXPECT_EQ(game::PageIdName(game::EUIPageID::UIStageDetials), "UIStageDetials");
    // A number without an enumerator comes back as its digits.
    EXPECT_EQ(game::PageIdName(42), "42");
}

}  // namespace
