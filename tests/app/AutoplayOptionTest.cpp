// --autoplay with and without a strategy, and the names the command line and the player share.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "game/ui/AutoPlayer.h"

namespace {

// Puts the program name in front, as argv has it, so that a case lists only what follows it.
app::ParseOutcome Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "idle-resort");
    return app::ParseCommandLine(args);
}

// An option right after --autoplay must not be taken for the strategy: in the second case --seed
// keeps its own meaning.
TEST(AutoplayOption, TakesAStrategyOrDefaultsToTheCheapest) {
    struct Case {
        std::vector<std::string> args;
        const char* strategy;
    } cases[] = {
        {{"--autoplay"}, "cheapest"},
        {{"--autoplay", "--seed", "3"}, "cheapest"},
        {{"--autoplay", "random", "--seed", "3"}, "random"},
        {{"--seed", "3", "--autoplay", "people-first"}, "people-first"},
        {{"--autoplay", "build-first", "--headless"}, "build-first"},
    };
    for (const Case& c : cases) {
        const app::ParseOutcome out = Parse(c.args);
        // Stops here on a refusal, because the lines below dereference the options.
        ASSERT_TRUE(out.options) << c.args.back() << ": " << out.text;
        EXPECT_TRUE(out.options->autoplay);
        EXPECT_EQ(out.options->autoplayStrategy, c.strategy);
        // The accepted name must also be one the player can turn into a strategy.
        EXPECT_TRUE(game::AutoplayStrategyFromName(out.options->autoplayStrategy)) << c.strategy;
    }
    EXPECT_FALSE(Parse({}).options->autoplay);
    EXPECT_FALSE(Parse({"--autoplay", "greedy"}).options);
}

TEST(AutoplayOption, TheCommandLineAndThePlayerKnowTheSameStrategies) {
    // The sizes are compared first because the loop uses one index for both lists, which must also
    // agree in order.
    ASSERT_EQ(std::size(app::kAutoplayStrategies), game::kAutoplayStrategyNames.size());
    for (std::size_t i = 0; i < game::kAutoplayStrategyNames.size(); ++i)
        EXPECT_EQ(game::kAutoplayStrategyNames[i], app::kAutoplayStrategies[i]);
}

}  // namespace
