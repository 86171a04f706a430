/*
 * Turns calls from any task into messages for the GroupManager task, and keeps two user settings
 * in the settings store. Each command method wraps its arguments in a message and hands it to one
 * private posting routine, so the caller gets no result and must not assume the screen has changed
 * on return. The settings getters bypass the mailbox and read the store directly, repairing a
 * record that is missing or too short. The setters do both: they write the record first and then
 * post the new value.
 */
#include "windows/groups/GroupManagerClient.h"

#include "base/settings/SettingsStore.h"
#include "base/streams/ByteStream.h"
#include "graphics/controls/WindowLayoutRecord.h"
#include "kernel/messages/Mailbox.h"

namespace {

// Allocates a message of class T and returns it as a pointer to the base class, so that a single
// _Post serves every payload class.
template <class T, class... Args>
tRefPtr<tMessage> _Make(Args&&... args) {
    return tRefPtr<tMessage>(MemNew<T>(std::forward<Args>(args)...));
}

}  // namespace

tGroupManagerClient::tGroupManagerClient(const tMailboxAddress& owner)
    : tServerProxy(kGroupManagerId), mOwner(owner) {}

void tGroupManagerClient::_Post(tRefPtr<tMessage> message) {
    // The post's result is not examined: a command that cannot be queued is lost.
    tMailbox::Post(&mServerMailbox, &message, kPostTimeout);
}

void tGroupManagerClient::PostRestartInterface() {
    _Post(_Make<tGroupManagerMessage>(kGmRestartInterface));
}

void tGroupManagerClient::PostSelectGroup(int32_t mode, int32_t group) {
    _Post(_Make<tGmSelectGroupMessage>(mode, group));
}

// Opening and closing share one payload class; the command number passed here is all that tells
// them apart.
void tGroupManagerClient::PostOpenWindow(const tWindowKey& key) {
    _Post(_Make<tGmWindowKeyMessage>(kGmOpenWindow, key));
}

// The message takes its own copy of the registration, so the caller's object need not outlive this
// call.
void tGroupManagerClient::PostPushWindow(const tWindowKey& key,
                                         const tWindowRegistration& registration,
                                         uint8_t fullScreen) {
    _Post(_Make<tGmPushWindowMessage>(key, registration, fullScreen));
}

void tGroupManagerClient::PostCloseWindow(const tWindowKey& key) {
    _Post(_Make<tGmWindowKeyMessage>(kGmCloseWindow, key));
}

void tGroupManagerClient::PostCloseAllWindows() {
    _Post(_Make<tGroupManagerMessage>(kGmCloseAllWindows));
}

void tGroupManagerClient::PostSetKeyInput(int32_t category, int32_t windowId, uint8_t on) {
    _Post(_Make<tGmSetKeyInputMessage>(category, windowId, on));
}

void tGroupManagerClient::PostSetKeyInputAll(uint8_t on) {
    _Post(_Make<tGmFlagMessage>(kGmSetKeyInputAll, on));
}

void tGroupManagerClient::PostBeginActiveWindowChoice() {
    _Post(_Make<tGroupManagerMessage>(kGmBeginActiveWindowChoice));
}

void tGroupManagerClient::PostBeginWindowChoice(int16_t x, int16_t y) {
    _Post(_Make<tGmWindowChoiceMessage>(x, y));
}

// The level travels in the same one-integer message as key events and the language index, so its
// meaning depends on the command number.
void tGroupManagerClient::PostRequestRedraw(int32_t level) {
    _Post(_Make<tGmValueMessage>(kGmRequestRedraw, level));
}

void tGroupManagerClient::PostSetSoundParameters(const tGroupManagerSoundParameters& parameters) {
    _Post(_Make<tGmSoundParametersMessage>(parameters));
}

void tGroupManagerClient::PostBeep() { _Post(_Make<tGroupManagerMessage>(kGmBeep)); }

