// The handler tables of the DataSearch task: table A for message ids 0 to 88 (24 requests
// have a handler) and table B for ids 10000 to 10027 (all empty: DataSearch serves no
// synchronous request). A handler passes its request's fields to the work operation in force
// (DataSearchWork), records by reference into the message, the reply address last.
#pragma once

#include <cstdint>

#include "kernel/messages/Message.h"

using tDataSearchHandler = void (*)(const tMessage& message);

inline constexpr int16_t kDataSearchTableASize = 89;
inline constexpr int16_t kDataSearchTableBSize = 28;

// The handler of a message id of server 5; null for an id without one.
tDataSearchHandler DataSearchHandler(int16_t id);

// Calls the handler of a server-5 message; a message of another family, an id without a
// handler and an id outside both tables do nothing.
void DispatchDataSearchMessage(const tMessage& message);
