// Third-party tools run beside a test (gpsd, gpspipe, socat, gpsdecode) and the JSON records
// they write. Every wait on a tool is bounded: a tool that does not answer in time is reported
// by what was waited for, and a test never hangs on one.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// Starts the program args[0] (found on the path) with its standard output in the file output,
// its standard input from the file input (empty: none) and its standard error discarded. The
// tool starts with no signal blocked or ignored, whatever the test process has. -1 when it
// cannot start.
pid_t SpawnTool(const std::vector<std::string>& args, const std::string& output,
                const std::string& input = "");
// Ends a tool started by SpawnTool: SIGTERM, and SIGKILL when it has not ended within
// seconds; false when it had to be killed (nothing for a pid of 0 or less).
bool StopTool(pid_t pid, int seconds = 3);
// Waits at most seconds for the tool to end by itself; its exit code, or -1 when it did not
// end in time (it is then killed) or ended by a signal.
int WaitForTool(pid_t pid, int seconds);

// A tool started by SpawnTool and stopped when the object goes, however the test ends.
class tRunningTool {
public:
    tRunningTool(const std::vector<std::string>& args, const std::string& output,
                 const std::string& input = "")
        : mPid(SpawnTool(args, output, input)) {}
    ~tRunningTool() { Stop(); }
    tRunningTool(const tRunningTool&) = delete;
    tRunningTool& operator=(const tRunningTool&) = delete;

    bool Started() const { return mPid > 0; }
    // StopTool; later calls do nothing.
    bool Stop(int seconds = 3) {
        const bool ended = StopTool(mPid, seconds);
        mPid = -1;
        return ended;
    }
    // WaitForTool: the exit code, or -1 when the tool did not end in time.
    int Wait(int seconds) {
        const int code = WaitForTool(mPid, seconds);
        mPid = -1;
        return code;
    }

private:
    pid_t mPid;
};

// Looks every 20 ms, for at most seconds, until the condition holds; false when it never did.
bool WaitUntil(const std::function<bool()>& condition, int seconds);
// Whether a TCP connection to 127.0.0.1 at the port is accepted now.
bool LoopbackPortAccepts(int port);
// The file's text ("" when it cannot be read).
std::string FileText(const std::string& path);

// The number after "key": in a JSON record; NaN when absent.
double JsonNumber(const std::string& record, const std::string& key);
// The text after "key":" in a JSON record; empty when absent.
std::string JsonText(const std::string& record, const std::string& key);
