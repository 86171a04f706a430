// EXIT on the alarm popup's category dismisses the front alarm of Alarms. The default does
// nothing.
#pragma once

#include "kernel/messages/MailboxAddress.h"

class tWindowAlarmLink {
public:
    virtual ~tWindowAlarmLink() = default;
    virtual void DismissFrontAlarm(const tMailboxAddress& /*owner*/) {}
};

tWindowAlarmLink& WindowAlarmLink();
// Null restores the default. The object must outlive its registration.
void RegisterWindowAlarmLink(tWindowAlarmLink* link);
