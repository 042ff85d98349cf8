#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using eng::GameObject;

struct RowViews : eng::ItemViewsHolder {
    eng::Handle<eng::Text> label;
    eng::Handle<eng::Button> locate;
    std::vector<int>* clicks = nullptr;
    void CollectViews() override {
        label = root->Find("Text_FacilityProfit_8")->gameObject()->GetComponent<eng::Text>();
        locate = root->Find("Icon_Position_10")->gameObject()->GetComponent<eng::Button>();
        // The row may show another item by the time it is clicked: read the index then.
        locate->onClick.AddListener([this] { clicks->push_back(itemIndex); });
    }
};

// A list of captions, as a page would derive one.
class SampleList : public eng::ScrollListAdapter {
    ENG_COMPONENT(SampleList)
public:
    static void Reflect(eng::Fields<SampleList>& f) { f.Base<eng::ScrollListAdapter>(); }

    eng::ListData<std::string> data;
    std::vector<int> clicks;
    int created = 0;

    void Start() override {
        ScrollListAdapter::Start();
        data = eng::ListData<std::string>(this, true);
    }
    std::unique_ptr<eng::ItemViewsHolder> CreateViewsHolder(int itemIndex) override {
        ++created;
        auto h = std::make_unique<RowViews>();
        h->clicks = &clicks;
        h->Init(itemTemplatePrefab(), contentRect(), itemIndex);
        return h;
    }
    void UpdateViewsHolder(eng::ItemViewsHolder& holder) override {
        static_cast<RowViews&>(holder).label->SetText(data[holder.itemIndex]);
    }
};
ENG_REGISTER_COMPONENT(SampleList);

std::vector<std::string> Items(int n, const std::string& prefix = "item ") {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(prefix + std::to_string(i));
    return v;
}

class ScrollListTest : public ui_test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        StartEngine(Fixtures() + "/ui_assets");
        ui().SetScreenSize({1000.f, 2000.f});
        auto op = engine().assets().Instantiate("UISamplePage");
        Frames(3);  // instantiate, start, item template
        ASSERT_TRUE(op.Succeeded()) << op.Error();
        page_ = op.Result().Get();
        list_ = page_->transform()->Find("Root/Scroll View")->gameObject()->GetComponent<SampleList>();
        ASSERT_TRUE(list_);
        ASSERT_TRUE(list_->isReady());
    }

    // Item indices of the rows that have views, and whether each shows its own item.
    std::vector<int> Rows() {
        std::vector<int> out;
        for (int i = 0; i < list_->visibleItemsCount(); ++i) {
            auto* h = static_cast<RowViews*>(list_->GetItemViewsHolder(i));
            out.push_back(h->itemIndex);
            EXPECT_EQ(h->label->text(), list_->data[h->itemIndex]) << "row " << h->itemIndex;
            // Placed where its item lies: the viewport's top is at y 1500.
            glm::vec3 c[4];
            h->root->GetWorldCorners(c);
            EXPECT_NEAR(c[1].y, 1500.f - 200.f * static_cast<float>(h->itemIndex) + list_->scrollPosition(),
                        1e-2f);
        }
        return out;
    }
    int LiveRowObjects() {
        int n = 0;
        for (const auto& ch : list_->contentRect()->gameObject()->children())
            if (ch->activeSelf()) ++n;
        return n;
    }
    static std::vector<int> Range(int a, int b) {
        std::vector<int> v;
        for (int i = a; i <= b; ++i) v.push_back(i);
        return v;
    }

    GameObject* page_ = nullptr;
    SampleList* list_ = nullptr;
};

TEST_F(ScrollListTest, SamplePageIsBuiltFromItsPrefab) {
    for (const auto& e : log_->Entries()) EXPECT_EQ(e.level, eng::LogLevel::Info) << e.text;
    EXPECT_EQ(page_->GetComponent<eng::Canvas>()->sortingOrder, 1);
    auto* close = Rect(page_->transform()->Find("Root/Icon_Close")->gameObject());
    glm::vec3 c[4];
    close->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, 880.f, 1e-3f);
    EXPECT_NEAR(c[2].y, 1980.f, 1e-3f);
    auto* slider = page_->transform()->Find("Root/Bar_Level")->gameObject()->GetComponent<eng::Slider>();
    EXPECT_EQ(slider->value(), 1.f);  // the asset's 3 is outside its range
    EXPECT_EQ(page_->transform()
                  ->Find("Root/UI_AllProfit/LabelValue_14")
                  ->gameObject()
                  ->GetComponent<eng::Text>()
                  ->text(),
              "0");
    // The row height comes from the template when the list gives none.
    EXPECT_EQ(list_->effectiveItemSize(), 200.f);
}

