/*
 * Writes and reads typed values through eng::Prefs in temporary folders, including across a forked
 * process that ends in the middle of a transaction. A value counts as stored only if another Prefs
 * opened on the same path can read it, so the tests reopen the file rather than trust the writer.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/storage/Prefs.h"
#include "tests/support/EngineFixture.h"

namespace {

TEST(Prefs, TypedValuesAndDeletion) {
    testing_support::TempDir dir;
    eng::Prefs p(dir.path() + "/p.sqlite");
    ASSERT_TRUE(p.ok());
    EXPECT_FALSE(p.HasKey("a"));
    EXPECT_EQ(p.GetString("a", "fallback"), "fallback");
    // The length is given because a plain literal would end at the zero byte; the value must come
    // back with all three bytes.
    p.SetString("a", std::string("x\0y", 3));
    p.SetInt("n", -7);
    p.SetFloat("f", 0.25f);
    EXPECT_EQ(p.GetString("a"), std::string("x\0y", 3));
    EXPECT_EQ(p.GetInt("n"), -7);
    EXPECT_FLOAT_EQ(p.GetFloat("f"), 0.25f);
    EXPECT_EQ(p.GetInt("a", 5), 5);  // wrong kind reads as the fallback
    p.DeleteKey("a");
    EXPECT_FALSE(p.HasKey("a"));
    p.DeleteAll();
    EXPECT_FALSE(p.HasKey("n"));
}

TEST(Prefs, SurviveARestartOfTheProcessAndUncommittedTransactionsVanish) {
    testing_support::TempDir dir;
    const std::string path = dir.path() + "/p.sqlite";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        eng::Prefs p(path);
        p.SetString("_characterData", "{\"Level\":3}");
        {
            eng::Prefs::Transaction t(p);
            p.SetString("_characterData", "half written");
            // The process dies before the commit.
            _exit(0);
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    eng::Prefs p(path);
    EXPECT_EQ(p.GetString("_characterData"), "{\"Level\":3}");

    {
        eng::Prefs::Transaction t(p);
        p.SetInt("a", 1);
        p.SetInt("b", 2);
        EXPECT_TRUE(t.Commit());
    }
    eng::Prefs again(path);
    // A missing key would read as the default and break the sum of 1 + 2.
    EXPECT_EQ(again.GetInt("a") + again.GetInt("b"), 3);
}

TEST(Prefs, UnopenableFileIsReportedNotFatal) {
    testing_support::TempDir dir;
    eng::LogCapture log;
    // The parent folders do not exist, so the file cannot be created. Writes then return false and
    // reads return the caller's fallback.
    eng::Prefs p(dir.path() + "/no/such/folder/p.sqlite");
    EXPECT_FALSE(p.ok());
    EXPECT_FALSE(p.SetInt("a", 1));
    EXPECT_EQ(p.GetInt("a", 9), 9);
}

}  // namespace
