/*
 * Computes a point from a reference, a distance and a bearing, and stores it as a waypoint on
 * request. InitControls loads the units and position format first, because the labels, the unit
 * conversion and the projection all depend on them. A new reference or an edited entry leads to
 * UpdateProjection, which converts the entries and keeps the result in mProjected. Pressing
 * Project stores that kept point and opens its information page. Choosing a reference runs through
 * another page, whose answer returns by a static callback that locks this page before changing it.
 */
#include "pages/create/ProjectWaypointPage.h"

#include "base/geo/MagneticModel.h"
#include "base/geo/Position.h"
#include "base/text/TextCatalogue.h"
#include "events/generator/EventGenerator.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "graphics/controls/NumberEntryControl.h"
#include "kernel/memory/CountedHandle.h"
#include "pages/create/CreatePageFormat.h"
#include "pages/points/SelectPointPage.h"
#include "pages/waypoints/WaypointInfoPage.h"
#include "windows/actions/MarkingLinks.h"
#include "windows/actions/MarkingTexts.h"
#include "windows/actions/MenuActions.h"
#include "windows/base/MessageBox.h"
#include "windows/registry/WindowManagerProduct.h"

namespace {

constexpr tLanguageTexts kProjectText = TranslatedText("Project");
// The sample coordinates only fill the labels until InitControls puts in the reference position or
// the placeholder; "mag" and "mi" are likewise replaced by the names of the units in use.
constexpr tLanguageTexts kLongitudeSample = TranslatedText("W097 00.000");
constexpr tLanguageTexts kLatitudeSample = TranslatedText("N38 00.000");
constexpr tLanguageTexts kSetReferenceText = TranslatedText("Set Reference");
constexpr tLanguageTexts kMagText = TranslatedText("mag");
constexpr tLanguageTexts kMilesText = TranslatedText("mi");
constexpr tLanguageTexts kBearingText = TranslatedText("Bearing");
constexpr tLanguageTexts kDistanceText = TranslatedText("Distance");
constexpr tLanguageTexts kTitleText = TranslatedText("Project Waypoint");

using P = tProjectWaypointPage;
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type               slot               up                 down               left               right              param font pct  x    y    w    h  caption             help
    {kLayoutButton,      P::kProject,       P::kSetReference,  P::kDistance,      P::kProject,       P::kProject,       0,    11,  0,   5, 181, 168,  25, &kProjectText,      nullptr},
    {kLayoutLabel,       P::kLongitude,     -1,                -1,                -1,                -1,                0,    11,  0,   5, 129, 112,  16, &kLongitudeSample,  nullptr},
    {kLayoutLabel,       P::kLatitude,      -1,                -1,                -1,                -1,                0,    11,  0,   5, 109, 112,  16, &kLatitudeSample,   nullptr},
    {kLayoutButton,      P::kSetReference,  P::kBearing,       P::kProject,       P::kSetReference,  P::kSetReference,  0,    11,  0,   5, 149, 168,  25, &kSetReferenceText, nullptr},
    {kLayoutLabel,       P::kReferenceName, -1,                -1,                -1,                -1,                0,    11,  0, 133,  85,  34,  16, &kMagText,          nullptr},
    {kLayoutLabel,       P::kDistanceUnit,  -1,                -1,                -1,                -1,                0,    11,  0, 133,  41,  34,  16, &kMilesText,        nullptr},
    {kLayoutNumberEntry, P::kBearing,       P::kDistance,      P::kSetReference,  P::kBearing,       P::kDistance,      0,    11,  0,   3,  61, 127,  39, &kBearingText,      nullptr},
    {kLayoutNumberEntry, P::kDistance,      P::kProject,       P::kBearing,       P::kDistance,      P::kDistance,      0,    11,  0,   3,  17, 127,  39, &kDistanceText,     nullptr},
    {kLayoutTitle,       P::kTitle,         -1,                -1,                -1,                -1,                0,    11,  0,   0,   0,   0,   0, &kTitleText,        nullptr},
};
// clang-format on

constexpr int32_t kErrorIcon = 71;
constexpr int32_t kPositionFont = 19;
constexpr double kRadiansPerDegree = 0.017453292519943295;

// Distance units (units value 0): factor from nautical miles and name.
constexpr double kDistanceFactors[] = {1.15077944802, 1.0, 1.8519999999942989};
constexpr tUiText kDistanceNames[] = {TranslatedText("mi"), TranslatedText("nm"), TranslatedText("km")};
// Heading references (units value 4).
constexpr tUiText kReferenceNames[] = {TranslatedText("true"), TranslatedText("mag")};

