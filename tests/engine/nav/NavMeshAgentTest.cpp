/*
 * Checks how agents are placed on a navigation mesh, plan paths, walk, stop and report changes,
 * with frames counted as 1/30 second. A test installs a mesh built from simple shapes, spawns
 * agents and usually runs a frame so that the navigation phase can place them. SetDestination only
 * queues a path: until a later frame plans it, the remaining distance is infinite. Agents under
 * way are counted as walking in the crowd, and leave it when they arrive, stop, are disabled or
 * are destroyed. The last tests count the calls made to a walk listener.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshImpl.h"
#include "tests/engine/nav/NavTestSupport.h"

namespace {

using nav_test::At;
using nav_test::Ground;
using nav_test::NavTest;

TEST_F(NavTest, WalksAroundAnObstacleAndStopsWithinItsStoppingDistance) {
    eng::NavMesh* mesh = Install(nav_test::FloorWithWall());
    auto* agent = Spawn({0.f, 0.f, -5.f});
    agent->stoppingDistance = 1.f;
    const glm::vec3 goal(0.f, 0.f, 5.f);
    Frames(1);
    const auto pathLength = mesh->PathLength(agent->transform()->position(), goal);
    ASSERT_TRUE(pathLength);
    // The straight line is only 10 long. By the wall's corners at x = 8 and z = -0.5 and 0.5 the
    // way is 2 * sqrt(8 * 8 + 4.5 * 4.5) + 1 = 19.4.
    EXPECT_GT(*pathLength, 19.f);  // around the end of the wall, not through it
    ASSERT_TRUE(agent->SetDestination(goal));

    float widest = 0.f;
    // RunUntil gives the number of frames it took, and a result that is not above zero counts as
    // failure. The condition also serves as a probe of the agent's position during the walk.
    const int frames = RunUntil([&] {
        const glm::vec3 p = agent->transform()->position();
        // An ASSERT macro would not compile here, since it returns without a value and this lambda
        // returns bool.
        EXPECT_FALSE(std::fabs(p.x) < 8.f && std::fabs(p.z) < 0.5f)
            << "inside the wall at " << p.x << ", " << p.z;
        widest = std::max(widest, std::fabs(p.x));
        return Arrived(agent);
    });
    ASSERT_GT(frames, 0) << "never arrived";
    EXPECT_GE(widest, 8.f);
    const glm::vec3 stop = agent->transform()->position();
    EXPECT_LE(Ground(stop, goal), 1.f + 1e-3f);
    // A frame's step is 3.5 / 30 = 0.117, so an agent that stops on its first step inside the
    // distance of 1 is still about 0.88 away.
    EXPECT_GT(Ground(stop, goal), 0.8f);  // it stops at its stopping distance, not on the goal
    // At 3.5 units per second, about as long as the path takes to walk.
    EXPECT_NEAR(frames / 30.f, (*pathLength - 1.f) / eng::NavMeshAgent::kDefaultSpeed, 0.5f);

    // Standing, it stays put and is no longer in the crowd.
    Frames(10);
    EXPECT_EQ(agent->transform()->position(), stop);
    EXPECT_EQ(nav().stats().walking, 0);
    EXPECT_FALSE(agent->hasPath());
}

TEST_F(NavTest, ALongStoppingDistanceIsMeasuredAlongTheWholePath) {
    // Four walls with gaps at alternate ends: the walk zig-zags through about ten corners, far
    // more than the crowd looks ahead, and is much longer than the straight line.
    eng::NavMeshGeometry g = nav_test::Floor();
    // The floor reaches from -15 to 15. These walls span x from -15 to 10 and leave a gap on the
    // right; the next two span -10 to 15 and leave it on the left.
    for (float z : {-6.f, 2.f}) g.AddObstacleBox(At({-2.5f, 1.f, z}), {25.f, 2.f, 1.f});
    for (float z : {-2.f, 6.f}) g.AddObstacleBox(At({2.5f, 1.f, z}), {25.f, 2.f, 1.f});
    eng::NavMesh* mesh = Install(g);
    auto* agent = Spawn({0.f, 0.f, -10.f});
    // The goal is only 20 away in a straight line, so an agent that measured that way would count
    // as arrived at once.
    agent->stoppingDistance = 60.f;
    Frames(1);
    const glm::vec3 goal(0.f, 0.f, 10.f);
    ASSERT_GT(*mesh->PathLength(agent->transform()->position(), goal), 80.f);
    ASSERT_TRUE(agent->SetDestination(goal));
    const int frames = RunUntil([&] { return Arrived(agent); });
    ASSERT_GT(frames, 0);
    const float left = *mesh->PathLength(agent->transform()->position(), goal);
    EXPECT_LE(left, 60.f + 0.1f);
    EXPECT_GT(left, 60.f - 0.5f);
    // The agent's own figure must cover the whole path, including the corners beyond those the
    // crowd looks at.
    EXPECT_NEAR(agent->remainingDistance(), left, 0.1f);
}

TEST_F(NavTest, RemainingDistanceIsUnknownUntilTheNewPathExists) {
    eng::NavMesh* mesh = Install(nav_test::FloorWithWall());
    auto* agent = Spawn({0.f, 0.f, -5.f});
    Frames(1);
    const glm::vec3 goal(0.f, 0.f, 5.f);
    ASSERT_TRUE(agent->SetDestination(goal));
    // Infinity means that no distance is known yet. A zero here would look like arrival to code
    // that compares it with the stopping distance.
    EXPECT_TRUE(std::isinf(agent->remainingDistance()));
    EXPECT_TRUE(agent->pathPending());
    EXPECT_FALSE(Arrived(agent));

    Frames(1);
    EXPECT_FALSE(agent->pathPending());
    // The frame that plans the path also walks its first step, 3.5 / 30 = 0.117 units, which the
    // expected distance has to leave out.
    const float walked = eng::NavMeshAgent::kDefaultSpeed / 30.f;
    EXPECT_NEAR(agent->remainingDistance(), *mesh->PathLength({0.f, 0.f, -5.f}, goal) - walked, 0.05f);

    // A new destination mid-walk is unknown again for its first frame, while the agent walks on.
    Frames(10);
    const glm::vec3 before = agent->transform()->position();
    ASSERT_TRUE(agent->SetDestination({-10.f, 0.f, -10.f}));
    EXPECT_TRUE(std::isinf(agent->remainingDistance()));
    EXPECT_FALSE(Arrived(agent));
    Frames(1);
    EXPECT_NEAR(agent->remainingDistance(), *mesh->PathLength(before, {-10.f, 0.f, -10.f}) - walked, 0.05f);
    // Half a step is enough to show that the agent did not stand still while its new path was
    // planned; it may lose some speed in turning.
    EXPECT_GT(Ground(agent->transform()->position(), before), walked * 0.5f);
}

TEST_F(NavTest, PathsBeyondTheFrameBudgetWaitTheirTurnInOrder) {
    Install(nav_test::Floor());
    nav().SetMaxPathsPerFrame(2);
    std::vector<eng::NavMeshAgent*> agents;
    for (int i = 0; i < 5; ++i) agents.push_back(Spawn({-8.f + 4.f * i, 0.f, -8.f}));
    Frames(1);
    for (auto* a : agents)
        ASSERT_TRUE(a->SetDestination(a->transform()->position() + glm::vec3(0.f, 0.f, 10.f)));
    agents[1]->ResetPath();  // leaves the queue; the others keep their turn
    // An infinite distance is read as "no path". Agent 1 stays false throughout because its
    // request was withdrawn.
    auto known = [&] {
        std::vector<bool> k;
        for (auto* a : agents) k.push_back(!std::isinf(a->remainingDistance()));
        return k;
    };
    Frames(1);
    // Two paths fit in a frame. Agents 0 and 2 get them, as the withdrawn request of agent 1 uses
    // up no turn; agents 3 and 4 follow in the next frame.
    EXPECT_EQ(known(), (std::vector<bool>{true, false, true, false, false}));
    EXPECT_EQ(nav().stats().pathsPlanned, 2);
    Frames(1);
    EXPECT_EQ(known(), (std::vector<bool>{true, false, true, true, true}));
    EXPECT_FALSE(agents[1]->pathPending());
}

TEST_F(NavTest, AgentsAreSnappedOntoTheMeshWhenCloseEnough) {
    eng::NavMesh* mesh = Install(nav_test::Floor());  // 30 x 30, walkable to about 14.2 from the centre
    // The point lies 1 unit past the floor, so the sample is pulled back to the walkable edge. If
    // sampling fails, the fallback of 0 fails the range check below.
    const float edge = mesh->SamplePosition({16.f, 0.f, 2.f}).value_or(glm::vec3(0.f)).x;
    EXPECT_GT(edge, 13.5f);
    EXPECT_LT(edge, 14.6f);
    // `expect` is the position after placement. An agent that cannot be placed must be left where
    // it was spawned.
    struct Case {
        const char* name;
        glm::vec3 at;
        bool placed;
        glm::vec3 expect;
    };
    const std::vector<Case> cases = {
        {"above", {3.f, 1.5f, 3.f}, true, {3.f, 0.f, 3.f}},
        {"past the edge", {15.8f, 0.f, 2.f}, true, {edge, 0.f, 2.f}},
        {"far away", {40.f, 0.f, 0.f}, false, {40.f, 0.f, 0.f}},
    };
    std::vector<eng::NavMeshAgent*> agents;
    for (const auto& c : cases) {
        agents.push_back(Spawn(c.at, c.name));
        EXPECT_FALSE(agents.back()->isOnNavMesh()) << c.name;  // placed in the navigation phase
    }
    // Three frames run, yet only one warning is expected below: an agent that stays off the mesh
    // must not log again in every frame.
    Frames(3);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(agents[i]->isOnNavMesh(), c.placed) << c.name;
        const glm::vec3 p = agents[i]->transform()->position();
        EXPECT_NEAR(p.x, c.expect.x, 0.01f) << c.name;
        EXPECT_NEAR(p.y, c.expect.y, 0.1f) << c.name;
        EXPECT_NEAR(p.z, c.expect.z, 0.01f) << c.name;
    }
    eng::NavMeshAgent* far = agents[2];
    EXPECT_EQ(log_->Count(eng::LogLevel::Warning,
                          "[NavMeshAgent] far away is not close enough to a navigation mesh"),
              1);
    EXPECT_FALSE(far->SetDestination({0.f, 0.f, 0.f}));
    EXPECT_TRUE(
        log_->Contains(eng::LogLevel::Warning,
                       "[NavMeshAgent] SetDestination on far away, which is not on a navigation mesh"));

    // Brought close, it joins the mesh and can walk.
    far->transform()->SetPosition({10.f, 0.f, 0.f});
    // The agent that could not be placed earlier is tried again from its new position, without
    // being spawned or enabled anew.
    Frames(1);
    EXPECT_TRUE(far->isOnNavMesh());
    EXPECT_TRUE(far->SetDestination({0.f, 0.f, 0.f}));
}

TEST_F(NavTest, AgentsMadeBeforeTheMeshJoinItWhenItArrives) {
    auto* agent = Spawn({2.f, 0.f, 2.f});
    Frames(2);
    EXPECT_FALSE(agent->isOnNavMesh());
    // With no mesh installed the agent waits silently; the warning is for a mesh that exists but
    // is too far away.
    EXPECT_FALSE(log_->Contains("[NavMeshAgent] Agent is not close enough to a navigation mesh"));
    Install(nav_test::Floor());
    // Installing a mesh places the waiting agents at once, so no frame is run before this check.
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_EQ(agent->navMesh(), nav().MeshOf(scene()));
}

TEST_F(NavTest, TheCrowdGrowsWithoutLosingItsWalkers) {
    Install(nav_test::Floor());
    // Two places are just enough for the first two walkers, so the four added later force the
    // crowd to grow while those are under way.
    nav().SetInitialCrowdCapacity(2);
    std::vector<eng::NavMeshAgent*> agents;
    std::vector<glm::vec3> goals;
    auto walk = [&](float x) {
        agents.push_back(Spawn({x, 0.f, -12.f}));
        goals.emplace_back(x, 0.f, 12.f);
    };
    walk(-10.f);
    walk(-6.f);
    Frames(1);
    for (std::size_t i = 0; i < agents.size(); ++i) ASSERT_TRUE(agents[i]->SetDestination(goals[i]));
    Frames(10);
    const glm::vec3 early0 = agents[0]->transform()->position();
    const float remaining0 = agents[0]->remainingDistance();
    ASSERT_FALSE(std::isinf(remaining0));

    for (float x : {-2.f, 2.f, 6.f, 10.f}) walk(x);
    // The newcomers need this frame to be placed before SetDestination can accept a goal for them.
    Frames(1);
    for (std::size_t i = 2; i < agents.size(); ++i) ASSERT_TRUE(agents[i]->SetDestination(goals[i]));
    Frames(1);
    EXPECT_EQ(nav().stats().walking, 6);
    // In steps of the first size: doubling would leave up to half of a big crowd unused.
    EXPECT_EQ(nav().stats().crowdCapacity, 6);
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Info, "[NavMesh] crowd grown to 6 agents"));
    // The walkers of the smaller crowd went on with their paths: no jump, no forgotten distance.
    const float step = 2 * eng::NavMeshAgent::kDefaultSpeed / 30.f;
    // Two frames have run since the position was noted, so the agent should be 2 * 3.5 / 30 =
    // 0.233 units further on.
    EXPECT_NEAR(Ground(agents[0]->transform()->position(), early0), step, 0.02f);
    EXPECT_NEAR(agents[0]->remainingDistance(), remaining0 - step, 0.02f);

    ASSERT_GT(RunUntil([&] {
                  for (auto* a : agents)
                      if (!Arrived(a)) return false;
                  return true;
              }),
              0);
    for (std::size_t i = 0; i < agents.size(); ++i)
        EXPECT_LT(Ground(agents[i]->transform()->position(), goals[i]), 0.06f) << i;
}

TEST_F(NavTest, DestroyedOrDisabledAgentsLeaveTheCrowd) {
    Install(nav_test::Floor());
    std::vector<eng::NavMeshAgent*> agents;
    for (float x : {-5.f, 0.f, 5.f}) agents.push_back(Spawn({x, 0.f, -10.f}));
    Frames(1);
    for (auto* a : agents)
        ASSERT_TRUE(a->SetDestination(a->transform()->position() + glm::vec3(0.f, 0.f, 20.f)));
    Frames(5);
    ASSERT_EQ(nav().stats().walking, 3);

    // Destroy takes effect at the end of the frame, while disabling works at once. After that
    // frame agents[0] must not be used any more, and the rest of the test touches only the other
    // two.
    eng::Destroy(agents[0]->gameObject());
    agents[1]->SetEnabled(false);
    EXPECT_FALSE(agents[1]->isOnNavMesh());
    Frames(2);  // the destroyed one goes at the end of the first frame
    EXPECT_EQ(nav().stats().walking, 1);
    // The disabled agent still exists but is not counted, which leaves agents[2] alone.
    EXPECT_EQ(nav().stats().agents, 1);

    // The slot left behind goes to the next walker, with its own path.
    auto* late = Spawn({-10.f, 0.f, 0.f});
    Frames(1);
    ASSERT_TRUE(late->SetDestination({-10.f, 0.f, 5.f}));
    ASSERT_GT(RunUntil([&] { return Arrived(agents[2]) && Arrived(late); }), 0);
    EXPECT_LT(Ground(late->transform()->position(), {-10.f, 0.f, 5.f}), 0.06f);
    EXPECT_LT(Ground(agents[2]->transform()->position(), {5.f, 0.f, 10.f}), 0.06f);

    // Enabled again, it is put back on the mesh where it stands, without its old walk.
    const glm::vec3 left = agents[1]->transform()->position();
    agents[1]->SetEnabled(true);
    Frames(1);
    EXPECT_TRUE(agents[1]->isOnNavMesh());
    EXPECT_FALSE(agents[1]->pathPending());
    // Infinite distance with no path pending means that there is no walk at all, not one that
    // waits to be planned.
    EXPECT_TRUE(std::isinf(agents[1]->remainingDistance()));
    EXPECT_LT(Ground(agents[1]->transform()->position(), left), 1e-3f);
}

TEST_F(NavTest, StoppedAgentsStandAndWalkOnWhenResumed) {
    eng::NavMesh* mesh = Install(nav_test::Floor());
    auto* agent = Spawn({0.f, 0.f, -10.f});
    Frames(1);
    const glm::vec3 goal(0.f, 0.f, 10.f);
    ASSERT_TRUE(agent->SetDestination(goal));
    Frames(15);
    agent->SetStopped(true);
    const glm::vec3 held = agent->transform()->position();
    const float remaining = agent->remainingDistance();
    Frames(10);
    EXPECT_EQ(agent->transform()->position(), held);
    // Exact equality is intended: while stopped the agent keeps its path and the distance is not
    // measured again.
    EXPECT_EQ(agent->remainingDistance(), remaining);
    EXPECT_EQ(nav().stats().walking, 0);

    // A destination given while stopped is measured, not walked.
    const glm::vec3 other(8.f, 0.f, -10.f);
    ASSERT_TRUE(agent->SetDestination(other));
    Frames(2);
    EXPECT_EQ(agent->transform()->position(), held);
    // The path is planned although the agent stands, so the distance runs from the held position
    // to the new goal.
    EXPECT_NEAR(agent->remainingDistance(), *mesh->PathLength(held, other), 0.02f);

    // Resuming follows the destination given last, so the agent must end at `other` and not at the
    // first goal.
    agent->SetStopped(false);
    ASSERT_GT(RunUntil([&] { return Arrived(agent); }), 0);
    EXPECT_LT(Ground(agent->transform()->position(), other), 0.06f);
}

TEST_F(NavTest, WalksStartFromWhereGameCodePutTheObject) {
    Install(nav_test::Floor());
    auto* agent = Spawn({0.f, 0.f, 0.f});
    Frames(1);
    // Standing: placed on a seat, then sent off.
    agent->transform()->SetPosition({6.f, 0.5f, 6.f});
    ASSERT_TRUE(agent->SetDestination({6.f, 0.f, 10.f}));
    Frames(1);
    const float step = eng::NavMeshAgent::kDefaultSpeed / 30.f;
    EXPECT_NEAR(Ground(agent->transform()->position(), {6.f, 0.f, 6.f}), step, 0.01f);
    EXPECT_NEAR(agent->transform()->position().y, 0.f, 0.1f);  // back on the floor
    // The walk starts from (6, 6), where the object was put, and not from the spawn point: 10 - 6
    // = 4, less one step of 0.117.
    EXPECT_NEAR(agent->remainingDistance(), 4.f - step, 0.01f);

    // Walking: moved aside, it walks on from there instead of jumping back.
    Frames(5);
    agent->transform()->SetPosition({-6.f, 0.f, 6.f});
    Frames(2);
    // Two frames of walking cover at most 0.233 units, so 0.3 allows for them but not for a jump
    // back to the old path.
    EXPECT_LT(Ground(agent->transform()->position(), {-6.f, 0.f, 6.f}), 0.3f);
    ASSERT_GT(RunUntil([&] { return Arrived(agent); }), 0);
    EXPECT_LT(Ground(agent->transform()->position(), {6.f, 0.f, 10.f}), 0.06f);
}

TEST_F(NavTest, AnUnreachableDestinationEndsAtTheNearestReachablePoint) {
    // This floor ends at x = 10 and the island starts at x = 35, so no path can join them.
    eng::NavMeshGeometry g = nav_test::Floor(20.f);
    g.AddPlane(At({40.f, 0.f, 0.f}), {10.f, 10.f});  // an island
    eng::NavMesh* mesh = Install(g);
    auto* agent = Spawn({0.f, 0.f, 0.f});
    Frames(1);
    ASSERT_TRUE(agent->SetDestination({40.f, 0.f, 0.f}));
    // Arrival on a partial path is measured to the end of that path; measured to the island, this
    // would not end.
    ASSERT_GT(RunUntil([&] { return Arrived(agent); }), 0);
    EXPECT_TRUE(agent->pathPartial());
    // x = 11 is just outside the floor, so sampling it gives the walkable edge nearest to the
    // island.
    EXPECT_NEAR(agent->transform()->position().x,
                mesh->SamplePosition({11.f, 0.f, 0.f}).value_or(glm::vec3(0.f)).x, 0.06f);

    // A point on no mesh at all is refused and the agent stays as it was.
    EXPECT_FALSE(agent->SetDestination({0.f, 0.f, 60.f}));
    EXPECT_TRUE(log_->Contains(
        eng::LogLevel::Warning,
        "[NavMeshAgent] the destination (0.00, 0.00, 60.00) of Agent is not on the navigation mesh"));
    EXPECT_FALSE(agent->pathPending());
}

TEST_F(NavTest, WarpMovesTheAgentAndDropsItsWalk) {
    Install(nav_test::Floor());
    auto* agent = Spawn({0.f, 0.f, 0.f});
    Frames(1);
    ASSERT_TRUE(agent->SetDestination({10.f, 0.f, 0.f}));
    Frames(5);
    // Warp acts at once, without a frame, and brings the height of 1 down to the floor.
    ASSERT_TRUE(agent->Warp({-5.f, 1.f, -5.f}));
    EXPECT_LT(Ground(agent->transform()->position(), {-5.f, 0.f, -5.f}), 1e-3f);
    EXPECT_NEAR(agent->transform()->position().y, 0.f, 0.1f);
    EXPECT_TRUE(std::isinf(agent->remainingDistance()));
    // These frames show that the old walk to (10, 0, 0) does not start again from the new place.
    Frames(5);
    EXPECT_LT(Ground(agent->transform()->position(), {-5.f, 0.f, -5.f}), 1e-3f);
    EXPECT_EQ(nav().stats().walking, 0);

    const float nan = std::nanf("");
    EXPECT_FALSE(agent->Warp({40.f, 0.f, 0.f}));
    // NaN compares false with everything, so a check that only looks for values being too large
    // would let it through. A refused call must also leave the agent where it is.
    EXPECT_FALSE(agent->Warp({nan, 0.f, 0.f}));
    EXPECT_FALSE(agent->SetDestination({0.f, nan, 0.f}));
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_LT(Ground(agent->transform()->position(), {-5.f, 0.f, -5.f}), 1e-3f);
}

TEST_F(NavTest, SpeedIsInUnitsPerSecondOfGameTime) {
    Install(nav_test::Floor());
    struct Case {
        float speed;
        float timeScale;
        float seconds;  // real seconds to walk 10 units
    };
    // The walk is 10 units long: 10 / 5 = 2 seconds, 10 / 7 = 1.43, and 10 / (5 * 2) = 1 when game
    // time runs twice as fast.
    for (const Case c : {Case{5.f, 1.f, 2.f}, Case{7.f, 1.f, 10.f / 7.f}, Case{5.f, 2.f, 1.f}}) {
        eng::Time::SetTimeScale(c.timeScale);
        auto* agent = Spawn({-5.f, 0.f, 3.f});
        agent->speed = c.speed;
        Frames(1);
        ASSERT_TRUE(agent->SetDestination({5.f, 0.f, 3.f}));
        // Under way it moves at its speed, along the walk (+x).
        constexpr int kUnderWay = 5;
        Frames(kUnderWay);
        // Velocity is per second of game time, so the time scale does not change it: the last case
        // still expects 5, not 10.
        EXPECT_NEAR(agent->velocity().x, c.speed, 0.01f) << c.speed << " x" << c.timeScale;
        EXPECT_NEAR(agent->velocity().z, 0.f, 0.01f);
        // The frames already run under way belong to the walk, so they are added to those that
        // RunUntil counts.
        const int frames = kUnderWay + RunUntil([&] { return Arrived(agent); });
        EXPECT_NEAR(frames / 30.f, c.seconds, 2.5f / 30.f) << c.speed << " x" << c.timeScale;
        // Turned to face the walk (+x).
        EXPECT_GT(agent->transform()->forward().x, 0.95f);
        // The next case starts at the same point, so this agent has to be gone before then.
        eng::Destroy(agent->gameObject());
        Frames(1);
    }
}

TEST_F(NavTest, FastAgentsEndOnTheirGoalInsteadOfCirclingIt) {
    // A wide box top, as an island's ground: goals that do not line up with the agent's steps.
    eng::NavMeshGeometry g;
    // The box is 1 high with its centre at y = -0.5, which puts its top at y = 0, the height of
    // the goals.
    g.AddBox(At({5.f, -0.5f, 229.f}), {130.f, 1.f, 118.f});
    Install(g);
    // A frame's step is 0.23 units at speed 7 and 0.47 at 14. The tolerance of 0.001 below is met
    // only if the last step is shortened to end on the goal.
    for (const float speed : {7.f, 14.f}) {
        auto* agent = Spawn({7.f, 0.f, 268.f});
        agent->speed = speed;
        Frames(1);
        // Each goal is walked to from where the last walk ended, so the approach differs from goal
        // to goal.
        for (const glm::vec3 goal :
             {glm::vec3(-28.f, 0.f, 265.f), glm::vec3(-20.5f, 0.f, 236.f), glm::vec3(36.f, 0.f, 227.f)}) {
            ASSERT_TRUE(agent->SetDestination(goal));
            ASSERT_GT(RunUntil([&] { return Arrived(agent); }), 0) << "speed " << speed << " never arrived";
            EXPECT_LT(Ground(agent->transform()->position(), goal), 1e-3f);
        }
        eng::Destroy(agent->gameObject());
        Frames(1);
    }
}

}  // namespace

TEST_F(NavTest, AWalkLongerThanOnePlannedPathStillReachesItsGoal) {
    // A slalom through walls with their gaps at alternate sides: far more polygons along the way
    // than one planned path holds, so the rest of it is planned on the way.
    eng::NavMeshGeometry g;
    constexpr int kWalls = 90;
    constexpr float kLength = kWalls * 3.f + 6.f;
    g.AddPlane(At({kLength / 2.f, 0.f, 0.f}), {kLength, 8.f});
    // The floor spans z from -4 to 4. Even walls cover -4 to 1.5 and odd ones -1.5 to 4, so the
    // 2.5 wide gap changes sides every 3 units.
    for (int i = 0; i < kWalls; ++i)
        g.AddObstacleBox(At({4.5f + 3.f * i, 1.f, i % 2 ? 1.25f : -1.25f}), {0.6f, 2.f, 5.5f});
    eng::NavMesh* mesh = Install(g);
    const glm::vec3 start(1.f, 0.f, 0.f), goal(kLength - 1.f, 0.f, 0.f);
    {
        const eng::NavMesh::Impl& m = mesh->impl();
        dtPolyRef a = 0, b = 0;
        glm::vec3 pa, pb;
        ASSERT_TRUE(m.Snap(start, a, pa) && m.Snap(goal, b, pb));
        // Eight times the agent's limit, so that this direct query can return the whole path and
        // its real polygon count.
        std::vector<dtPolyRef> path(eng::kNavMaxPathPolys * 8);
        int n = 0;
        m.query->findPath(a, b, &pa.x, &pb.x, &m.filter, path.data(), &n, static_cast<int>(path.size()));
        // Guards the test itself: if the path fitted within the limit, the walk below would not
        // need any further planning and would prove nothing.
        ASSERT_GT(n, eng::kNavMaxPathPolys);
        // Detour may return a partial path, and only one that ends in the goal's polygon shows
        // that the goal can be reached.
        ASSERT_EQ(path[static_cast<std::size_t>(n - 1)], b);
    }
    auto* agent = Spawn(start);
    agent->speed = 40.f;
    Frames(1);
    ASSERT_TRUE(agent->SetDestination(goal));
    EXPECT_FALSE(agent->pathPartial());
    ASSERT_GT(RunUntil([&] { return Arrived(agent); }, 3000), 0);
    EXPECT_LT(Ground(agent->transform()->position(), goal), 0.06f);
}

namespace {

// Counts the calls it gets from an agent. The counter belongs to the test, and `told` must be set
// before the first call because OnWalkChanged does not check it for null.
class WalkWatch : public eng::Component {
    ENG_COMPONENT(WalkWatch)
public:
    int* told = nullptr;
    void OnWalkChanged(eng::NavMeshAgent&) { ++*told; }
};

TEST_F(NavTest, WalkListenersAreToldOfEveryChangeButTheSteadyWalk) {
    Install(nav_test::Floor());
    auto* agent = Spawn({0.f, 0.f, -10.f});
    // The listener sits on an object of its own, so that it can be destroyed at the end while the
    // agent lives on.
    auto* watch = eng::GameObject::Create("Watch")->AddComponent<WalkWatch>();
    int told = 0;
    watch->told = &told;
    Frames(1);
    agent->SetWalkListener(watch);
    const glm::vec3 goal(0.f, 0.f, 10.f);
    // `told` is the number of calls expected from the action and the frames after it together.
    struct Step {
        const char* what;
        std::function<void()> act;
        int frames;  // -1: until it has arrived
        int told;
    };
    // The steps build on each other, so their order matters. A new destination followed by a frame
    // gives two calls, one when it is set and one when its path is ready. Replacing the mesh also
    // gives two, for leaving the old one and joining the new.
    const Step steps[] = {
        {"destination set", [&] { EXPECT_TRUE(agent->SetDestination(goal)); }, 0, 1},
        {"first step on the path", [] {}, 1, 1},
        {"steady walk", [] {}, 20, 0},
        {"stopped", [&] { agent->SetStopped(true); }, 0, 1},
        {"standing", [] {}, 5, 0},
        {"destination given while stopped, then measured",
         [&] {
             EXPECT_TRUE(agent->SetDestination({5.f, 0.f, 10.f}));
         },
         1, 2},
        {"resumed", [&] { agent->SetStopped(false); }, 0, 1},
        {"walking on", [] {}, 10, 0},
        {"moved by game code",
         [&] { agent->transform()->SetPosition(agent->transform()->position() + glm::vec3(1.f, 0.f, 0.f)); },
         3, 1},
        {"walking on from there", [] {}, 10, 0},
        {"taken off its mesh and put on the new one", [&] { Install(nav_test::Floor(40.f)); }, 0, 2},
        {"walking on the new mesh", [] {}, 10, 0},
        {"arrival", [] {}, -1, 1},
        {"standing at the goal", [] {}, 10, 0},
        {"new destination", [&] { EXPECT_TRUE(agent->SetDestination(goal)); }, 1, 2},
        {"reset", [&] { agent->ResetPath(); }, 0, 1},
        {"warped",
         [&] {
             EXPECT_TRUE(agent->Warp({5.f, 0.f, -10.f}));
         },
         0, 1},
        {"a warp that fails changes nothing",
         [&] {
             // The mesh installed above is 40 wide and ends at x = 20, so x = 90 is far outside
             // it.
             EXPECT_FALSE(agent->Warp({90.f, 0.f, 0.f}));
         },
         1, 0},
        {"disabled", [&] { agent->SetEnabled(false); }, 0, 1},
        {"enabled and put back on the mesh", [&] { agent->SetEnabled(true); }, 1, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const int before = told;
        s.act();
        // The agent drops its path on arrival, so the loss of the path marks the end of the walk.
        if (s.frames < 0)
            EXPECT_GT(RunUntil([&] { return !agent->hasPath(); }), 0);
        else
            Frames(s.frames);
        // Compared as a difference, so a wrong count in one step does not carry over to the next.
        EXPECT_EQ(told - before, s.told);
    }

    // A destroyed listener is skipped.
    eng::Destroy(watch->gameObject());
    Frames(1);
    const int before = told;
    ASSERT_TRUE(agent->SetDestination(goal));
    // Directly after SetDestination the path may not exist yet, so hasPath alone could end the
    // wait before the walk has begun.
    EXPECT_GT(RunUntil([&] { return !agent->hasPath() && !agent->pathPending(); }), 0);
    agent->ResetPath();
    EXPECT_EQ(told, before);
}

// What a listener that only waits for arrival relies on: between two calls the walk keeps its
// rest above the stopping distance, and arrival is one of the calls.
TEST_F(NavTest, BetweenItsCallsAWalkStaysFurtherThanItsStoppingDistance) {
    eng::NavMeshGeometry zigzag = nav_test::Floor();
    for (float z : {-6.f, 2.f}) zigzag.AddObstacleBox(At({-2.5f, 1.f, z}), {25.f, 2.f, 1.f});
    for (float z : {-2.f, 6.f}) zigzag.AddObstacleBox(At({2.5f, 1.f, z}), {25.f, 2.f, 1.f});
    struct Case {
        float stoppingDistance;
        float speed;
    };
    Install(zigzag);
    // The cases stress the check in different ways: 60 ends the walk with corners still ahead, and
    // at speed 40 a frame covers 1.33 units, over half of the stopping distance of 2.5.
    for (const Case c :
         {Case{0.f, 3.5f}, Case{1.f, 3.5f}, Case{60.f, 3.5f}, Case{0.f, 14.f}, Case{2.5f, 40.f}}) {
        SCOPED_TRACE(testing::Message() << "stopping " << c.stoppingDistance << " speed " << c.speed);
        auto* agent = Spawn({0.f, 0.f, -10.f});
        // Here the listener shares the agent's object, so destroying that object ends both before
        // the next case.
        auto* watch = agent->gameObject()->AddComponent<WalkWatch>();
        int told = 0;
        watch->told = &told;
        agent->SetWalkListener(watch);
        agent->stoppingDistance = c.stoppingDistance;
        agent->speed = c.speed;
        Frames(1);
        ASSERT_TRUE(agent->SetDestination({0.f, 0.f, 10.f}));
        // Taken after SetDestination, so that its call is not mistaken for one made during the
        // first frame.
        int seen = told;
        int quiet = 0, wrong = 0;
        const int frames = RunUntil([&] {
            const bool arrived = Arrived(agent);
            // An unchanged count means a frame without a call. Arriving in such a frame adds 1 to
            // `wrong`, since a listener that only waits for calls would miss it.
            if (told == seen) {
                ++quiet;
                wrong += arrived;
            }
            seen = told;
            return arrived;
        });
        ASSERT_GT(frames, 0);
        EXPECT_EQ(wrong, 0) << "frames where it came within its stopping distance untold";
        // Without this, an agent that called its listener in every frame would pass, because there
        // would be no quiet frame to be wrong in.
        EXPECT_GT(quiet, frames / 2);
        eng::Destroy(agent->gameObject());
        Frames(1);
    }
}

}  // namespace
