// The highway exit page: one exit's description, mile and services, with two actions: the
// requester's ("Go To" without one) and "Find On Map". UP and DOWN walk through the three
// controls as one column. Opened by the Find Exit page and, for a picked exit on the map, by
// "Selected Item" and the map page through the page registry's highwayExit maker.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/text/String.h"
#include "events/requests/ExitKey.h"
#include "events/requests/StreetName.h"
#include "kernel/memory/Object.h"
#include "kernel/memory/RefPtr.h"
#include "search/records/SearchResults.h"
#include "windows/base/Window.h"
#include "windows/registry/PointRequest.h"

class tHighwayExitPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2053};
    enum tSlot : int16_t { kActions = 0, kServices = 1, kTitle = 2, kText = 3 };
    static constexpr int16_t kSlotCount = 4;
    enum tChoice : int16_t { kFirstChoice = 0, kFindOnMap = 1 };
    static constexpr int32_t kExitSymbol = 10042;
    static constexpr int32_t kMapWindow = 0;

    // With the default request and without closing the parent.
    tHighwayExitPage(const tRefPtr<tWindow>& parent, const tExitKey& exit,
                     const tObjectInfoResult& information, const tStreetName& highway);
    tHighwayExitPage(const tRefPtr<tWindow>& parent, const tExitKey& exit,
                     const tObjectInfoResult& information, const tStreetName& highway,
                     const tPointRequest& request, uint8_t closeParent);
    // The page registry's maker: the kept replies 59 (the highway) and 58 (the exit) of a map
    // window; nothing opens without the exit.
    static void Make(const tRefPtr<tWindow>& parent, const tRefPtr<tObject>& details,
                     const tRefPtr<tObject>& exitList);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnExitKey(bool pressed) override;
    void OnFieldEnter(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;

    // The actions of the selector's choices and of the services list.
    void RunFirstAction();
    void FindOnMap();
    void OpenService();

    const tString& HighwayText() const { return mHighwayText; }
    const tString& ExitText() const { return mExitText; }
    // The highway as the title shows it: "I-" or "SH " in place of the road kind's name.
    static tString ShortHighwayText(const tString& formatted);

private:
    // EXIT, the arrow key and ENTER through the base handling: the focused control leaves its
    // mode and the next one enters its own.
    void _Walk(bool down);
    bool _TakesFocus(int16_t slot) const;

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tPointRequest mRequest;
    uint8_t mCloseParent = 0;
    tStreetName mHighway;
    tExitKey mExit;
    tObjectInfoResult mInformation;
    tString mHighwayText;
    tString mExitText;
};