constexpr tUiText kSetReferenceLabel = TranslatedText("Set Reference");
constexpr tUiText kSetReferenceHelp =
    TranslatedText("Selects the reference waypoint for waypoint projection.");
constexpr tUiText kNoReference = TranslatedText("You have not chosen a waypoint to project from.");

// Keeps a stored setting usable as a table index: with count 3, values 0 to 2 pass, while 3 or -1
// falls back to entry 0.
int32_t _Unit(const int32_t* units, int32_t index, int32_t count) {
    const int32_t value = units[index];
    return value >= 0 && value < count ? value : 0;
}

// The remainder of a negative number is negative in C++, hence the added turn: -10 gives 350, 360
// gives 0 and 399 gives 39.
int32_t _Degrees(int32_t degrees) { return (degrees % 360 + 360) % 360; }

}  // namespace

// The request is not used for the projection; it is kept to be handed on to the information page.
tProjectWaypointPage::tProjectWaypointPage(const tRefPtr<tWindow>& parent,
                                           const tPointRequest& request)
    : tWindow(parent, kKey, tWindowRect{0, 0, 180, 240}, 1), mRequest(request) {}

std::span<const tWindowLayoutRecord> tProjectWaypointPage::LayoutTable() { return kLayout; }

void tProjectWaypointPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tProjectWaypointPage::InitControls() {
    // Must come first: it fills mUnits, which choose the unit names below, and mFormat, with which
    // SetReference writes the position.
    LoadCreatePageFormat(&mOwner, mLanguage, mUnits, &mFormat);
    if (auto* bearing = dynamic_cast<tNumberEntryControl*>(mSlots[kBearing].get())) {
        // The entry accepts up to 399, so Project reduces the bearing to a single turn before
        // using it.
        bearing->SetRange(0, 399, 0, false);
        bearing->SetIntValue(0);
    }
    mFollowCompass = 1;
    if (auto* distance = dynamic_cast<tNumberEntryControl*>(mSlots[kDistance].get())) {
        distance->SetRange(0, 9999, 2, false);
        distance->SetIntValue(0);
    }
    if (tControl* name = mSlots[kReferenceName].get())
        name->SetText(UiText(kReferenceNames[_Unit(mUnits, 4, 2)], mLanguage));
    if (tControl* unit = mSlots[kDistanceUnit].get())
        unit->SetText(UiText(kDistanceNames[_Unit(mUnits, 0, 3)], mLanguage));
    for (int16_t slot : {kLatitude, kLongitude})
        if (tControl* label = mSlots[slot].get()) label->SetFont(kPositionFont);

    // Read after the entries are set up, because SetReference computes a projection from them at
    // once. Without a position the reference stays unset, and the final UpdateProjection shows the
    // placeholder.
    const tMarkingPosition position = MarkingLinks().ReadPosition();
    if (position.HavePosition()) SetReference(tMercatorPoint(position.Y(), position.X()));
    UpdateProjection();
}

void tProjectWaypointPage::_SetLabels(const tString& first, const tString& second) {
    if (tControl* label = mSlots[kLatitude].get()) label->SetText(first);
    if (tControl* label = mSlots[kLongitude].get()) label->SetText(second);
}

// Labels and projection are renewed together, so the shown reference is the one that mProjected
// was computed from.
void tProjectWaypointPage::SetReference(const tMercatorPoint& reference) {
    mReference = reference;
    mReferenceSet = 1;
    tString first, second;
    mFormat.FormatPositionTwoLines(tPosition(reference), &first, &second);
    _SetLabels(first, second);
    UpdateProjection();
}

tMercatorPoint tProjectWaypointPage::Project(const tMercatorPoint& reference, double distanceNm,
                                             int32_t bearingDegrees, bool magnetic,
                                             int32_t utcSeconds) {
    const tPosition start(reference);
    // The angle is in radians from here on: 399 degrees becomes 39, about 0.681.
    double bearing = _Degrees(bearingDegrees) * kRadiansPerDegree;
    if (magnetic) {
        tMagneticModel model;
        // The model needs both the date and the place before it converts, as declination varies
        // with each.
        model.SetTime(utcSeconds);
        model.SetPosition(start);
        bearing = model.MagneticToTrue(bearing);
    }
    // Works on a copy, since Project moves the position it is called on.
    tPosition end = start;
    end.Project(distanceNm, bearing);
    return tMercatorPoint(end);
}