TEST_F(ScrollListTest, OnlyRowsInViewHaveViewsAndRecycledRowsShowTheirNewItem) {
    list_->data.ResetItems(Items(20));
    // 1000 high viewport, 200 high rows: five in view and one beyond the lower edge.
    EXPECT_EQ(Rows(), Range(0, 5));
    EXPECT_EQ(LiveRowObjects(), 6);
    EXPECT_EQ(list_->created, 6);

    list_->SetScrollPosition(450.f);
    EXPECT_EQ(Rows(), Range(1, 8));
    EXPECT_EQ(LiveRowObjects(), 8);
    EXPECT_EQ(list_->created, 8);  // row 0's views were reused

    list_->SetVerticalNormalizedPosition(0.f);
    EXPECT_EQ(list_->scrollPosition(), 3000.f);
    EXPECT_EQ(Rows(), Range(14, 19));
    EXPECT_EQ(list_->created, 8);
    EXPECT_EQ(LiveRowObjects(), 6);

    list_->SetScrollPosition(-50.f);  // clamped to the top
    EXPECT_EQ(Rows(), Range(0, 5));
    EXPECT_EQ(list_->created, 8);
}

TEST_F(ScrollListTest, AContentChangeRelayoutsAndRefillsTheRows) {
    list_->data.ResetItems(Items(20));
    list_->SetScrollPosition(450.f);

    list_->data.RemoveItems(0, 15);  // five left: the list fits, the position goes back to the top
    EXPECT_EQ(list_->scrollPosition(), 0.f);
    EXPECT_EQ(Rows(), Range(0, 4));
    EXPECT_EQ(list_->GetItemViewsHolderIfVisible(0)
                  ? static_cast<RowViews*>(list_->GetItemViewsHolderIfVisible(0))->label->text()
                  : "",
              "item 15");
    EXPECT_EQ(LiveRowObjects(), 5);

    list_->data.InsertItemsAtEnd(Items(3, "new "));
    EXPECT_EQ(Rows(), Range(0, 5));
    EXPECT_EQ(list_->maxScrollPosition(), 600.f);

    list_->data.list[0] = "changed";
    list_->data.NotifyListChangedExternally();
    EXPECT_EQ(static_cast<RowViews*>(list_->GetItemViewsHolder(0))->label->text(), "changed");

    list_->data.RemoveItems(6, 99);  // clamped to what is there, with a warning
    EXPECT_EQ(list_->itemsCount(), 6);
    EXPECT_TRUE(
        log_->Contains(eng::LogLevel::Warning, "[ScrollList] removal of 99 items at 6 clamped to the list"));

    list_->data.ResetItems({});
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(LiveRowObjects(), 0);
}

TEST_F(ScrollListTest, DraggingScrollsAndRowsReportTheirCurrentItemWhenClicked) {
    list_->data.ResetItems(Items(20));
    Tap({840.f, 1000.f});  // the locate button of row 2
    // A row kept beyond the viewport's edge is clipped: the tap falls on the page background.
    Tap({840.f, 400.f});
    EXPECT_EQ(list_->clicks, (std::vector<int>{2}));

    // A drag that starts on row 2's button scrolls the list and clicks nothing.
    Press({840.f, 1000.f});
    Move({840.f, 1020.f});
    Frames(1);
    Move({840.f, 1300.f});
    Release({840.f, 1300.f});
    Frames(1);
    EXPECT_NEAR(list_->scrollPosition(), 300.f, 1e-3f);
    EXPECT_EQ(list_->clicks.size(), 1u);
    // It coasts on after the release and comes to rest inside the list.
    Frames(90);
    EXPECT_GT(list_->scrollPosition(), 300.f);
    EXPECT_LE(list_->scrollPosition(), list_->maxScrollPosition());
    EXPECT_EQ(list_->velocity(), 0.f);
    Rows();

    list_->SetScrollPosition(450.f);
    Tap({840.f, 1050.f});  // 900 below the top of the content: row 4
    EXPECT_EQ(list_->clicks, (std::vector<int>{2, 4}));
}

class ScrollListFailureTest : public ui_test::UiTest {};

TEST_F(ScrollListFailureTest, AMissingTemplateLeavesAnEmptyList) {
    auto* canvas = MakeCanvas("Canvas");
    auto* go = MakeBox("List", canvas, {0, 0}, {400, 400});
    auto* list = go->AddComponent<SampleList>();
    list->itemTemplate = "NoSuchRow";
    Frames(3);
    list->data.ResetItems(Items(5));
    Frames(1);
    EXPECT_FALSE(list->isReady());
    EXPECT_EQ(list->visibleItemsCount(), 0);
    EXPECT_TRUE(
        log_->Contains(eng::LogLevel::Error,
                       "[ScrollList] List: item template \"NoSuchRow\" could not be loaded: no asset at "
                       "address \"NoSuchRow\""));
}

}  // namespace
