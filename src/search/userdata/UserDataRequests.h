// The DataSearch works of the user-data requests: save to and load from a card file (61 and
// 62, and 14 and 19 with "Data.usr"), send the store as a PC-link block (16) and merge a
// received block (15). Each posts its progress and then one final reply: 13 after a save or
// send, 18 after a load.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "events/requests/DataSearchLinks.h"
#include "kernel/messages/MailboxAddress.h"

// 0 written; 1 the file was not created, or a write failed and the new file is deleted again.
void SaveUserData(uint16_t sections, uint16_t device, const tString& fileName, int32_t fileTime,
                  const tMailboxAddress& replyTo);
// 0 merged; 1 no such file on the device; 2 damaged (store unchanged); 3 the store refused.
void LoadUserData(uint16_t sections, uint16_t device, const tString& fileName,
                  const tMailboxAddress& replyTo);
// 0 sent; 1 the store does not fit a block (nothing is sent).
void SendUserDataBlock(tByteBlock block, const tMailboxAddress& replyTo);
// The load's result; whatever it is, the unit is then put back into its normal interface.
void LoadUserDataBlock(tByteBlock block, const tMailboxAddress& replyTo);
