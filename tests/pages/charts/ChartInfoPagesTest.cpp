// The Port Information and Object Information pages on the window base, with the chart lists
// served by a fake source: what they show when they open, the list selection driving the detail
// view, and the empty cases that ENT cannot enter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/Char16.h"
#include "graphics/controls/ListBoxControl.h"
#include "graphics/controls/TextView.h"
#include "pages/charts/ChartInfoSource.h"
#include "pages/charts/ChartPages.h"
#include "pages/charts/ObjectInfoPage.h"
#include "pages/charts/PortInfoPage.h"
#include "windows/base/WindowTestSupport.h"
#include "windows/registry/PageRegistry.h"

using namespace windowtest;

namespace {

// Narrows each character code to a char, which is enough for the plain English texts used here.
std::string Plain(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(tChar16::Code(text.At(i)));
    return out;
}

// The line count is stored beside the array and must match it. An empty vector gives a group with
// a heading and a count of 0, like "Coastline" below.
tInfoGroup Group(const char* heading, const std::vector<std::string>& lines) {
    tInfoGroup group;
    group.mHeading = tString(heading);
    group.mLines = tRefArray<tString>::Make(static_cast<int32_t>(lines.size()));
    group.mLineCount = static_cast<int16_t>(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        group.mLines[static_cast<int32_t>(i)] = tString(lines[i].c_str());
    return group;
}

tStationInfo Info(const char* title, const std::vector<tInfoGroup>& groups) {
    tStationInfo info;
    info.mTitle = tString(title);
    info.mGroups = tRefArray<tInfoGroup>::Make(static_cast<int32_t>(groups.size()));
    for (size_t i = 0; i < groups.size(); ++i) info.mGroups[static_cast<int32_t>(i)] = groups[i];
    // The number of groups is kept in mValues[2], so it has to be set along with the array.
    info.mValues[2] = static_cast<int32_t>(groups.size());
    return info;
}

// The answer is a global because the chart source holds plain function pointers, which cannot
// reach the fixture. SetUp resets it before each test.
struct tServed {
    tStationInfo info;
    int32_t result = 0;
    int32_t calls = 0;
} gServed;

// Counts each request, even a failing one. With a nonzero result the caller's info is left
// untouched, as the test with an empty title relies on.
int32_t Serve(const tCountedHandle&, tStationInfo* info) {
    ++gServed.calls;
    if (gServed.result == 0) *info = gServed.info;
    return gServed.result;
}

// The same function answers both kinds of request, so a test sets gServed in the same way for
// either page.
const tChartInfoSource kSource{&Serve, &Serve};

// Installs the fake source for the length of one test and takes it out again afterwards, because
// it is set globally. A test fills gServed before Open, since the page asks for its data as it
// opens.
class ChartInfoPagesTest : public tWindowTest {
protected:
    void SetUp() override {
        tWindowTest::SetUp();
        gServed = tServed{};
        SetChartInfoSource(&kSource);
        mParent =
            MakeRef<tWindow>(tWindowKey{kCategoryApplication, 3002}, tWindowRect{0, 0, 180, 240}, 0,
                             kNoMailbox, &mMutex, mContext, nullptr, 0);
    }
    void TearDown() override {
        // The page goes before the parent window it was opened on.
        mPage = nullptr;
        mParent = nullptr;
        SetChartInfoSource(nullptr);
        tWindowTest::TearDown();
    }
    // Opening again replaces the page in mPage, which lets a test loop over several answers. The
    // returned pointer stays good only while mPage holds that page.
    template <class tPage>
    tPage* Open() {
        auto page = MakeRef<tPage>(mParent, tCountedHandle());
        mPage = tRefPtr<tWindow>(page.Get());
        mPage->HandleEvent(kEventOpen);
        mGroupManager->Take();
        return page.Get();
    }
    // A key press is two events: the key's own code, then that code plus one.
    void Key(int32_t event) {
        mPage->HandleEvent(event);
        mPage->HandleEvent(event + 1);
    }
    // Control 0 is the list and control 1 the detail view on both pages, so these helpers serve
    // either one.
    tListBoxControl& List() { return *dynamic_cast<tListBoxControl*>(mPage->ControlAt(0)); }
    tTextView& Details() { return *dynamic_cast<tTextView*>(mPage->ControlAt(1)); }
    // Joins the entries with "|". The separator is added only once there is some text, so an empty
    // first entry leaves no trace.
    std::string Rows() {
        std::string text;
        for (int32_t i = 0; i < List().mCount; ++i)
            text += (text.empty() ? "" : "|") + Plain(List().Entry(i)->text);
        return text;
    }
    // These are the view's items after wrapping, so a long service line can appear here as
    // several.
    std::string Lines() {
        std::string text;
        for (const tTextViewItem& item : Details().mItems)
            text += (text.empty() ? "" : "|") + Plain(item.text);
        return text;
    }

    tRefPtr<tWindow> mParent;
    tRefPtr<tWindow> mPage;
};

TEST_F(ChartInfoPagesTest, PortShowsTheFirstCategoryAndFollowsTheSelection) {
    gServed.info = Info("Harbour", {Group("Fuel", {"Diesel", "Petrol"}), Group("Repairs", {"Hull"}),
                                    Group("Supplies", {"Water", "Ice", "Food"})});
    Open<tPortInfoPage>();
    EXPECT_EQ(gServed.calls, 1);
    EXPECT_EQ(Plain(mPage->mTitle), "Harbour");
    EXPECT_EQ(Rows(), "Fuel|Repairs|Supplies");
    EXPECT_EQ(List().mSelection, 0);
    EXPECT_EQ(Lines(), "Diesel|Petrol");
    EXPECT_EQ(Details().mTextFont, 10);
    EXPECT_EQ(Details().mLineHeight, 17);
    // Into the list, then down: the details follow at once.
    Key(kEventEnter);
    // ENTER has to come first: inside the list Down moves the selection, while outside it moves to
    // the detail view.
    Key(kEventDown);
    EXPECT_EQ(List().mSelection, 1);
    EXPECT_EQ(Lines(), "Hull");
    Key(kEventDown);
    EXPECT_EQ(Lines(), "Water|Ice|Food");
}

TEST_F(ChartInfoPagesTest, PortWithoutGroupsShowsNoServicesAndNoHighlight) {
    // A successful answer without groups (0) and a failed request (1) must look the same apart
    // from the title.
    for (int32_t result : {0, 1}) {
        gServed.result = result;
        gServed.info = Info("Quay", {});
        Open<tPortInfoPage>();
        EXPECT_EQ(Rows(), "No Services Available");
        // The placeholder text is a row of its own, and -1 keeps it from being highlighted.
        EXPECT_EQ(List().mSelection, -1);
        EXPECT_EQ(Lines(), "");
        // The view holds one empty item, which the joined text above cannot tell from no items at
        // all.
        EXPECT_EQ(Details().mItems.size(), 1u);
        // A failed request leaves the title empty.
        EXPECT_EQ(Plain(mPage->mTitle), result == 0 ? "Quay" : "");
    }
}

TEST_F(ChartInfoPagesTest, LongServiceLinesWrapAndScroll) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < 12; ++i)
        lines.push_back("Service line " + std::to_string(i) +
                        " with words enough to wrap twice over");
    gServed.info = Info("Marina", {Group("Everything", lines)});
    Open<tPortInfoPage>();
    // More items than service lines proves that at least one line was wrapped.
    EXPECT_GT(Details().mItems.size(), lines.size());
    EXPECT_FALSE(Details().mVBar.mHidden);
    Key(kEventDown);  // to the detail view
    Key(kEventEnter);
    // The offset is read after the view is entered, so the change below comes only from the two
    // Down keys.
    const int16_t before = Details().GetScrollOffset();
    Key(kEventDown);
    Key(kEventDown);
    EXPECT_GT(Details().GetScrollOffset(), before);
}

