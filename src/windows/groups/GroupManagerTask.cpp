/*
 * Runs GroupManager as a task that turns mailbox messages into calls on the manager object.
 * Start-up chooses the services, sets the manager's address, looks up the servers it works with
 * and registers GroupManager; after that the loop handles messages and calls IdleStep whenever the
 * mailbox is empty. Messages are sorted first by family, then by id; commands act at once, while
 * key presses, releases and timers are passed to the manager's queue. Replacement services must be
 * installed before the task starts, because the pointer is read once.
 */
#include "windows/groups/GroupManagerTask.h"

#include "base/servers/KeyMessages.h"
#include "base/servers/KeyServerClient.h"
#include "base/time/TimerMessage.h"
#include "kernel/messages/MailboxEndpoint.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/servers/ServerLocatedMessage.h"
#include "kernel/servers/ServerRegistry.h"
#include "storage/flash/FlashClient.h"
#include "storage/flash/StorageNotices.h"
#include "windows/groups/GroupManager.h"
#include "windows/groups/GroupManagerMessages.h"
#include "windows/groups/GroupManagerSystemServices.h"

namespace {

// Looked up once at start-up; the notices that a server has been located are handled in
// _ServerLocated.
constexpr int32_t kLookups[] = {kKeyServerId,  kDataStorageId,    kMenuServerId,
                                kModeServerId, kEventGeneratorId, kFlashId};
constexpr int16_t kPeriodicTickId = 1;
constexpr uint16_t kSubscriberKey = 0;

// Null selects the system services. The pointer is borrowed, so the object behind it must live as
// long as the task uses it.
tGroupManagerServices* gServices = nullptr;

// The cast is unchecked: family and id must already have identified the message as a T, otherwise
// the fields read belong to another type.
template <class T>
const T& _As(const tMessage& message) {
    return static_cast<const T&>(message);
}

// Handles the messages of GroupManager's own family, unpacking the fields and passing them on; an
// id without a case is ignored.
void _Command(tGroupManager& manager, const tMessage& message) {
    switch (message.mId) {
        case kGmRestartInterface:
            manager.PostedRestartInterface();
            break;
        case kGmSelectGroup: {
            const auto& m = _As<tGmSelectGroupMessage>(message);
            manager.SelectGroup(m.mMode, m.mGroup);
            break;
        }
        case kGmOpenWindow:
            manager.OpenWindow(_As<tGmWindowKeyMessage>(message).mKey);
            break;
        case kGmPushWindow: {
            const auto& m = _As<tGmPushWindowMessage>(message);
            manager.PushWindow(m.mKey, m.mRegistration, m.mFullScreen);
            break;
        }
        case kGmCloseWindow:
            manager.CloseWindow(_As<tGmWindowKeyMessage>(message).mKey);
            break;
        case kGmCloseAllWindows:
            manager.CloseAllPopups();
            break;
        case kGmSetKeyInput: {
            const auto& m = _As<tGmSetKeyInputMessage>(message);
            // The message carries category and window id separately; together they form the window
            // key the manager expects.
            manager.SetKeyInput({m.mCategory, m.mWindowId}, m.mOn);
            break;
        }
        case kGmSetKeyInputAll:
            manager.SetKeyInputAll(_As<tGmFlagMessage>(message).mOn);
            break;
        case kGmBeginActiveWindowChoice:
            // Window choice, key repeat, held keys and key events belong to the object behind
            // Keys(), so these commands bypass the manager's own methods.
            manager.Keys().BeginActiveWindowChoice();
            break;
        case kGmBeginWindowChoice: {
            const auto& m = _As<tGmWindowChoiceMessage>(message);
            manager.Keys().BeginCustomisedWindowChoice({m.mX, m.mY});
            break;
        }
        case kGmRequestRedraw:
            manager.RequestRedraw(_As<tGmValueMessage>(message).mValue);
            break;
        case kGmSetSoundParameters:
            manager.SetSoundParameters(_As<tGmSoundParametersMessage>(message).mParameters);
            break;
        case kGmBeep:
            manager.Beep();
            break;
        case kGmRefreshDisplay:
            manager.RefreshDisplay();
            break;
        case kGmSetKeyRepeat: {
            const auto& m = _As<tGmSetKeyRepeatMessage>(message);
            manager.Keys().SetKeyRepeat(m.mKey, m.mKeyCode, m.mOn, m.mPeriodMs);
            break;
        }
        case kGmSetAcceptHeldKeys: {
            const auto& m = _As<tGmSetAcceptHeldKeysMessage>(message);
            manager.Keys().SetAcceptHeldKeys(m.mKey, m.mOn);
            break;
        }
        case kGmSetPopupHelp:
            manager.SetPopupHelp(_As<tGmFlagMessage>(message).mOn);
            break;
        case kGmKeyEvent:
            manager.Keys().DeliverKeyEvent(_As<tGmValueMessage>(message).mValue);
            break;
        case kGmPowerOff:
            manager.PowerOff();
            break;
        case kGmSetLanguage:
            manager.ChangeLanguage(_As<tGmValueMessage>(message).mValue);
            break;
        case kGmKeyClick:
            manager.KeyClick();
            break;
        case kGmNextActiveWindow:
            manager.NextActiveWindow();
            break;
        case kGmInvalidateWindow: {
            const auto& m = _As<tGmInvalidateWindowMessage>(message);
            manager.InvalidateWindow(m.mIdentity, m.mLevel);
            break;
        }
        case kGmReopenGroup:
            manager.ReactivateGroup();
            break;
        default:
            break;
    }
}

// The subscriptions the task makes itself; the rest of the hand-shake is the object's.
void _ServerLocated(tGroupManager& manager, const tServerLocatedMessage& located) {
    const tMailboxAddress own = manager.OwnAddress();
    if (located.mServerId == kFlashId) {
        tFlashClient().AddStatusListener(static_cast<int16_t>(kSubscriberKey), own);
    } else if (located.mServerId == kKeyServerId) {
        tKeyServerClient keys;
        // Removing the subscription first means that a second notice for the same server leaves
        // one subscription, not two that would deliver each key twice.
        keys.Unsubscribe(kSubscriberKey, &own);
        keys.Subscribe(kSubscriberKey, &own);
    }
    // Reached for every located server, including those without a subscription here, and after the
    // subscriptions have been requested.
    manager.OnServerLocated(located.mServerId);
}

}  // namespace

