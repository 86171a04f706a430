// "Communication Port": the external port's baud rate and the data it carries (record 20).
// Every change is stored at once, so the port reopens with it; the record is committed when
// the page closes. Opens the Configure NMEA page and (while shown) the Configure DGPS page.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "gps/serial/SerialPortSettings.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tComPortPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2001};
    enum tSlot : int16_t {
        kBaudRate = 0,
        kNmeaInput = 1,
        kNmeaGpsInput = 2,
        kNmeaOutput = 3,
        kConfigureNmea = 4,
        kTqrProtocol = 5,
        kMagnavoxDgps = 6,
        kStarlinkDgps = 7,
        kConfigureDgps = 8,
        kTitle = 9,
    };
    static constexpr int16_t kSlotCount = 10;

    explicit tComPortPage(const tWindowArgs& args);
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void CreateControls() override;
    void InitControls() override;
    void OnControlChanged(int16_t slot) override;
    void OnButtonPressed(int16_t slot) override;
    void Close() override;

    const tSerialPortSettings& Settings() const { return mSettings; }

private:
    bool _Checked(int16_t slot) const;
    void _Check(int16_t slot, bool checked);
    bool _Shown(int16_t slot) const;

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tSerialPortSettings mSettings;
};