TEST_F(ChartInfoPagesTest, NoObjectsAndEnterEntersNeither) {
    gServed.result = 1;
    Open<tObjectInfoPage>();
    EXPECT_EQ(Rows(), "No Objects Available");
    EXPECT_EQ(Lines(), "");
    EXPECT_FALSE(List().mEnabled);
    EXPECT_FALSE(Details().mEnabled);
    // The focus is put on each control by hand, so ENTER is tried on both although they are
    // disabled.
    for (int16_t slot : {tChartInfoListPage::kList, tChartInfoListPage::kDetails}) {
        mPage->mFocus = slot;
        mGroupManager->Take();
        mPage->HandleEvent(kEventEnter);
        mPage->HandleEvent(kEventEnter + 1);
        // Zero means that neither control was entered.
        EXPECT_EQ(mPage->mEditing, 0) << slot;
    }
}

TEST_F(ChartInfoPagesTest, ObjectsListTheirPropertiesAndAnObjectWithoutLinesShowsNone) {
    gServed.info =
        Info("Point Objects", {Group("Light", {"Red", "White"}), Group("Coastline", {})});
    Open<tObjectInfoPage>();
    // The title is the page's own and not the served "Point Objects", whereas the port page shows
    // the served title.
    EXPECT_EQ(Plain(mPage->mTitle), "Object Information");
    EXPECT_EQ(Rows(), "Light|Coastline");
    EXPECT_EQ(Lines(), "Red|White");
    EXPECT_TRUE(List().mEnabled);
    Key(kEventEnter);
    Key(kEventDown);
    EXPECT_EQ(Lines(), "");
    // An object without lines disables the detail view, and going back up to "Light" enables it
    // again.
    EXPECT_FALSE(Details().mEnabled);
    Key(kEventUp);
    EXPECT_EQ(Lines(), "Red|White");
    EXPECT_TRUE(Details().mEnabled);
}

TEST(ChartPagesRegistration, FillsThePortAndObjectMakers) {
    // The registry is shared by the whole program. Clearing it first proves that the makers come
    // from RegisterChartPages, and clearing it at the end keeps them away from other tests.
    PageRegistry().Clear();
    RegisterChartPages();
    const tPageRegistry::tMakers makers = PageRegistry().Makers();
    EXPECT_EQ(makers.portInfo, &tPortInfoPage::Open);
    EXPECT_EQ(makers.objectInfo, &tObjectInfoPage::Open);
    PageRegistry().Clear();
}

}  // namespace