// Leaves its result in mProjected, which the Project button stores without computing it again.
// Without a reference only the labels change, and OnButtonPressed refuses to store.
void tProjectWaypointPage::UpdateProjection() {
    if (!mReferenceSet) {
        tString first, second;
        mFormat.FormatPlaceholderTwoLines(&first, &second);
        _SetLabels(first, second);
        return;
    }
    const auto* distance = dynamic_cast<const tNumberEntryControl*>(mSlots[kDistance].get());
    const auto* bearing = dynamic_cast<const tNumberEntryControl*>(mSlots[kBearing].get());
    // The factors are units per nautical mile, so the entry is divided: 10 km / 1.852 is about 5.4
    // nm. A missing entry counts as distance 0, which projects onto the reference itself.
    const double distanceNm =
        (distance ? distance->GetFloatValue() : 0.0) / kDistanceFactors[_Unit(mUnits, 0, 3)];
    const int32_t degrees = bearing ? bearing->GetIntValue() : 0;
    // Index 1 is the "mag" entry of kReferenceNames, and the same _Unit call picks the label, so
    // label and calculation agree. A value out of range means true.
    const bool magnetic = _Unit(mUnits, 4, 2) == 1;
    int32_t utcSeconds = 0;
    if (magnetic) {
        // The time matters only for the declination, so it is read just for magnetic bearings, and
        // the monitor's lock is released before the projection runs.
        tMutexLock lock(NavigationMonitor().Mutex());
        utcSeconds = NavigationMonitor().mUtcTime.ToSeconds();
    }
    mProjected = Project(mReference, distanceNm, degrees, magnetic, utcSeconds);
}

void tProjectWaypointPage::Paint() {
    tWindow::Paint();
    if (!ProductFlags().hasSensors || !mFollowCompass) return;
    // Works on one copy, so the flag tested and the heading used come from the same call.
    const tSensorCalibration sensors = EventGenerator().SensorCalibration();
    if (!sensors.compassOn) return;
    if (auto* bearing = dynamic_cast<tNumberEntryControl*>(mSlots[kBearing].get()))
        bearing->SetIntValue(_Degrees(sensors.compassHeading));
}

void tProjectWaypointPage::OnControlChanged(int16_t slot) {
    if (slot == kDistance) {
        UpdateProjection();
    } else if (slot == kBearing) {
        // An edit ends the following of the compass until InitControls runs again; changing the
        // distance does not.
        mFollowCompass = 0;
        UpdateProjection();
    }
}

// A requester that is not this kind of page is ignored. The chosen point's name is not used, only
// its position.
void tProjectWaypointPage::OnReferenceChosen(tRefPtr<tWindow> requester, tMercatorPoint position,
                                             tString) {
    auto* page = dynamic_cast<tProjectWaypointPage*>(requester.Get());
    if (page) {
        tWindowLock lock(page->Mutex());
        page->SetReference(position);
    }
    // Released after the lock's block has ended: this may be the last reference, and the lock was
    // taken through the page.
    requester = nullptr;
}

void tProjectWaypointPage::OnButtonPressed(int16_t slot) {
    const tRefPtr<tWindow> self(this);
    if (slot == kSetReference) {
        // The page travels inside the request as the requester and stays open, so that
        // OnReferenceChosen can find it again.
        const tPointRequest request(UiText(kSetReferenceLabel, mLanguage),
                                    UiText(kSetReferenceHelp, mLanguage), self, nullptr,
                                    &OnReferenceChosen);
        MakeRef<tSelectPointPage>(self, request, 0);
        return;
    }
    if (slot != kProject) return;
    // Tested before Close, so the page stays open behind the message and a reference can still be
    // chosen.
    if (!mReferenceSet) {
        ShowMessageBox(self, UiText(kMarkingErrorTitle, mLanguage), UiText(kNoReference, mLanguage),
                       kErrorIcon, 0, 1, 0, tString());
        return;
    }
    Close();
    uint16_t created = 0;
    tWaypoint waypoint;
    // The new waypoint gets altitude 0, as a projection yields only a position.
    const int32_t result =
        CreateNewWaypoint(&mOwner, mLanguage, mProjected, 0, &created, &waypoint);
    if (result != 0) return ShowWaypointStoreError(*this, result);
    MakeRef<tWaypointInfoPage>(self, tWaypointInfoPage::kStoredWaypoint, created, tCountedHandle(),
                               0, mRequest, 0);
}
