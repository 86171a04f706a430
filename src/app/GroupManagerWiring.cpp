#include "app/GroupManagerWiring.h"

#include "events/AlarmsClient.h"
#include "events/AudioClient.h"
#include "events/EventsLinks.h"
#include "storage/DataStorageClient.h"
#include "windows/GroupManager.h"
#include "windows/GroupManagerClient.h"
#include "windows/GroupManagerSystemServices.h"
#include "windows/GroupManagerTask.h"

namespace {

// Plays without waiting for a running sound to end (play mode 0 stops it).
constexpr int32_t kPlayNow = 0;
constexpr tWindowKey kAlarmWindow{2, 0};

class tAppGroupManagerServices : public tGroupManagerSystemServices {
public:
    using tGroupManagerSystemServices::tGroupManagerSystemServices;

    void PlayTones(const tGroupManagerTone* tones, int32_t count) override {
        tRefPtr<tToneSequence> sequence = MakeRef<tToneSequence>();
        if (!sequence) return;
        for (int32_t i = 0; i < count; ++i)
            sequence->AppendStep(tToneStep::Tone(static_cast<int16_t>(tones[i].hz),
                                                 static_cast<int16_t>(tones[i].ms)));
        int32_t handle = -1;
        tAudioClient().PlaySequence(sequence, kPlayNow, &handle);
    }
    tGroupManagerSoundParameters LoadSoundSettings() override {
        tAudioSettings settings;
        tAudioClient().GetAudioSettings(&settings);
        return {settings.keySounds, settings.alarmSounds, settings.soundStyle, settings.volume};
    }
    void ReevaluateAlarms() override { tAlarmsClient().Reevaluate(); }

    // Until the window manager builds the default groups: a store without any group shows one
    // full-screen placeholder window, and the interface restarts as soon as it can.
    void ReportServersToWindowManager() override { PostRestartInterface(); }
    int32_t GetGroupItemCount(int32_t mode, int32_t group, uint16_t* count) override {
        if (!_NoGroups()) return tGroupManagerSystemServices::GetGroupItemCount(mode, group, count);
        *count = 1;
        return 0;
    }
    int32_t ReadGroupItem(int32_t mode, int32_t group, int16_t item, tWindowKey* key,
                          tScreenPoint* position, tScreenSize* size) override {
        if (!_NoGroups())
            return tGroupManagerSystemServices::ReadGroupItem(mode, group, item, key, position,
                                                              size);
        if (item != 0) return 1;
        *key = {0, 0};
        *position = {0, 0};
        *size = {kLcdWidth, kLcdHeight};
        return 0;
    }

private:
    static bool _NoGroups() {
        uint16_t count = 0;
        return tDataStorageClient().GetGroupOrderCount(&count) != 0 || count == 0;
    }
};

class tAppEventsLinks : public tEventsLinks {
public:
    bool InterfaceStarted() override { return GroupManager().InterfaceStarted(); }
    int32_t GetLanguage() override {
        int32_t language = 0;
        tGroupManagerClient().GetLanguage(&language);
        return language;
    }
    void OpenAlarmWindow() override { tGroupManagerClient().PostOpenWindow(kAlarmWindow); }
    void CloseAlarmWindow() override { tGroupManagerClient().PostCloseWindow(kAlarmWindow); }
    void SetSoundParameters(const tAudioSettings& s) override {
        tGroupManagerClient().PostSetSoundParameters(
            {s.keySounds, s.alarmSounds, s.soundStyle, s.volume});
    }
};

}  // namespace

void InstallGroupManagerWiring() {
    static tAppGroupManagerServices services(GroupManager());
    static tAppEventsLinks links;
    SetGroupManagerServices(&services);
    RegisterEventsLinks(&links);
}