void tGroupManagerClient::PostRefreshDisplay() {
    _Post(_Make<tGroupManagerMessage>(kGmRefreshDisplay));
}

void tGroupManagerClient::PostSetKeyRepeat(const tWindowKey& key, int32_t keyCode, uint8_t on,
                                           int32_t periodMs) {
    _Post(_Make<tGmSetKeyRepeatMessage>(key, keyCode, on, periodMs));
}

void tGroupManagerClient::PostSetAcceptHeldKeys(const tWindowKey& key, uint8_t on) {
    _Post(_Make<tGmSetAcceptHeldKeysMessage>(key, on));
}

void tGroupManagerClient::PostKeyEvent(int32_t event) {
    _Post(_Make<tGmValueMessage>(kGmKeyEvent, event));
}

void tGroupManagerClient::PostPowerOff() { _Post(_Make<tGroupManagerMessage>(kGmPowerOff)); }

void tGroupManagerClient::PostKeyClick() { _Post(_Make<tGroupManagerMessage>(kGmKeyClick)); }

void tGroupManagerClient::PostNextActiveWindow() {
    _Post(_Make<tGroupManagerMessage>(kGmNextActiveWindow));
}

void tGroupManagerClient::PostInvalidateWindow(const tWindowIdentity& identity, int32_t level) {
    _Post(_Make<tGmInvalidateWindowMessage>(identity, level));
}

void tGroupManagerClient::PostReopenGroup() { _Post(_Make<tGroupManagerMessage>(kGmReopenGroup)); }

// The result is 0 unless a complete record holds an index in range. With indexes 0 to 10, a stored
// 7 gives 7, while a stored 11 gives 0 and stays in the record.
void tGroupManagerClient::GetLanguage(int32_t* out) {
    *out = 0;
    tByteStream stream;
    int16_t stored = 0;
    const int32_t result = SettingsStore().ReadSettingsRecord(kLanguageRecord, 0, stream);
    if (result == 0) stream.ReadInt16(&stored);
    // The end-of-data test must follow the read, since it is what reveals a record too short for
    // the value.
    if (result != 0 || stream.EndOfData()) {
        tByteStream defaults;
        defaults.WriteInt16(0);
        SettingsStore().WriteSettingsRecord(kLanguageRecord, 0, defaults);
        return;
    }
    // Every text array has kLanguageCount variants; any other stored index would read past one.
    if (stored >= 0 && stored < kLanguageCount) *out = stored;
}

// The index is not checked here; GetLanguage applies the range check when it reads the record
// back.
void tGroupManagerClient::SetLanguage(int32_t index) {
    tByteStream stream;
    stream.WriteInt16(static_cast<int16_t>(index));
    SettingsStore().WriteSettingsRecord(kLanguageRecord, 0, stream);
    _Post(_Make<tGmValueMessage>(kGmSetLanguage, index));
}

// Works like GetLanguage but without a range check: any complete stored byte is passed on
// unchanged, so callers should test for nonzero rather than for 1.
void tGroupManagerClient::GetPopupHelp(uint8_t* out) {
    *out = 1;
    tByteStream stream;
    uint8_t stored = 1;
    const int32_t result = SettingsStore().ReadSettingsRecord(kPopupHelpRecord, 0, stream);
    if (result == 0) stream.ReadUInt8(&stored);
    if (result != 0 || stream.EndOfData()) {
        // Writing the default back lets the next call find a complete record. No command is posted
        // for it.
        tByteStream defaults;
        defaults.WriteUInt8(1);
        SettingsStore().WriteSettingsRecord(kPopupHelpRecord, 0, defaults);
        return;
    }
    *out = stored;
}

void tGroupManagerClient::SetPopupHelp(uint8_t on) {
    tByteStream stream;
    stream.WriteUInt8(on);
    SettingsStore().WriteSettingsRecord(kPopupHelpRecord, 0, stream);
    _Post(_Make<tGmFlagMessage>(kGmSetPopupHelp, on));
}
