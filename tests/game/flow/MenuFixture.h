/*
 * Drives the engine frame by frame until the resort is entered and its main menu has a view, which
 * tests then use directly. SetUp has to come first: it gives the UI its screen size, loads the
 * config and initialises the UI manager. EnterWithMenu loads the scene, whose completion starts
 * Enter as a detached coroutine, and a flag shared by reference tells the waiting loop when entry
 * is done.
 */
#pragma once
// The resort entered as the game enters it (map, camera, facilities, tourists, effects), with the
// main menu open on a 1280x720 screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetLoader.h"
#include "engine/async/Scheduler.h"
#include "engine/async/Task.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/UISystem.h"
#include "game/data/DataMgr.h"
#include "game/resort/Boat.h"
#include "game/resort/CameraMgr.h"
#include "game/resort/ResortBootstrap.h"
#include "game/ui/EUIPageID.h"
#include "game/ui/UIData.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIMainMenuView.h"
#include "game/ui/UIMgr.h"
#include "tests/game/resort/ResortFixture.h"

namespace flow_test {

class MenuTest : public resort_test::ResortTest {
protected:
    void SetUp() override {
        ResortTest::SetUp();
        eng::UISystem::Get().SetScreenSize(
            {static_cast<float>(eng::Screen::width()), static_cast<float>(eng::Screen::height())});
        LoadConfig();
        game::UIMgr::Instance().Init();
    }

    // Enters the resort and opens the main menu; the view, or nullptr when something failed.
    game::UIMainMenuView* EnterWithMenu() {
        bool entered = false;
        engine()
            .assets()
            .LoadScene(game::ResortBootstrap::kSceneName, eng::LoadSceneMode::Single)
            .Completed([&entered](const auto& op) {
                if (op.Succeeded()) eng::StartDetached(Enter(entered));
            });
        // A failed scene load never sets the flag, so the wait ends after 120 frames and the
        // caller gets nullptr.
        for (int i = 0; i < 120 && !entered; ++i) Frames(1);
        if (!entered) return nullptr;
        game::UIMgr::Instance().Open(game::EUIPageID::UIMainMenu, {});
        for (int i = 0; i < 10 && !view(); ++i) Frames(1);
        Frames(1);  // the view's first frame
        return view();
    }

    static game::UIMainMenuView* view() {
        const auto page = game::UIMgr::Instance().GetPage(static_cast<int>(game::EUIPageID::UIMainMenu));
        // The page, its UI and the view can each still be absent while the menu opens. Every gap
        // gives nullptr, so this can be polled once per frame.
        auto* menu = page ? dynamic_cast<game::UIMainMenu*>(page->UI()) : nullptr;
        return menu ? menu->view.Get() : nullptr;
    }
    static game::CharacterData& character() { return game::DataMgr::Instance().characterData(); }

    static std::vector<game::Boat*> Boats() {
        std::vector<game::Boat*> out;
        for (eng::GameObject* root : eng::Engine::Get().scenes().AllRoots())
            if (!root->IsDestroyPending()) root->GetComponentsInChildren(out, true);
        return out;
    }

private:
    static eng::Task<void> Enter(bool& entered) {
        // The function lives in the coroutine frame, so it stays valid while the entry is
        // suspended.
        const std::function<eng::Task<void>()> camera = [] {
            return game::CameraMgr::Instance().InitCamera_Lumbra();
        };
        eng::Task<void> enter = game::ResortBootstrap::EnterResort(camera);
        co_await enter;
        entered = true;
    }
};

}  // namespace flow_test
