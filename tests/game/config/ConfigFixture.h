#pragma once
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/config/ConfigMgr.h"
#include "tests/support/EngineFixture.h"

namespace config_test {

// An engine serving a folder of tables written by the test.
class ConfigTest : public testing_support::EngineTest {
protected:
    // Writes config/<name>.csv for every entry and points the engine at them.
    void UseTables(const std::map<std::string, std::string>& tables) {
        dir_ = std::make_unique<testing_support::TempDir>();
        for (const auto& [name, text] : tables)
            testing_support::WriteFile(dir_->path(), "config/" + name + ".csv", text);
        StartEngine(dir_->path());
    }
    // The store's start through the loader, as the game runs it.
    void LoadStore() {
        game::ConfigMgr::Instance().Init();
        for (int i = 0; i < 10 && !game::ConfigMgr::InitFinished(); ++i) Frames(1);
        ASSERT_TRUE(game::ConfigMgr::InitFinished());
    }
    game::ConfigMgr& mgr() { return game::ConfigMgr::Instance(); }

    // Warnings logged so far; with a table name, those that name it as a word.
    std::vector<std::string> Warnings(const std::string& table = "") const {
        auto names = [&table](const std::string& text) {
            auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
            for (std::size_t p = text.find(table); p != std::string::npos; p = text.find(table, p + 1)) {
                const std::size_t end = p + table.size();
                if ((p == 0 || !word(text[p - 1])) && (end == text.size() || !word(text[end]))) return true;
            }
            return false;
        };
        std::vector<std::string> out;
        for (const auto& e : log_->Entries())
            if (e.level == eng::LogLevel::Warning && (table.empty() || names(e.text))) out.push_back(e.text);
        return out;
    }

    std::unique_ptr<testing_support::TempDir> dir_;
};

}  // namespace config_test
