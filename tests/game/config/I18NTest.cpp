/*
 * Looks up translated texts by key against two small language tables given as strings, one Chinese
 * and one English. Setup installs them after the base fixture is ready, and a test then calls
 * LoadStore before it can expect a translation; a lookup made earlier answers the key itself. The
 * log is the second result checked, because a missing key warns while a null key is an error.
 */
#include <gtest/gtest.h>

#include "game/config/I18N.h"
#include "tests/game/config/ConfigFixture.h"

namespace {

class I18NTest : public config_test::ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        UseTables({{"LanguagePackage_cn", "Id,Language\nHello,你好\nTwoLines,第一行|第二行\nBlank,\n"},
                   {"LanguagePackage_us", "Id,Language\nHello,Hello\n"}});
    }
    static std::string Missing(const std::string& key) {
        return "[ I18N.T ]ConfigMgr.cant find the key or keyword is null!!!  " + key;
    }
};

TEST_F(I18NTest, TextsOfTheCurrentLanguageWithLineBreaks) {
    LoadStore();
    EXPECT_EQ(game::I18N::tableName(), "LanguagePackage_cn");
    EXPECT_EQ(game::I18N::T("Hello"), "你好");
    EXPECT_EQ(game::I18N::T(std::string("TwoLines")), "第一行\r\n第二行");
    EXPECT_EQ(game::I18N::T("Blank"), "");
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(I18NTest, MissingTextsAnswerTheKeyWithAWarning) {
    // Before the store has finished, then after.
    mgr().Init();
    EXPECT_EQ(game::I18N::T("Hello"), "Hello");
    EXPECT_EQ(Warnings(), std::vector<std::string>{Missing("Hello")});
    LoadStore();
    EXPECT_EQ(game::I18N::T("Hello"), "你好");

    log_->Clear();
    EXPECT_EQ(game::I18N::T("Nope"), "Nope");
    EXPECT_EQ(Warnings(), std::vector<std::string>{Missing("Nope")});

    log_->Clear();
    // A null pointer and an empty optional each log one error, hence the count of 2, and neither
    // adds a missing-key warning.
    EXPECT_EQ(game::I18N::T(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(game::I18N::T(std::optional<std::string>{}), "");
    EXPECT_EQ(log_->Count(eng::LogLevel::Error, "[ I18N.T ] keyword is null!!!"), 2);
    EXPECT_TRUE(Warnings().empty());
}

}  // namespace
