// The "Software Info" box of menu item 1: the unit name, the software version and where the
// unit's map and points-of-interest data come from, shown over the menu.
#pragma once

#include "base/text/String.h"
#include "kernel/messages/MailboxAddress.h"

class tWindow;

// The box's text in the language (the version word is translated; the rest is not).
tString SoftwareInfoText(const tMailboxAddress& owner, int32_t language);
void ShowSoftwareInfo(const tMailboxAddress& owner, tWindow& parent);
