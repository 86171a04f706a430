// Shared by the DataSearch suites: a DataSearch task of a test (registered as server 5,
// serving a given number of messages), a table of works that record the fields each work is
// given as text, and the text forms of the request fields.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kernel/messages/MailboxEndpoint.h"
#include "search/server/DataSearchWork.h"
#include "support/KernelHarness.h"

namespace searchtest {

// The works' calls, one line each: "<work> <fields...>".
std::vector<std::string>& Calls();

// The built table with every posted work replaced by one that appends its fields to Calls().
const tDataSearchWork& RecordingWork();

// Runs a DataSearch task of priority 40 that registers server 5, starts body in a test task of
// priority 30 and serves that many messages; the body's posts are served at once. The registry
// is cleared before and after.
void RunWithDataSearch(int32_t messages, const std::function<void()>& body);

// Text forms used in the call lines.
std::string Text(const tString& text);
std::string Address(const tMailboxAddress& address);

}  // namespace searchtest
