// The Find Intersection page ("Find Streets"): a first street, a second street and optionally
// a city, picked from the map indexes on the Find By Name page. "Find First Street" lists the
// places of the first street (event 25, the Streets Found page), "Find Intersection" the
// crossings of the two (event 24, the Intersections page); "Working..." stays up until the
// answer. The query is kept in settings record 69.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "events/requests/SearchName.h"
#include "events/requests/StreetName.h"
#include "events/requests/StreetQuery.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tStream;
class tTextEntryControl;

// Settings record 69. The postal-code members keep their defaults and go with every search.
struct tFindIntersectionSettings {
    bool firstChosen = false;
    tStreetName first;
    bool secondChosen = false;
    tStreetName second;
    tStreetQuery filter{true, tSearchName(), true, tString("00000")};

    void WriteTo(tStream& stream) const;
    void ReadFrom(tStream& stream);
};

class tFindIntersectionPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2041};
    enum tSlot : int16_t {
        kFirstStreet = 0,
        kSecondStreet = 1,
        kCity = 2,
        kFindFirst = 3,
        kFindIntersection = 4,
        kTitle = 5
    };
    static constexpr int16_t kSlotCount = 6;
    static constexpr int32_t kSettingsRecord = 69;
    static constexpr int32_t kIntersectionsEvent = 24;
    static constexpr int32_t kStreetsEvent = 25;

    explicit tFindIntersectionPage(const tWindowArgs& args);
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    // The Find By Name page's answers; each takes the page's mutex.
    static void OnFirstStreetChosen(const tRefPtr<tWindow>& page, tStreetName street);
    static void OnSecondStreetChosen(const tRefPtr<tWindow>& page, tStreetName street);
    static void OnCityChosen(const tRefPtr<tWindow>& page, tSearchName city);

    void Close() override;
    void OnMessageBoxAnswer(int16_t answer) override;
    void OnEnterKey(bool pressed) override;
    void OnWaypointKey(bool pressed) override;
    void OnControlChanged(int16_t slot) override;
    void OnButtonPressed(int16_t slot) override;
    void OnFieldEnter(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;
    void OnClose() override;
    void OnEvent(int32_t event) override;

    const tFindIntersectionSettings& Query() const { return mQuery; }

private:
    using tAnswerHandler = void (tFindIntersectionPage::*)(int16_t answer);

    tTextEntryControl* _Field(int16_t slot) const;
    void _WriteFields();
    void _SaveQuery();
    void _OpenStreetChooser(bool first);
    void _OnCityAnswer(int16_t answer);
    void _FindFirstStreet();
    void _FindIntersection();
    void _OnStreetsResult();
    void _OnIntersectionsResult();

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tFindIntersectionSettings mQuery;
    tAnswerHandler mAnswerHandler = nullptr;
};
