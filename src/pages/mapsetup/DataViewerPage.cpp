/*
 * Edits a set of data box fields through a checkable tree. InitControls loads the group, its box
 * limit and the current set, then builds the tree with the set's fields marked. ENT on a field
 * goes through OnFieldEnter, which changes the set in memory and the tree's mark; the first Close
 * saves the set. Two limits run side by side: the page counts boxes while the tree counts marked
 * rows, and OnFieldEnter converts one into the other.
 */
#include "pages/mapsetup/DataViewerPage.h"

#include "base/text/TextCatalogue.h"
#include "graphics/controls/TreeListControl.h"
#include "pages/mapsetup/MapSetupLinks.h"
#include "plotter/fields/DataFieldCatalog.h"
#include "storage/store/DataStorageClient.h"
#include "windows/base/MessageBox.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kFieldsHelp = TranslatedText("Select the data you want shown.");
constexpr tLanguageTexts kTitleText = TranslatedText("Data Viewer");

constexpr tUiText kLimitTitle = TranslatedText("Overlay Limit");
constexpr tUiText kLimitText = TranslatedText("Overlay Limit Exceeded");
constexpr int32_t kLimitIcon = 69;

using P = tDataViewerPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type              slot        up          down        left        right       param font pct  x    y    w    h  caption      help
    {kLayoutTreeList,   P::kFields, P::kFields, P::kFields, P::kFields, P::kFields, 0,    11,  0,   4,  20, 171, 213, nullptr,     &kFieldsHelp},
    {kLayoutTitle,      P::kTitle,  -1,         -1,         -1,         -1,         0,    11,  0,   0,   0,   0,   0, &kTitleText, nullptr},
};
// clang-format on

constexpr int32_t kTreeFont = 11;
// A name's qualifier in the tree (" (...)") is not part of the field's name.
const tString kQualifier(" (");

// Boxes a field takes: the position field four, the steering arrow none (counted apart).
int32_t _Units(int32_t id) {
    if (IsPositionField(id)) return 4;
    // An arrow adds nothing to the used boxes, and FieldFits does not weigh it against the limit
    // either.
    if (IsSteerArrowField(id)) return 0;
    return 1;
}

// The box sets whose pages have room for the steering arrow.
bool _ArrowAllowed(int32_t setIndex) {
    switch (setIndex) {
        case 2:
        case 3:
        case 6:
        case 7:
        case 10:
        case 11:
            return false;
        default:
            return setIndex >= 0;
    }
}

bool _InSet(const tDataBoxSet& set, int32_t id) {
    for (int16_t i = 0; i < set.count; ++i)
        if (set.ids[i] == id) return true;
    return false;
}

}  // namespace

tDataViewerPage::tDataViewerPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 0, args.owner, args.mutex, args.context,
              args.manager, args.language) {}

tRefPtr<tWindow> tDataViewerPage::Make(const tWindowArgs& args) {
    return MakeRef<tDataViewerPage>(args);
}

std::span<const tWindowLayoutRecord> tDataViewerPage::LayoutTable() { return kLayout; }

void tDataViewerPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

tTreeListControl* tDataViewerPage::Tree() const {
    return dynamic_cast<tTreeListControl*>(mSlots[kFields].get());
}

void tDataViewerPage::InitControls() {
    mDateKnown = MapSetupLinks().DateKnown();
    tDataStorageClient store(&mOwner);
    store.GetCurrentGroup(&mMode);
    if (store.GetGroupActiveWindow(mMode, &mGroup) != 0) mGroup = -1;
    mLimit = DataBoxCount(mGroup);
    mSetIndex = CurrentDataBoxSet(mOwner);
    // Loaded before the tree is looked up: the marks below depend on it, and Close then has a
    // loaded set to save even without a tree.
    LoadDataBoxSet(mOwner, mSetIndex, &mSet);
    tTreeListControl* tree = Tree();
    if (!tree) return;
    tree->Clear();
    tree->SetSelectionMode(1);
    tree->SetRowFont(kTreeFont);
    tree->mConfirmOnEnter = true;
    tree->SetCheckLimit(static_cast<int16_t>(mLimit));
    // Each group's node is added with its first offered field: a node added under its own
    // name stands at the top level, so adding it again would give the group a second row.
    bool groupAdded[kDataFieldGroupCount] = {};
    for (int32_t id = kFirstDataField; id <= kLastDataField; ++id) {
        if (!DataFieldAvailable(id, mGroup, 0, 0, 0, kPlace, mDateKnown)) continue;
        const tDataFieldDef& def = DataFieldDef(id);
        const tString group(DataFieldGroupRow(def.group).name[mLanguage]);
        if (!groupAdded[def.group]) {
            tree->AddChildNode(group, group, true, false);
            groupAdded[def.group] = true;
        }
        tree->AddChildNode(tString(def.name[mLanguage]), group, false, _InSet(mSet, id));
    }
    // The tree takes the arrow keys and ENT at once.
    tree->SetEditing(true);
    mEditing = 1;
}

