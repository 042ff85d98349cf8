/*
 * Registers handlers in the static EventMgr table, dispatches events and reads back what arrived.
 * Listener handlers append strings such as "a:1" to one vector, so the order of its entries is the
 * order of delivery. A registration is an int id plus a delegate made of an object and a method,
 * and removal has to match all three. The table is shared by the whole process, so the fixture
 * empties it around each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/framework/EventMgr.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::CoreEvent;
using game::EventMgr;
using D = EventMgr::CoreEventDelegate<int>;

// Built as an aggregate, such as {&calls, "a"}, so the order of the fields matters. The vector is
// borrowed and must outlive the listener.
struct Listener {
    std::vector<std::string>* calls;
    std::string name;
    // At -1 the listener stays registered; an id of zero or more makes OnInt remove its own
    // registration while the event is being delivered.
    int removeSelfFrom = -1;
    void OnInt(const CoreEvent<int>& e) {
        calls->push_back(name + ":" + std::to_string(e.Data()));
        if (removeSelfFrom >= 0)
            EventMgr::RemoveEventListener<int>(removeSelfFrom, D(this, &Listener::OnInt));
    }
    // Has the same signature as OnInt, so a delegate to it differs from one to OnInt in the method
    // alone.
    void Other(const CoreEvent<int>&) { calls->push_back(name + ":other"); }
    void Throw(const CoreEvent<int>&) { throw std::runtime_error("handler failed"); }
    void OnText(const CoreEvent<std::string>& e) { calls->push_back(name + ":" + e.Data()); }
};

class EventMgrTest : public ::testing::Test {
protected:
    void SetUp() override { EventMgr::Clear(); }
    // The delegates point at listeners on the test's stack, so none may stay in the table for the
    // next test.
    void TearDown() override { EventMgr::Clear(); }
    std::vector<std::string> calls;
};

TEST_F(EventMgrTest, DispatchInRegistrationOrderAndDuplicates) {
    Listener a{&calls, "a"}, b{&calls, "b"};
    EventMgr::AddEventListener<int>(5, D(&a, &Listener::OnInt));
    EventMgr::AddEventListener<int>(5, D(&b, &Listener::OnInt));
    EventMgr::AddEventListener<int>(5, D(&a, &Listener::OnInt));
    EventMgr::DispatchEvent(CoreEvent<int>(5, 1));
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1", "a:1"}));

    // One removal takes out the last equal registration only.
    EventMgr::RemoveEventListener<int>(5, D(&a, &Listener::OnInt));
    // With a, b, a registered, dropping the last a leaves a, b; dropping the first would give b, a
    // in the next check.
    calls.clear();
    EventMgr::DispatchEvent(CoreEvent<int>(5, 2));
    EXPECT_EQ(calls, (std::vector<std::string>{"a:2", "b:2"}));

    // A nobody-hears id does nothing.
    EventMgr::DispatchEvent(CoreEvent<int>(99, 3));
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(EventMgrTest, RemovalMatchesObjectAndMethod) {
    Listener a{&calls, "a"}, b{&calls, "b"};
    EventMgr::AddEventListener<int>(7, D(&a, &Listener::OnInt));
    EventMgr::RemoveEventListener<int>(7, D(&b, &Listener::OnInt));  // other object
    EventMgr::RemoveEventListener<int>(7, D(&a, &Listener::Other));  // other method
    EventMgr::RemoveEventListener<int>(8, D(&a, &Listener::OnInt));  // other id
    EXPECT_EQ(EventMgr::ListenerCount(7), 1);
    EventMgr::RemoveEventListener<int>(7, D(&a, &Listener::OnInt));
    EXPECT_FALSE(EventMgr::HasListeners(7));  // the id goes with its last handler
}

// A dispatch delivers to the list as it stood at the start: "after" still hears event 1 although
// "self" leaves during it, and "late", added during event 1, first hears event 2.
TEST_F(EventMgrTest, DispatchUsesTheListOfTheMoment) {
    Listener self{&calls, "self", 3}, after{&calls, "after"}, late{&calls, "late"};
    EventMgr::AddEventListener<int>(3, D(&self, &Listener::OnInt));
    EventMgr::AddEventListener<int>(3, D(&after, &Listener::OnInt));
    struct Adder {
        Listener* late;
        void Add(const CoreEvent<int>&) { EventMgr::AddEventListener<int>(3, D(late, &Listener::OnInt)); }
    } adder{&late};
    // Adder writes nothing to calls, which is why the first expected list has two entries for
    // three handlers.
    EventMgr::AddEventListener<int>(3, D(&adder, &Adder::Add));
    EventMgr::DispatchEvent(CoreEvent<int>(3, 1));
    EXPECT_EQ(calls, (std::vector<std::string>{"self:1", "after:1"}));
    calls.clear();
    EventMgr::RemoveEventListener<int>(3, D(&adder, &Adder::Add));
    EventMgr::DispatchEvent(CoreEvent<int>(3, 2));
    EXPECT_EQ(calls, (std::vector<std::string>{"after:2", "late:2"}));
}

// The first registration fixes the payload type of id 30 as int. The string handler is refused
// with one logged error, and a string event on that id then reaches neither handler.
TEST_F(EventMgrTest, PayloadTypeMismatchIsRefusedAndNotDelivered) {
    eng::LogCapture log;
    Listener a{&calls, "a"};
    EventMgr::AddEventListener<int>(30, D(&a, &Listener::OnInt));
    EventMgr::AddEventListener<std::string>(30,
                                            EventMgr::CoreEventDelegate<std::string>(&a, &Listener::OnText));
    EXPECT_EQ(EventMgr::ListenerCount(30), 1);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, eng::LogLevel::Error);
    EventMgr::DispatchEvent(CoreEvent<std::string>(30, "100"));
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventMgrTest, AFailingHandlerStopsTheDispatchAndReachesTheCaller) {
    Listener a{&calls, "a"}, b{&calls, "b"};
    EventMgr::AddEventListener<int>(1, D(&a, &Listener::OnInt));
    EventMgr::AddEventListener<int>(1, D(&a, &Listener::Throw));
    EventMgr::AddEventListener<int>(1, D(&b, &Listener::OnInt));
    EXPECT_THROW(EventMgr::DispatchEvent(CoreEvent<int>(1, 1)), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1"}));
    // The typed pointer tells the template the payload type, which a bare nullptr could not.
    const CoreEvent<int>* absent = nullptr;
    try {
        EventMgr::DispatchEvent(absent);
        FAIL() << "an absent record must be refused";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "e");
    }
}

}  // namespace
