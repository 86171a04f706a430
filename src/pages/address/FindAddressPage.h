// The Find Address page: a house number, a street and optionally a city, the street and the
// city picked from the map indexes on the Find By Name page. "Find Address" sends the address
// search through the query broker and shows "Working..." until its answer (event 32), which
// opens the Addresses page. The query is kept in settings record 78.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "events/requests/SearchName.h"
#include "events/requests/StreetName.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tStream;
class tNumberEntryControl;
class tTextEntryControl;

// Settings record 78.
struct tFindAddressSettings {
    int32_t houseNumber = 0;
    bool streetChosen = false;
    tStreetName street;
    bool anyCity = true;
    tSearchName city;

    void WriteTo(tStream& stream) const;
    void ReadFrom(tStream& stream);
};

class tFindAddressPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2048};
    enum tSlot : int16_t { kAddress = 0, kStreet = 1, kCity = 2, kFind = 3, kTitle = 4 };
    static constexpr int16_t kSlotCount = 5;
    static constexpr int32_t kSettingsRecord = 78;
    static constexpr int32_t kAddressEvent = 32;
    static constexpr int32_t kMaxHouseNumber = 999999;

    explicit tFindAddressPage(const tWindowArgs& args);
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    // The Find By Name page's answers; each takes the page's mutex.
    static void OnStreetChosen(const tRefPtr<tWindow>& page, tStreetName street);
    static void OnCityChosen(const tRefPtr<tWindow>& page, tSearchName city);

    void Close() override;
    void OnMessageBoxAnswer(int16_t answer) override;
    void OnEnterKey(bool pressed) override;
    void OnWaypointKey(bool pressed) override;
    void OnControlChanged(int16_t slot) override;
    void OnButtonPressed(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;
    void OnClose() override;
    void OnEvent(int32_t event) override;

    const tFindAddressSettings& Query() const { return mQuery; }

private:
    tNumberEntryControl* _AddressField() const;
    tTextEntryControl* _Field(int16_t slot) const;
    void _WriteStreetField();
    void _WriteCityField();
    void _SaveQuery();
    void _FindAddress();

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tFindAddressSettings mQuery;
};