// With limit 8 and used 5, three boxes are free: an ordinary field fits, the position field does
// not. For the arrow both numbers are ignored and only setIndex counts.
bool tDataViewerPage::FieldFits(int32_t id, int32_t setIndex, int32_t limit, int32_t used) {
    if (IsSteerArrowField(id)) return _ArrowAllowed(setIndex);
    if (IsPositionField(id)) return limit - used >= 4;
    return limit - used >= 1;
}

// Applies the same availability filter as InitControls, so it finds only fields that were offered
// a row. If two of them share a name, the lower id is returned; -1 means no match.
int32_t tDataViewerPage::_FieldNamed(const tString& name) const {
    for (int32_t id = kFirstDataField; id <= kLastDataField; ++id) {
        if (!DataFieldAvailable(id, mGroup, 0, 0, 0, kPlace, mDateKnown)) continue;
        if (tString(DataFieldDef(id).name[mLanguage]) == name) return id;
    }
    return -1;
}

void tDataViewerPage::OnFieldEnter(int16_t slot) {
    tTreeListControl* tree = Tree();
    if (slot != kFields || !tree) return;
    tTreeNode* node = tree->NodeAtSelection();
    if (!node) return;
    if (!node->children.empty()) {
        tree->Press(false);  // a group opens or closes
        return;
    }
    tString name = tree->GetCurrentNode();
    const int32_t cut = name.Find(kQualifier, 0);
    if (cut >= 0) name.DeleteRange(cut, name.Length() - 1);
    const int32_t found = _FieldNamed(name);
    const int32_t id = found >= 0 ? found : kFirstDataField;

    // Both counts are taken afresh from mSet at each ENT, so they cannot drift away from the set.
    int32_t used = 0;
    mArrows = 0;
    for (int16_t i = 0; i < mSet.count; ++i) {
        used += _Units(mSet.ids[i]);
        if (IsSteerArrowField(mSet.ids[i])) ++mArrows;
    }
    if (IsSteerArrowField(id)) ++mArrows;
    // Turns free boxes into a number of markable rows: the rows already marked plus one for each
    // free box. With mLimit 8 and a marked position field and two ordinary ones, used is 6 and the
    // result is 8 - 6 + 3 = 5. Choosing an arrow raises it to 6, as its row needs no box; choosing
    // a position field lowers it to 2, as its single row needs four.
    int32_t treeLimit = mLimit - used + tree->mMarkedCount;
    if (IsSteerArrowField(id)) treeLimit += 1;
    if (IsPositionField(id)) treeLimit -= 3;
    tree->SetCheckLimit(static_cast<int16_t>(treeLimit));

    const bool fits = FieldFits(id, mSetIndex, mLimit, used);
    if (found < 0) return;

    const bool wasChecked = tree->GetCurrentFlag();
    // Removal does not ask whether the field fits, so a full page can still give one up. The later
    // ids move down a place and keep their order: {5, 9, 7} without 9 becomes {5, 7}.
    if (wasChecked) {
        for (int16_t i = 0; i < mSet.count; ++i) {
            if (mSet.ids[i] != id) continue;
            for (int16_t j = i; j + 1 < mSet.count; ++j) mSet.ids[j] = mSet.ids[j + 1];
            --mSet.count;
            break;
        }
    } else if (used - mArrows < mLimit && fits && mSet.count < kMaxDataBoxes) {
        mSet.ids[mSet.count++] = id;
    } else {
        ShowMessageBox(tRefPtr<tWindow>(this), UiText(kLimitTitle, mLanguage),
                       UiText(kLimitText, mLanguage), kLimitIcon, 0, 1, 0, tString());
        Beep();
    }
    // A checked field ends unmarked whatever fits says. A field that does not fit was unmarked and
    // stays so, which leaves the marked count alone.
    const bool mark = fits && !wasChecked;
    if (mark != wasChecked)
        tree->SetMarkedCount(static_cast<int16_t>(tree->mMarkedCount + (mark ? 1 : -1)));
    tree->SetCurrentFlag(mark);
}

void tDataViewerPage::OnExitKey(bool pressed) {
    if (!pressed) Close();
}

void tDataViewerPage::Close() {
    // Read ahead of the base call so that only the first Close saves. The save comes before the
    // post, so the group is selected again with the new set already stored.
    const bool first = !mCloseRequested;
    tWindow::Close();
    if (!first) return;
    SaveDataBoxSet(mOwner, mSetIndex, mSet);
    tGroupManagerClient(mOwner).PostSelectGroup(mMode, mGroup);
}