void SetGroupManagerServices(tGroupManagerServices* services) { gServices = services; }

// Does not touch the mailbox, so a message can also be handed in directly, without the task
// running. Families and ids not listed are ignored.
void HandleGroupManagerMessage(tGroupManager& manager, tMessage& message) {
    switch (message.mFamily) {
        case kGroupManagerId:
            _Command(manager, message);
            break;
        case kKeyServerId:
            if (message.mId == tKeyPressMessage::kId) {
                // Press and release are both read through tKeyMessage, which holds the key code;
                // the message id alone tells them apart.
                manager.QueueKeyPress(_As<tKeyMessage>(message).mKeyCode);
            } else if (message.mId == tKeyReleaseMessage::kId) {
                manager.QueueKeyRelease(_As<tKeyMessage>(message).mKeyCode);
            }
            break;
        case kComponentServerId:
            if (message.mId == tServerLocatedMessage::kId)
                _ServerLocated(manager, _As<tServerLocatedMessage>(message));
            break;
        case kEventGeneratorId:
            if (message.mId == tTimerMessage::kId) {
                manager.QueueTimer(static_cast<uint16_t>(_As<tTimerMessage>(message).mTimerId));
            } else if (message.mId == kPeriodicTickId) {
                manager.OnPeriodicTick();
            }
            break;
        case kFlashId:
            if (message.mId == tStorageStatusNotice::kId) manager.OnStorageNotice();
            break;
        default:
            break;
    }
}

void GroupManagerTask(int32_t /*argument*/) {
    tGroupManager& manager = GroupManager();
    // Built on the first run even when other services are installed; being static, it outlasts
    // this call, as the manager keeps using it.
    static tGroupManagerSystemServices systemServices(manager);
    manager.SetServices(gServices ? gServices : &systemServices);
    tMailboxEndpoint endpoint;
    // Must precede the loop: the subscriptions, one-shot timers and menu calls all pass this
    // address on.
    manager.SetOwnAddress(endpoint.mAddress);
    for (int32_t id : kLookups) LookupServer(id, &endpoint.mAddress);
    const tServerInfo info{1, 0};
    // From here on other code can find the mailbox through the registry, as
    // GroupManagerRequestRedraw does.
    RegisterServer(kGroupManagerId, kServerPriority, &endpoint.mAddress, &info);
    for (;;) {
        // Sleeps without a time limit, so nothing in the loop runs until a message arrives; timed
        // work therefore depends on timer messages.
        endpoint.mMailbox.Wait(tMailbox::kNoTimeout);
        for (;;) {
            tRefPtr<tMessage> message;
            const bool got = endpoint.mMailbox.Get(&message) == kMailboxOk;
            if (got) {
                // Waiting messages go before idle work: with three queued, all three are handled
                // before the next IdleStep.
                HandleGroupManagerMessage(manager, *message);
                continue;
            }
            // IdleStep is called before the count is read, so a message that arrived during the
            // step is noticed. The task goes back to sleep only when the step returns true and the
            // queue is empty; otherwise it goes round again.
            if (manager.IdleStep() && endpoint.mMailbox.QueuedCount() == 0) break;
        }
    }
}

// Posts the request instead of calling the manager, so the redraw is handled in GroupManager's own
// task. If the message cannot be allocated, the request is dropped silently.
void GroupManagerRequestRedraw(int32_t level) {
    const tMailboxAddress address = ServerRegistry().FirstMailbox(kGroupManagerId);
    tRefPtr<tMessage> message = MakeRef<tGmValueMessage>(kGmRequestRedraw, level);
    if (message) tMailbox::Post(&address, &message, 0);
}
