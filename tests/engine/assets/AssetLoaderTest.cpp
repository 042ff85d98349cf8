/*
 * Exercises the asset loader against real files in a temporary folder: loading by address,
 * building prefabs and scenes, and layering a second folder over the first. The fixture writes the
 * files and then starts the engine on them; tests that add files afterwards start it again or call
 * Refresh. Asynchronous requests return an operation whose result is read after frames have run,
 * while the calls ending in Now answer at once. A small component with plain fields and handles
 * shows what a prefab's JSON puts into an object.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "tests/support/EngineFixture.h"

namespace {

// Covers the kinds of field a prefab can fill here: a number, a string, a colour, and handles to a
// transform and to another component.
class Door : public eng::Component {
    ENG_COMPONENT(Door)
public:
    int width = 1;
    std::string label;
    glm::vec4 colour{1.f};
    eng::Handle<eng::Transform> hinge;
    eng::Handle<Door> other;
    bool awakeSawWidth = false;
    // The names given here are the keys looked up in the JSON. A key that is not added, such as
    // "nope" in the Odd prefab, is skipped with a warning.
    static void Reflect(eng::Fields<Door>& f) {
        f.Add("width", &Door::width).Add("label", &Door::label).Add("colour", &Door::colour);
        f.Add("hinge", &Door::hinge).Add("other", &Door::other);
    }
    // The default width is 1 and the House prefab gives 3, so this turns true only if the fields
    // are filled before Awake runs.
    void Awake() override { awakeSawWidth = width == 3; }
};
ENG_REGISTER_COMPONENT(Door);

class AssetLoaderTest : public testing_support::EngineTest {
protected:
    // The files have to be written before StartEngine, which is given the folder to serve. The
    // base SetUp goes first.
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = std::make_unique<testing_support::TempDir>();
        using testing_support::WriteFile;
        // The address is the file name without folder and extension, here "Table", and the folder
        // name "config" serves as a label for the whole group.
        WriteFile(dir_->path(), "config/Table.csv", "Id,Name\n1,a\n");
        WriteFile(dir_->path(), "config/Other.csv", "Id\n1\n");
        // References are written as paths relative to the object that holds the component, with
        // ".." for its parent. The field's type decides what the handle receives: hinge gets the
        // transform at the path, other gets the Door on that object.
        WriteFile(dir_->path(), "prefabs/House.json", R"({
          "name": "House", "transform": {"position": [1, 2, 3]},
          "components": [{"type": "Door", "width": 3, "label": "front", "colour": "#ff000080",
                          "hinge": "Frame/Hinge", "other": "Back"}],
          "children": [
            {"name": "Frame", "children": [{"name": "Hinge"}]},
            {"name": "Back", "active": false, "components": [{"type": "Door", "other": ".."}]}
          ]})");
        WriteFile(dir_->path(), "prefabs/Broken.json", "{ not json");
        WriteFile(dir_->path(), "prefabs/Odd.json",
                  R"({"name": "Odd", "components": [{"type": "NoSuchType"}, {"type": "Door", "nope": 1}]})");
        WriteFile(dir_->path(), "scenes/Town.json",
                  R"({"objects": [{"prefab": "House", "name": "H1"}, {"name": "Sign"}]})");
        StartEngine(dir_->path());
    }
    std::unique_ptr<testing_support::TempDir> dir_;
};

TEST_F(AssetLoaderTest, OperationsCompleteOnALaterFrameNeverInsideTheCall) {
    bool called = false;
    auto op = engine().assets().LoadAsset<eng::TextAsset>("Table");
    op.Completed([&](const auto&) { called = true; });
    EXPECT_FALSE(op.IsDone());
    EXPECT_FALSE(called);
    // Set after the first request, so it applies only to the second: "Table" arrives after one
    // frame, "Other" after three.
    engine().assets().SetLatencyFrames(3);
    auto slow = engine().assets().LoadAsset<eng::TextAsset>("Other");
    Frames(1);
    EXPECT_TRUE(called);
    ASSERT_TRUE(op.Succeeded());
    EXPECT_EQ(op.Result()->text, "Id,Name\n1,a\n");
    EXPECT_FALSE(slow.IsDone());
    Frames(2);
    EXPECT_TRUE(slow.Succeeded());
}

TEST_F(AssetLoaderTest, LabelsAndFailures) {
    // The list comes back sorted by name, although Table.csv was written first.
    auto loc = engine().assets().LoadResourceLocations("config");
    // An unknown address and an unreadable file both end as failed operations. The second also
    // names the file in its error text.
    auto missing = engine().assets().LoadAsset("Nope");
    auto broken = engine().assets().LoadAsset("Broken");
    Frames(1);
    EXPECT_EQ(loc.Result(), (std::vector<std::string>{"Other", "Table"}));
    EXPECT_EQ(missing.Status(), eng::OpStatus::Failed);
    EXPECT_EQ(broken.Status(), eng::OpStatus::Failed);
    EXPECT_NE(broken.Error().find("Broken.json"), std::string::npos);
}

TEST_F(AssetLoaderTest, InstantiateSetsFieldsBeforeAwakeAndResolvesReferences) {
    auto op = engine().assets().Instantiate("House");
    Frames(1);
    ASSERT_TRUE(op.Succeeded());
    eng::GameObject* house = op.Result().Get();
    ASSERT_NE(house, nullptr);
    auto* door = house->GetComponent<Door>();
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(door->awakeSawWidth);
    EXPECT_EQ(door->label, "front");
    // The last two digits of "#ff000080" are the alpha: hexadecimal 80 is 128, so 128 / 255.
    EXPECT_NEAR(door->colour.a, 128.f / 255.f, 1e-6);
    EXPECT_EQ(door->hinge.Get(), house->transform()->Find("Frame/Hinge"));
    auto* back = house->transform()->Find("Back")->gameObject();
    EXPECT_FALSE(back->activeSelf());
    // The reference resolves although its object is inactive, and the one in the other direction
    // does too.
    EXPECT_EQ(door->other.Get(), back->GetComponent<Door>());
    EXPECT_EQ(back->GetComponent<Door>()->other.Get(), door);
    EXPECT_FLOAT_EQ(house->transform()->position().y, 2.f);

    EXPECT_TRUE(engine().assets().ReleaseInstance(house));
    // Asked again before a frame has run: the instance already counts as released. The operation's
    // handle is checked one frame later, when it reads empty.
    EXPECT_FALSE(engine().assets().ReleaseInstance(house));  // only once
    Frames(1);
    EXPECT_FALSE(op.Result());
}

TEST_F(AssetLoaderTest, BadPrefabContentIsLoggedAndSkipped) {
    auto op = engine().assets().Instantiate("Odd");
    Frames(1);
    // Faulty parts do not fail the whole prefab: the unknown component is left out, and the Door
    // is still added without its unknown field.
    ASSERT_TRUE(op.Succeeded());
    EXPECT_NE(op.Result()->GetComponent<Door>(), nullptr);
    EXPECT_TRUE(
        log_->Contains(eng::LogLevel::Error, "[Prefab] Odd: unknown component type \"NoSuchType\" on Odd"));
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Warning, "[Prefab] Odd: Door has no field \"nope\""));
}

TEST_F(AssetLoaderTest, SingleSceneLoadReplacesScenesAndNestsPrefabs) {
    auto* old = eng::GameObject::Create("Old");
    // The raw pointer must not be used once the scene is replaced; the handle can still be asked
    // and then reads empty.
    eng::Handle<eng::GameObject> hOld(old);
    auto op = engine().assets().LoadScene("Town", eng::LoadSceneMode::Single);
    Frames(1);
    ASSERT_TRUE(op.Succeeded());
    EXPECT_FALSE(hOld);
    eng::Scene* town = op.Result().Get();
    EXPECT_EQ(engine().scenes().activeScene(), town);
    // The name given in the scene file replaces the prefab's own name "House".
    ASSERT_NE(town->FindRoot("H1"), nullptr);
    EXPECT_NE(town->FindRoot("H1")->GetComponent<Door>(), nullptr);
    EXPECT_NE(town->FindRoot("Sign"), nullptr);
}

TEST_F(AssetLoaderTest, APrefabOverTheObjectLimitIsRefusedByName) {
    // Ten nested prefabs in each of six levels would be a million objects.
    testing_support::WriteFile(dir_->path(), "prefabs/Bomb0.json", R"({"name": "Leaf"})");
    // Each level holds ten of the level below, so Bomb6 would come to 1 + 10 + 100 and so on up to
    // 1,000,000 leaves, 1,111,111 objects in all.
    for (int level = 1; level <= 6; ++level) {
        std::string children;
        for (int i = 0; i < 10; ++i)
            children += std::string(i ? "," : "") + R"({"prefab": "Bomb)" + std::to_string(level - 1) + "\"}";
        testing_support::WriteFile(dir_->path(), "prefabs/Bomb" + std::to_string(level) + ".json",
                                   R"({"name": "Level", "children": [)" + children + "]}");
    }
    testing_support::WriteFile(dir_->path(), "scenes/BombTown.json", R"({"objects": [{"prefab": "Bomb6"}]})");
    StartEngine(dir_->path());
    // Set after StartEngine, so that it reaches the engine that builds the prefab.
    engine().assets().SetMaxPrefabObjects(500);
    const std::size_t before = engine().scenes().activeScene()->rootCount();
    auto op = engine().assets().Instantiate("Bomb6");
    Frames(1);
    EXPECT_FALSE(op.Succeeded());
    EXPECT_TRUE(
        log_->Contains(eng::LogLevel::Error, "[Prefab] Bomb6: more than 500 objects; it is not built"));
    EXPECT_EQ(engine().scenes().activeScene()->rootCount(), before) << "nothing of it is left in the scene";
    std::string error;
    // The immediate call returns null and hands the reason back through the string. The limit also
    // covers prefabs nested in a scene.
    EXPECT_EQ(engine().assets().LoadSceneNow("BombTown", eng::LoadSceneMode::Additive, error), nullptr);
    EXPECT_EQ(error, "more than 500 objects");
    // The limit leaves ordinary prefabs alone.
    auto house = engine().assets().Instantiate("House");
    // House makes four objects: itself, Frame, Hinge and Back.
    Frames(1);
    EXPECT_TRUE(house.Succeeded());
}

TEST_F(AssetLoaderTest, DownloadedFilesComeBeforeThePackagedOnes) {
    testing_support::TempDir patch;
    using testing_support::WriteFile;
    WriteFile(patch.path(), "config/Table.csv", "Id,Name\n1,patched\n");
    WriteFile(patch.path(), "config/New.csv", "Id\n7\n");
    // Were the ".part" ending ignored, this text would take the place of the packaged "Other".
    WriteFile(patch.path(), "config/Other.csv.part", "half a download");
    WriteFile(patch.path(), "mainfest.csv", "the manifest is not an asset");
    StartEngine(dir_->path());
    engine().assets().SetOverlayRoot(patch.path());
    std::string error;
    // The loader returns the base asset type; the cast gives null if the address holds another
    // kind, as well as when loading failed.
    auto table = std::dynamic_pointer_cast<eng::TextAsset>(engine().assets().LoadNow("Table", error));
    ASSERT_NE(table, nullptr) << error;
    EXPECT_EQ(table->text, "Id,Name\n1,patched\n");
    // The two folders are merged: "New" exists only in the patch, "Other" only in the package, and
    // "Table" is in both but listed once.
    EXPECT_EQ(engine().assets().Locate("config"), (std::vector<std::string>{"New", "Other", "Table"}));
    EXPECT_EQ(engine().assets().Find("Other")->path, dir_->path() + "/config/Other.csv");
    EXPECT_EQ(engine().assets().Find("mainfest"), nullptr);

    // A file that arrives or changes later is served after a refresh.
    WriteFile(patch.path(), "config/Table.csv", "Id,Name\n1,newer\n");
    WriteFile(patch.path(), "prefabs/House.json", R"({"name": "PatchedHouse"})");
    // The newer text is already on disk, yet the loader keeps serving what it had until Refresh is
    // called.
    EXPECT_EQ(std::dynamic_pointer_cast<eng::TextAsset>(engine().assets().LoadNow("Table", error))->text,
              "Id,Name\n1,patched\n");
    ASSERT_TRUE(engine().assets().Refresh());
    EXPECT_EQ(std::dynamic_pointer_cast<eng::TextAsset>(engine().assets().LoadNow("Table", error))->text,
              "Id,Name\n1,newer\n");
    auto house = engine().assets().Instantiate("House");
    Frames(1);
    ASSERT_TRUE(house.Succeeded());
    EXPECT_EQ(house.Result()->name(), "PatchedHouse");
}

TEST(AssetCatalogue, MissingFolderAndDuplicateAddresses) {
    // There is no fixture here, so the test resets the shared state itself. The log capture is
    // created before either engine so that it hears their start-up messages.
    testing_support::ResetGameState();
    eng::LogCapture log;
    testing_support::TempDir data, assets;
    testing_support::WriteFile(assets.path(), "config/Same.csv", "a\n");
    testing_support::WriteFile(assets.path(), "prefabs/Same.json", "{}");
    {
        // Each engine lives in its own block, so the first is destroyed before the second is made.
        eng::Engine e({data.path(), assets.path() + "/missing", true, 1});
        EXPECT_FALSE(e.assets().InitializeNow());
        EXPECT_TRUE(
            log.Contains(eng::LogLevel::Error, "Assets folder not found: " + assets.path() + "/missing"));
    }
    {
        eng::Engine e({data.path(), assets.path(), true, 1});
        // Both files yield the address "Same", since the folder is not part of it. The clash is
        // logged once and start-up still succeeds, with the file under config winning over the one
        // under prefabs.
        EXPECT_TRUE(e.assets().InitializeNow());
        EXPECT_EQ(e.assets().Find("Same")->kind, "text");  // the first one is served
        EXPECT_EQ(log.Count(eng::LogLevel::Error, "Duplicate asset address \"Same\": " + assets.path() +
                                                      "/config/Same.csv and " + assets.path() +
                                                      "/prefabs/Same.json"),
                  1);
    }
}

}  // namespace
