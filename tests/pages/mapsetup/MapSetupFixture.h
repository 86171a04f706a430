// The map set-up and customisation pages on the real window base with the fake GroupManager
// mailbox and the real record store; the map window, product, Database requests and broadcasts
// go to a recording stand-in of the pages' links.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/settings/MapSettingsRecords.h"
#include "pages/mapsetup/MapSetupLinks.h"
#include "pages/settings/SettingsPageFixture.h"
#include "plotter/fields/DataBoxSet.h"
#include "plotter/view/CompassSettings.h"
#include "plotter/view/MapViewState.h"
#include "plotter/view/MapWindowSettings.h"
#include "windows/registry/WindowManagerClient.h"

namespace mapsetuptest {

// Gives the map set-up tests a shared base that keeps the pages away from the real map window and
// Database. The fixture installs a recording object as the pages' links; a test sets its answers
// beforehand and reads its counters and lists afterwards. Setting records are cleared at both ends
// of a test, so pages start from defaults unless the test stores something. Text is compared as
// markup, with a null result read as an empty string.
inline std::string Text(const tString& text) {
    tRefPtr<char> markup;
    text.ToMarkupText(&markup);
    return markup ? markup.Get() : "";
}

// Questions are answered from public fields, read again on each call, so a test can change an
// answer between two openings. Requests are merely counted or listed and have no effect.
class tRecordingSetupLinks : public tMapSetupLinks {
public:
    int16_t CurrentMapWindow() override { return mapWindow; }
    bool CompassMode() override { return compassMode; }
    int32_t ProductKind() override { return productKind; }
    bool HasCompass() override { return hasCompass; }
    uint8_t DateKnown() override { return 1; }
    void RescanMaps() override { ++rescans; }
    void CategoriesChanged() override { ++categoryChanges; }
    void PostEvent(int32_t event) override { events.push_back(event); }
    void OpenFindBy(const tRefPtr<tWindow>&, const tString& category, const tString& subcategory,
                    bool hasSubcategory, const tPointRequest&) override {
        // A whole category is recorded as "Food" and a subcategory as "Food/Pizza". The parent
        // window and the point request are not kept.
        findBy.push_back(Text(category) + (hasSubcategory ? "/" + Text(subcategory) : ""));
    }

    // These defaults describe a unit with a compass, in map mode, on window 0; a test sets just
    // what it needs to differ.
    int16_t mapWindow = 0;
    bool compassMode = false;
    int32_t productKind = 0;
    bool hasCompass = true;
    int32_t rescans = 0;
    int32_t categoryChanges = 0;
    std::vector<int32_t> events;
    std::vector<std::string> findBy;
};

class tMapSetupTest : public settingstest::tSettingsPageTest {
protected:
    void SetUp() override {
        settingstest::tSettingsPageTest::SetUp();
        ClearRecords();
        // Pages reach mSetup through this pointer, so it must be installed before a test opens
        // one.
        SetMapSetupLinks(&mSetup);
    }
    void TearDown() override {
        // mSetup is a member and dies with the fixture, so the pointer is withdrawn first. The
        // page is then detached before the base teardown runs.
        SetMapSetupLinks(nullptr);
        if (mPage) mPage->Detach();
        ClearRecords();
        settingstest::tSettingsPageTest::TearDown();
    }
    void ClearRecords() {
        // Just these records are removed. A test that saves a record of another kind has to add
        // its id here or delete it itself.
        for (int32_t id : {kMapsLinkedRecord, kMapViewStateRecord, kMapWindowSettingsRecord,
                           kMapObjectOptionsRecord, kMapDataChoiceRecord, kCompassSettingsRecord,
                           kDataBoxSetRecord, kInterfaceModesRecord, int32_t{27}})
            mStore.DeleteSettingsRecord(id);
    }

    tRecordingSetupLinks mSetup;
};

}  // namespace mapsetuptest
