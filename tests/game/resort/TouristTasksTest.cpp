/*
 * Runs tourist tasks in small behavior trees made from JSON and checks their results and timing.
 * RunTree enables a tree, but its task starts with the next frame, so a test fills the shared
 * variables in between; the tasks read or write the facility through place and the destination
 * through target. Facilities and seats get a few frames to start before a tree uses them. Time
 * limits are written in thirtieths of a second, the length of one frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/resort/BarFacility.h"
#include "game/resort/BarSeat.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/FacilityQueue.h"
#include "game/resort/SunshineSeat.h"
#include "game/resort/SwimingPoolFacility.h"
#include "game/resort/WaterHouseFacility.h"
#include "game/resort/tasks/RandomWalk.h"
#include "game/resort/tasks/RestInWaterHouse.h"
#include "game/resort/tasks/SwimmingAtPool.h"
#include "tests/game/resort/ResortWorld.h"

namespace {

using resort_test::ResortWorld;

// The variables shared by the trees below. Only speed is given a value, 3; the others stay empty
// or zero until a test or a task writes them. A task's field names the variable it is bound to, so
// "Bar": "place" ties the field Bar to place.
constexpr const char* kVariables = R"("variables": [
    { "name": "target", "type": "transform" }, { "name": "place", "type": "object" },
    { "name": "UseTime", "type": "float" }, { "name": "speed", "type": "float", "value": 3 } ])";

// A tree whose root is the given node.
std::string Tree(const std::string& root) {
    return std::string("{ ") + kVariables + R"(, "root": )" + root + " }";
}

class TouristTasksTest : public ResortWorld {
protected:
    // Gives a reference, so a test can assign through it before the tree's first tick. The
    // variable has to be declared in kVariables, because the lookup result is dereferenced here.
    eng::ObjectRef& Place(eng::BehaviorTree* tree) {
        return tree->FindVariable<eng::ObjectRef>("place")->value;
    }
    eng::TransformRef& Target(eng::BehaviorTree* tree) {
        return tree->FindVariable<eng::TransformRef>("target")->value;
    }
    // Frames until the tree has finished; its result.
    eng::TaskStatus Finish(eng::BehaviorTree* tree, int maxFrames = 3000) {
        // The wait may also end at maxFrames, and then the result is Running. The default of 3000
        // frames is 100 seconds, longer than the 50 seconds a random walk can last.
        FramesUntil([&] { return tree->status() != eng::TaskStatus::Running; }, maxFrames);
        return tree->status();
    }
    game::BarFacility* Bar(int stools) {
        eng::Transform* node = Node(resort_test::kBar, {0.f, 0.f, 10.f});
        auto* bar = Inside<game::BarFacility>(node, {0.f, 0.f, 0.f}, 0.f,
                                              [](game::BarFacility& b) { b.MaxContain = 0; });
        for (int i = 0; i < stools; ++i) Inside<game::BarSeat>(node, {float(i) * 2.f, 0.f, 3.f});
        Frames(3);
        return bar;
    }
};

TEST_F(TouristTasksTest, FindingTasksWriteWhatTheyFoundOrFailInTheirFirstUpdate) {
    game::Tourist* t = MakeTourist({0.f, 0.f, 0.f});
    const std::string findBar = Tree(R"({ "type": "FindIdleBar", "Bar": "place", "target": "target" })");
    // No bar is registered yet, so the same tree first fails and, once there is a bar, succeeds.
    auto* none = RunTree(t, findBar);
    Frames(1);
    EXPECT_EQ(none->status(), eng::TaskStatus::Failure);
    eng::Destroy(none);

    game::BarFacility* bar = Bar(1);
    auto* found = RunTree(t, findBar);
    Frames(1);
    EXPECT_EQ(found->status(), eng::TaskStatus::Success);
    EXPECT_EQ(Place(found).Get(), bar->gameObject());
    EXPECT_EQ(Target(found).Get(), bar->facilityQueue->GetQueueEndPos());
    eng::Destroy(found);

    // No house with room: failure, and target is left empty.
    auto* house =
        RunTree(t, Tree(R"({ "type": "FindIdleWaterHouse", "faclity": "place", "target": "target" })"));
    // Target is filled beforehand, so finding it empty afterwards proves that the failing task
    // cleared it.
    Target(house) = bar->transform();
    Frames(1);
    EXPECT_EQ(house->status(), eng::TaskStatus::Failure);
    EXPECT_FALSE(Target(house));
    eng::Destroy(house);

    // A free lounger: target is the lounger itself.
    auto* seat = Inside<game::SunshineSeat>(Node(resort_test::kLounger, {8.f, 0.f, 0.f}));
    Frames(2);
    auto* chair =
        RunTree(t, Tree(R"({ "type": "FindIdlelLongueChair", "chair": "place", "target": "target" })"));
    Frames(1);
    EXPECT_EQ(chair->status(), eng::TaskStatus::Success);
    EXPECT_EQ(Target(chair).Get(), seat->transform());
}

TEST_F(TouristTasksTest, GotoDestinationSucceedsJustAfterTheArrival) {
    game::Tourist* t = MakeTourist({0.f, 0.f, 0.f});
    auto* marker = eng::GameObject::Create("Marker");
    marker->transform()->SetPosition({6.f, 0.f, 0.f});
    auto* tree = RunTree(t, Tree(R"({ "type": "GotoDestination", "target": "target" })"));
    // Set after RunTree and before the first frame; a task that found target empty in its first
    // tick would fail, as the second half shows.
    Target(tree) = marker->transform();
    Frames(1);  // the tree starts the task (and the walk) in its first tick
    ASSERT_TRUE(FramesUntil([&] { return t->IsArrival(); }, 120));
    const double arrived = eng::Time::time();
    EXPECT_EQ(Finish(tree), eng::TaskStatus::Success);
    const double took = eng::Time::time() - arrived;
    EXPECT_GT(took, 0.1);
    // Success has to come between 0.1 and about 0.18 seconds after the arrival: a delay of 0.1
    // plus at most two and a half frames.
    EXPECT_LT(took, 0.1 + 2.5 / 30);

    // Without a target it fails at once.
    auto* empty = RunTree(MakeTourist({1.f, 0.f, 1.f}, "Other"),
                          Tree(R"({ "type": "GotoDestination", "target": "target" })"));
    Frames(1);
    EXPECT_EQ(empty->status(), eng::TaskStatus::Failure);
}

TEST_F(TouristTasksTest, GotoQueueWaitsInLineUntilAdmittedAndFailsOnAFullLine) {
    game::BarFacility* bar = Bar(2);
    std::vector<game::Tourist*> ts;
    std::vector<eng::BehaviorTree*> trees;
    for (int i = 0; i < 6; ++i) {
        ts.push_back(MakeTourist({float(i) * 2.f - 5.f, 0.f, -3.f}, "T" + std::to_string(i)));
        trees.push_back(
            RunTree(ts.back(), Tree(R"({ "type": "GotoQueue", "target": "target", "facility": "place" })")));
        Place(trees.back()) = bar->gameObject();
    }
    Frames(1);
    // Five places: the sixth fails at once, the others stand in line.
    EXPECT_EQ(trees[5]->status(), eng::TaskStatus::Failure);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(trees[static_cast<std::size_t>(i)]->status(), eng::TaskStatus::Running);
    // The bar admits its head every half second while it has seats free; nobody sits down here,
    // so two are admitted.
    bar->OnCheckInHandler.push_back([&](game::Tourist& t) { bar->Serve(t); });
    // Calling Serve from the handler is what uses up the stools: after two admissions none is idle
    // and the bar stops taking its head. At one try each half second, 8 seconds leave room for far
    // more tries than that.
    engine().RunSeconds(8.0);
    int done = 0;
    for (int i = 0; i < 5; ++i)
        done += trees[static_cast<std::size_t>(i)]->status() == eng::TaskStatus::Success;
    EXPECT_EQ(done, 2);
    EXPECT_EQ(bar->facilityQueue->GetTouristCount(), 3);
}

TEST_F(TouristTasksTest, DrinkingAtTheBarLastsItsUseTimeAndEndsWithThePayment) {
    game::BarFacility* bar = Bar(1);
    game::Tourist* t = MakeTourist({0.f, 0.f, 6.f});
    Frames(1);
    auto* tree = RunTree(
        t, Tree(R"({ "type": "DrinkingAtBar", "target": "target", "UseTime": "UseTime", "bar": "place" })"));
    Place(tree) = bar->gameObject();
    const int money = Money();
    Frames(1);  // start and first update
    const double first = eng::Time::time();
    EXPECT_TRUE(bar->IsInside(*t));
    ASSERT_NE(bar->SeatOf(*t), nullptr);
    EXPECT_EQ(Finish(tree), eng::TaskStatus::Success);
    const double took = eng::Time::time() - first;
    // The clock was read after the first update, so the rest of the stay is measured from there:
    // more than 10 seconds, but less than one and a half frames over, which is 10.05.
    EXPECT_GT(took, 10.0);  // the bar's UseTime
    EXPECT_LT(took, 10.0 + 1.5 / 30);
    EXPECT_FALSE(bar->IsInside(*t));
    EXPECT_FALSE(bar->Seats[0].InUse);
    EXPECT_EQ(tree->FindVariable<float>("UseTime")->value, 0.f);  // the task's own value, not the tree's
    // Leaving the bar starts the payment; the money is looked up after another 2.1 seconds, when
    // it has arrived.
    engine().RunSeconds(2.1);
    EXPECT_EQ(Money(), money + 30);
}

TEST_F(TouristTasksTest, RandomWalkLastsItsDrawnTimeArrivedOrNot) {
    for (int i = 0; i < 2; ++i) {
        auto* far = eng::GameObject::Create("P" + std::to_string(i));
        // The two points are (35, -35) and (35, 35) in x and z, about 74 units from the tourist;
        // at 0.5 units a second he would need some 148 seconds, far more than the longest walk of
        // 50.
        far->transform()->SetPosition({35.f, 0.f, -35.f + 70.f * i});
        game::FacilityFacade::Instance().WonderPoints.emplace_back(far->transform());
    }
    game::Tourist* t = MakeTourist({-30.f, 0.f, 0.f});
    t->agent()->speed = 0.5f;  // far too slow to get there
    Frames(1);
    auto* tree = RunTree(t, Tree(R"({ "type": "RandomWalk", "sharedSpeed": "speed", "target": "target" })"));
    Frames(1);
    auto* task = dynamic_cast<game::RandomWalk*>(tree->root());
    ASSERT_NE(task, nullptr);
    // One frame has already been taken off the walk time, so a thirtieth is added back to get the
    // time as drawn; began is moved back by a frame for the same reason.
    const float drawn = task->walkTime() + 1.f / 30.f;
    EXPECT_GE(drawn, 15.f);
    EXPECT_LE(drawn, 50.f + 1.f / 30.f);
    const double began = eng::Time::time() - 1.0 / 30;
    EXPECT_EQ(Finish(tree), eng::TaskStatus::Success);
    EXPECT_NEAR(eng::Time::time() - began, drawn, 1.5 / 30);
    EXPECT_TRUE(t->IsWalking());
    EXPECT_FALSE(Target(tree));  // its target was its own
}

TEST_F(TouristTasksTest, AWaterHouseStayWandersEveryFewSecondsAndKeepsItsRhythmAcrossStays) {
    eng::Transform* node = Node(resort_test::kHouse, {10.f, 0.f, 10.f});
    auto* house = Inside<game::WaterHouseFacility>(node);
    game::Tourist* t = MakeTourist({10.f, 0.f, 10.f});
    Frames(2);
    auto* tree =
        RunTree(t, Tree(R"({ "type": "Repeater", "count": 2, "child": { "type": "Sequence", "children": [
        { "type": "CheckInWaterHouse", "facility": "place", "target": "target" },
        { "type": "RestInWaterHouse", "target": "target", "facility": "place", "UseTime": "UseTime" } ] } })"));
    Place(tree) = house->gameObject();
    Frames(1);  // reservation, then the stay starts
    EXPECT_EQ(Target(tree).Get(), house->transform());
    EXPECT_EQ(house->checkInCount, 1);
    EXPECT_TRUE(house->IsInside(*t));
    // The root is the Repeater, its child 0 the Sequence, and child 1 of that the stay. The same
    // task object serves both stays, which is why its counter can be compared across them.
    auto* rest = dynamic_cast<game::RestInWaterHouse*>(
        dynamic_cast<eng::BtComposite*>(dynamic_cast<eng::BtComposite*>(tree->root())->childAt(0))
            ->childAt(1));
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->wanderSteps(), 0);  // its first update only sets the mark
    Frames(1);
    EXPECT_EQ(rest->wanderSteps(), 1);  // the second takes the first step
    // Starts with the time of the first step, so the loop below measures the gaps between steps
    // and not the wait before the first.
    std::vector<double> steps{eng::Time::time()};
    int last = 1;
    while (rest->isRunning()) {
        Frames(1);
        if (rest->wanderSteps() != last) {
            last = rest->wanderSteps();
            steps.push_back(eng::Time::time());
        }
    }
    for (std::size_t i = 1; i < steps.size(); ++i) {
        EXPECT_GE(steps[i] - steps[i - 1], 2.0);
        // Steps are due 2 to 5 seconds apart; the upper limit allows two more frames, because a
        // step can only happen on a frame.
        EXPECT_LE(steps[i] - steps[i - 1], 5.0 + 2.0 / 30);
    }
    // Paid and checked out; each step was one unit long.
    EXPECT_EQ(house->checkInCount, 0);
    // Read between the two stays: the Repeater begins the second in a later frame, otherwise he
    // would be inside again.
    EXPECT_FALSE(house->IsInside(*t));
    EXPECT_EQ(t->PaymentsInFlight(), 1);
    EXPECT_EQ(Finish(tree), eng::TaskStatus::Success);
    EXPECT_GT(rest->wanderSteps(), last);  // the second stay went on with the first one's rhythm
}

TEST_F(TouristTasksTest, ASwimStartsAfreshEachTimeAndEndsOnThePoolSide) {
    eng::Transform* node = Node(resort_test::kPool, {0.f, 0.f, -10.f});
    auto* pool = Inside<game::SwimingPoolFacility>(node);
    eng::Transform* points = eng::GameObject::Create("SwimmingPoints", node->Find("Model"))->transform();
    for (int i = 0; i < 3; ++i)
        eng::GameObject::Create("P", points)->transform()->localPosition = {float(i) * 2.f, 0.f, 3.f};
    game::Tourist* t = MakeTourist({0.f, 0.f, -8.f});
    Frames(2);
    auto* tree = RunTree(t, Tree(R"({ "type": "Repeater", "count": 2, "child":
        { "type": "SwimmingAtPool", "target": "target", "UseTime": "UseTime", "swimPool": "place" } })"));
    Place(tree) = pool->gameObject();
    // One task object is used for both runs, so a swim count of 0 at the start of the second shows
    // that the task reset itself.
    auto* swim =
        dynamic_cast<game::SwimmingAtPool*>(dynamic_cast<eng::BtComposite*>(tree->root())->childAt(0));
    ASSERT_NE(swim, nullptr);
    for (int run = 0; run < 2; ++run) {
        // The first frame of a run starts the task and the second sets off the first swim. The
        // inner loop below leaves the task ended, so the next round begins with the Repeater
        // starting it again.
        Frames(1);
        ASSERT_TRUE(swim->isRunning());
        EXPECT_EQ(swim->swimsStarted(), 0) << run;
        Frames(1);
        EXPECT_EQ(swim->swimsStarted(), 1) << run;
        EXPECT_EQ(t->animator()->currentStateName(), "swim");
        EXPECT_TRUE(pool->IsInside(*t));
        while (swim->isRunning()) Frames(1);
        // Out of the pool onto its position, in the frame he pays. (The first payment, still
        // running when he went in again, used up his second registration: the second pays nothing.)
        EXPECT_EQ(t->transform()->position(), pool->transform()->position());
        EXPECT_EQ(t->PaymentsInFlight(), run == 0 ? 1 : 0);
    }
}

TEST_F(TouristTasksTest, SunbathingFreesTheLoungerInTheUpdateThatPaysAndATakenLoungerIsLeftAlone) {
    auto* seat = Inside<game::SunshineSeat>(Node(resort_test::kLounger, {4.f, 0.f, 4.f}));
    Frames(2);
    EXPECT_FLOAT_EQ(seat->UseTime, 15.f);
    game::Tourist* t = MakeTourist({4.f, 0.f, 4.f});
    const std::string bask =
        Tree(R"({ "type": "GotoBask", "UseTime": "UseTime", "longChairObject": "place" })");
    auto* tree = RunTree(t, bask);
    Place(tree) = seat->gameObject();
    Frames(1);
    EXPECT_EQ(seat->CurrentUser.Get(), t);
    EXPECT_EQ(t->animator()->currentStateName(), "lying");
    // Somebody else who picked the same lounger does not lie down on him.
    game::Tourist* late = MakeTourist({5.f, 0.f, 4.f}, "Late");
    auto* lateTree = RunTree(late, bask);
    Place(lateTree) = seat->gameObject();
    Frames(1);
    EXPECT_EQ(lateTree->status(), eng::TaskStatus::Failure);
    EXPECT_EQ(seat->CurrentUser.Get(), t);

    while (tree->status() == eng::TaskStatus::Running) {
        Frames(1);
        // While nothing is being paid the lounger must still have its user, so the seat may not be
        // freed in an update before the payment.
        if (t->PaymentsInFlight() == 0) {
            EXPECT_TRUE(seat->CurrentUser);
        }
    }
    EXPECT_FALSE(seat->CurrentUser);
    EXPECT_EQ(t->PaymentsInFlight(), 1);
    engine().RunSeconds(2.1);
    EXPECT_EQ(seat->Usage, 1);
    EXPECT_EQ(seat->InCome, 10);
}

TEST_F(TouristTasksTest, TheWayIntoAHouseIsAStraightMoveWithoutNavigation) {
    game::Tourist* t = MakeTourist({0.f, 0.f, 0.f});
    auto* house = eng::GameObject::Create("House");
    house->transform()->SetPosition({0.f, 0.f, 6.f});
    Frames(1);
    auto* tree =
        RunTree(t, Tree(R"({ "type": "GotoWaterHouse", "sharedSpeed": "speed", "target": "target" })"));
    Target(tree) = house->transform();
    // Thirty moves of 3 / 30 = 0.1 units bring him to z 3. One more or less still fits the
    // tolerance of 0.15, so it does not matter whether the first tick already moves him.
    Frames(31);
    // Three units a second, facing the house.
    EXPECT_NEAR(t->transform()->position().z, 3.f, 0.15f);
    EXPECT_GT(t->transform()->forward().z, 0.99f);
    EXPECT_FALSE(t->IsWalking());
    // Three units are left, about 30 frames at this speed, so 60 are ample.
    EXPECT_EQ(Finish(tree, 60), eng::TaskStatus::Success);
    EXPECT_LT(glm::distance(t->transform()->position(), house->transform()->position()), 0.1f);
}

}  // namespace
