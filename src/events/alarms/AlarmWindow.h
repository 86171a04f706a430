// The alarm popup {2, 0}: the front alarm's text beside the warning sign, sized to the text
// and centred on the screen. GroupManager keeps it above every other window; EXIT clears the
// alarm it shows, and the list's next alarm then opens a new one or the popup closes.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "windows/registry/WindowFactory.h"

class tAlarmWindow : public tWindow {
public:
    explicit tAlarmWindow(const tWindowArgs& args);

    void InitControls() override;
    void Paint() override;
    void OnEnterKey(bool pressed) override;
    void OnExitKey(bool pressed) override;

    static tRefPtr<tWindow> Make(const tWindowArgs& args);

    // What the popup shows (tests).
    const tString& Text() const { return mText; }
    int32_t AlarmId() const { return mAlarmId; }
    bool WideLayout() const { return mWide != 0; }
    int32_t Font() const { return mFont; }

private:
    void _Place(int16_t width, int16_t height);

    tString mText;
    int32_t mAlarmId = -1;
    int32_t mFont = 11;
    uint8_t mWide = 0;
};

// Registers the popup's constructor with the window factory for {2, 0}, and the EXIT link
// through which the window base dismisses the front alarm.
void RegisterAlarmWindow();
