/*
 * Checks what happens when a name is registered twice: the first entry stays, and the clash is
 * kept in static state until NameRegistries::Check reports it. One test uses a local registry, the
 * other the global component registry. Both clear the recorded clashes at their start and end,
 * because a clash left behind would make a later Check fail.
 */
#include "engine/core/NameRegistry.h"

#include <gtest/gtest.h>

#include "engine/assets/ComponentRegistry.h"

namespace {

class RegistryProbe : public eng::Component {
    ENG_COMPONENT(RegistryProbe)
public:
    int tag = 0;
    static void Reflect(eng::Fields<RegistryProbe>& f) { f.Add("tag", &RegistryProbe::tag); }
};
ENG_REGISTER_COMPONENT(RegistryProbe);

TEST(NameRegistryTest, FirstEntryStaysAndAClashFailsTheStartNamingBoth) {
    eng::NameRegistries::ClearClashes();
    eng::NameRegistry<int> r("widget");
    const int* first = &r.Add("a", 1, "game/A.cpp");
    r.Add("b", 2, "game/B.cpp");
    std::string error;
    EXPECT_TRUE(eng::NameRegistries::Check(error));

    // Add returns the entry that is kept, so the caller gets 1 and the clashing 3 is dropped.
    EXPECT_EQ(r.Add("a", 3, "game/C.cpp"), 1);
    ASSERT_NE(r.Find("a"), nullptr);
    EXPECT_EQ(r.Find("a"), first);  // stable: asset readers keep these addresses
    EXPECT_EQ(*r.Find("a"), 1);
    EXPECT_EQ(r.Names(), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(eng::NameRegistries::Check(error));
    EXPECT_EQ(error, "widget \"a\" is registered twice: in game/A.cpp and in game/C.cpp");
    eng::NameRegistries::ClearClashes();
}

TEST(NameRegistryTest, ComponentRegisteredTwiceKeepsTheFirstType) {
    eng::NameRegistries::ClearClashes();
    // What a second ENG_REGISTER_COMPONENT of the same class name elsewhere does.
    eng::ComponentType other;
    other.name = "RegistryProbe";
    eng::ComponentRegistry::Get().Add(std::move(other), "game/Other.cpp");
    const eng::ComponentType* t = eng::ComponentRegistry::Get().Find("RegistryProbe");
    ASSERT_NE(t, nullptr);
    // `other` was given a name but no fields, so finding "tag" shows that the probe's own type is
    // still the registered one.
    EXPECT_NE(t->FindField("tag"), nullptr);
    std::string error;
    EXPECT_FALSE(eng::NameRegistries::Check(error));
    EXPECT_NE(error.find("tests/engine/core/NameRegistryTest.cpp"), std::string::npos) << error;
    EXPECT_NE(error.find("game/Other.cpp"), std::string::npos) << error;
    eng::NameRegistries::ClearClashes();
}

}  // namespace
