// Third-party tools run beside a test (gpsd, gpspipe, socat) and the JSON records they write.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Starts the program args[0] (found on the path) with its standard output in the file output
// and its standard error discarded; -1 when it cannot start.
pid_t SpawnTool(const std::vector<std::string>& args, const std::string& output);
// Ends a tool started by SpawnTool and waits for it (nothing for a pid of 0 or less).
void StopTool(pid_t pid);

// The number after "key": in a JSON record; NaN when absent.
double JsonNumber(const std::string& record, const std::string& key);
// The text after "key":" in a JSON record; empty when absent.
std::string JsonText(const std::string& record, const std::string& key);
