// The Find Exit page ("Highway Exits"): the exits of one highway around the exit nearest to the
// unit (or to the map cursor), in the direction of travel. The highway is found at opening and
// can be changed through the highway chooser; the exit the user picks is described through
// the query broker (slot 2, event 15) and shown on the highway exit page, which hands it to
// the page's point request when there is a requester.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/geo/MercatorPoint.h"
#include "events/requests/StreetName.h"
#include "kernel/memory/RefPtr.h"
#include "search/records/ResultLists.h"
#include "windows/base/Window.h"
#include "windows/registry/PointRequest.h"
#include "windows/registry/WindowFactory.h"

class tColumnList;

class tFindExitPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2052};
    enum tSlot : int16_t { kHighway = 0, kExits = 1, kTitle = 2 };
    static constexpr int16_t kSlotCount = 3;
    // The broker's exit slot of this page and the event of its answers.
    static constexpr int32_t kBrokerSlot = 2;
    static constexpr int32_t kExitEvent = 15;
    static constexpr int32_t kRowsAround = 10;

    // The factory's constructor: a default request.
    explicit tFindExitPage(const tWindowArgs& args);
    // A child of the Select Point page's parent, with the requester's request.
    tFindExitPage(const tRefPtr<tWindow>& parent, const tPointRequest& request);
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    // The highway chooser's answer: takes the page's mutex and makes the highway current.
    static void OnHighwayChosen(const tRefPtr<tWindow>& page, tStreetName highway);

    void OnDownKey(bool pressed) override;
    void OnEnterKey(bool pressed) override;
    void OnExitKey(bool pressed) override;
    void OnWaypointKey(bool pressed) override;
    void OnFieldEnter(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;
    void OnEvent(int32_t event) override;

    // Shows the highway and lists its exits around the nearest; closes the page when either
    // lookup fails.
    void MakeHighwayCurrent(const tStreetName& highway);
    // Asks the broker for the information on the selected exit.
    void ChooseExit();

    tColumnList* List() const;
    const tHighwayResultList& Exits() const { return mExits; }
    const tStreetName& Highway() const { return mHighway; }
    bool Reversed() const { return mReversed; }
    bool FromCursor() const { return mFromCursor; }
    int16_t RequestSequence() const { return mRequestSequence; }

private:
    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tPointRequest mRequest;
    tMercatorPoint mSearchPosition;
    bool mFromCursor = false;
    double mHeading = 0.0;
    tHighwayResultList mExits;
    bool mReversed = false;
    int32_t mChosenRow = 0;
    int16_t mRequestSequence = 0;
    tStreetName mHighway;
    bool mHighwayChosen = false;
};
