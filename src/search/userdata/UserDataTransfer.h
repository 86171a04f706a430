// The four transfers of the user data: the card file written from and merged into the store,
// and the PC link's block filled from and merged into it. They run in the DataSearch task as
// parts of the save and load requests and post their progress to the reply address
// (kNoMailbox: none).
#pragma once

#include <cstdint>

#include "events/requests/DataSearchLinks.h"
#include "kernel/messages/MailboxAddress.h"
#include "search/userdata/UserDataStore.h"

class tStream;
class tFileStream;

// Writes the file form; always kUserDataOk (a write stream's failure is its own flag).
int32_t WriteUserDataFile(tUserDataStore store, uint16_t sections, tStream& stream,
                          const tMailboxAddress& replyTo);
// Merges the file form from the open stream: kUserDataOk, kUserDataDamaged (store unchanged)
// or kUserDataRefused.
int32_t ReadUserDataFile(tUserDataStore store, uint16_t sections, tFileStream& stream,
                         const tMailboxAddress& replyTo);
// Gives the block a new buffer of kUserDataBlockBytes holding all four sections, flags 15
// and the length written. kUserDataNotDone (length 0) when the store does not fit the buffer
// or no buffer could be had.
int32_t WriteUserDataBlock(tUserDataStore store, tByteBlock* block, const tMailboxAddress& replyTo);
// Merges the block's selected sections (its flags) from the start of its buffer; results as
// ReadUserDataFile. A length beyond the buffer is damaged data. The block's reference to the
// buffer ends with the call.
int32_t ReadUserDataBlock(tUserDataStore store, tByteBlock block, const tMailboxAddress& replyTo);
// The same over bytes in memory, in either form (tests, fuzzing).
int32_t ReadUserDataBytes(tUserDataStore store, bool blockForm, uint16_t sections,
                          const uint8_t* data, int32_t length, const tMailboxAddress& replyTo);
