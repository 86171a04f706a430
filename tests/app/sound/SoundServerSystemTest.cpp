// The whole emulator on a real sound server: the test starts a PulseAudio daemon of its own
// with a null sink, records the sink's monitor with parecord, presses keys in the running unit
// and finds every key click and error beep in the recording: whole, at its frequency and soon
// after its key, for the twelve seconds the presses take. Skipped where no daemon starts.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "EmulatorDriver.h"
#include "base/servers/KeyServer.h"

extern char** environ;

namespace {

using namespace emulator_driver;
using tClock = std::chrono::steady_clock;

// The folder of the daemon, the recording and the emulator's files, handed to the emulator's
// process.
constexpr const char* kFolderVariable = "SOUND_SERVER_TEST_FOLDER";

constexpr int32_t kRate = 48000;  // of the null sink and the recording
constexpr int32_t kPresses = 20;  // MENU and EXIT in turn
constexpr auto kPressInterval = std::chrono::milliseconds(600);
constexpr auto kRefusedHold = std::chrono::milliseconds(150);

// What the unit plays: a key click of 50 ms at 2048 Hz after 10 ms of rest, the error beep of
// 200 ms at 384 Hz.
constexpr double kClickHz = 2048;
constexpr double kClickMs = 50;
constexpr double kBeepHz = 384;
constexpr double kBeepMs = 200;
constexpr double kLengthToleranceMs = 2;
constexpr double kMaxLatencyMs = 50;
// The null sink renders a few milliseconds ahead of its clock and its monitor passes the sound
// on as soon as it is rendered, so the recording may lead the clock of the keys by up to this
// much. A latency is measured with the lead added, so it is never taken as shorter than it is.
constexpr double kMonitorLeadMs = 10;

enum : int {
    kKeysNotWritten = 20,
};

int64_t Nanoseconds(tClock::time_point at) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

// A machine whose processors are all busy holds up a thread of normal priority for tens of
// milliseconds when it wakes: the sound server's main thread, the recorder and every thread of
// the emulator between a key and its sound. Where the test may (as root, or within a real-time
// limit), they run round-robin at real-time priorities, the server's parts and the recorder
// above the emulator, so that what is measured is the unit's own timing; elsewhere they run as
// they are, and the test wants a quiet machine.
constexpr int kServerPriority = 5;
constexpr int kRecorderPriority = 4;
constexpr int kEmulatorPriority = 1;

// Moves a thread (0: the calling one, and the threads it makes later) to the real-time priority
// where it may.
void SetRealTimePriority(pid_t thread, int priority) {
    sched_param param{};
    param.sched_priority = priority;
    sched_setscheduler(thread, SCHED_RR, &param);
}

// Starts a program with its output to a file descriptor (or /dev/null for -1), at the
// real-time priority where it may (0: as the test runs); 0 on failure.
pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            int output, int priority = 0) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (output >= 0)
        posix_spawn_file_actions_adddup2(&actions, output, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (priority > 0) {
        sched_param param{};
        param.sched_priority = priority;
        posix_spawnattr_setschedpolicy(&attributes, SCHED_RR);
        posix_spawnattr_setschedparam(&attributes, &param);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSCHEDULER);
    }
    pid_t pid = 0;
    int result = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    if (result == EPERM && priority > 0)
        result = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? pid : 0;
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// A PulseAudio daemon in a folder of its own, with one null sink "capture" at 48 kHz that is
// the default sink, reached through its own socket without authentication. The sink does not
// rewind: a sink that renders a stretch again (as it does to start a stream at once) passes
// both renderings to its monitor or drops part of them, so the recording would show sounds
// repeated or cut that no loudspeaker plays.
class tSoundServer {
public:
    explicit tSoundServer(std::string folder) : mFolder(std::move(folder)) {}
    ~tSoundServer() { Stop(mPid); }

    // False, with the reason in Failure(), when no daemon starts here.
    bool Start() {
        for (const char* program : {"pulseaudio", "pactl", "parecord"}) {
            if (!OnPath(program)) return _Fail(std::string(program) + " is not installed");
        }
        std::ofstream(mFolder + "/server.pa")
            << "load-module module-native-protocol-unix socket=" << mFolder
            << "/native auth-anonymous=1\n"
            << "load-module module-null-sink sink_name=capture rate=" << kRate
            << " channels=2 norewinds=1\nset-default-sink capture\n";
        // Running as root is allowed for a daemon of the user's kind (--system=false); it only
        // warns. No D-Bus, no exit when idle. It raises its priority where it may, as a
        // desktop's daemon does.
        mPid =
            Spawn({"pulseaudio", "-n", "-F", mFolder + "/server.pa", "--daemonize=no",
                   "--system=false", "--exit-idle-time=-1", "--use-pid-file=no", "--realtime=yes",
                   "--high-priority=yes", "--log-target=file:" + mFolder + "/server.log"},
                  Environment(), -1);
        if (mPid == 0) return _Fail("pulseaudio does not start");
        const auto deadline = tClock::now() + std::chrono::seconds(10);
        while (tClock::now() < deadline) {
            int status = 0;
            if (waitpid(mPid, &status, WNOHANG) == mPid) {
                mPid = 0;
                return _Fail("pulseaudio ended at once: " + _Log());
            }
            if (std::system(("pactl --server=" + Address() + " info > /dev/null 2>&1").c_str()) ==
                0) {
                // The daemon gives only its sink's thread a real-time priority; its main thread,
                // which passes the stream's requests on, gets one here.
                for (const auto& thread :
                     std::filesystem::directory_iterator("/proc/" + std::to_string(mPid) + "/task"))
                    SetRealTimePriority(std::stoi(thread.path().filename()), kServerPriority);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return _Fail("pulseaudio does not answer: " + _Log());
    }

    std::string Address() const { return "unix:" + mFolder + "/native"; }
    const std::string& Failure() const { return mFailure; }

    // What the daemon and its clients run with: everything of theirs inside the folder.
    std::vector<std::string> Environment() const {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            if (text.rfind("PULSE_", 0) == 0 || text.rfind("HOME=", 0) == 0 ||
                text.rfind("XDG_", 0) == 0)
                continue;
            environment.push_back(text);
        }
        environment.push_back("HOME=" + mFolder);
        environment.push_back("XDG_RUNTIME_DIR=" + mFolder);
        environment.push_back("XDG_CONFIG_HOME=" + mFolder);
        environment.push_back("PULSE_RUNTIME_PATH=" + mFolder + "/runtime");
        environment.push_back("PULSE_STATE_PATH=" + mFolder + "/state");
        environment.push_back("PULSE_SERVER=" + Address());
        return environment;
    }

private:
    bool _Fail(std::string why) {
        mFailure = std::move(why);
        return false;
    }
    std::string _Log() const {
        std::stringstream text;
        text << std::ifstream(mFolder + "/server.log").rdbuf();
        return text.str();
    }

    std::string mFolder;
    pid_t mPid = 0;
    std::string mFailure;
};

// Records the sink's monitor (mono, 16 bits, 48 kHz) through parecord's standard output and
// notes when each piece arrived, so that the recording can be laid on the clock of the keys.
class tMonitorRecording {
public:
    struct tArrival {
        int64_t mAt;       // ns of the steady clock
        int64_t mSamples;  // samples received up to then
    };

    bool Start(const tSoundServer& server) {
        int pipe[2];
        if (::pipe(pipe) != 0) return false;
        mPid = Spawn({"parecord", "--server=" + server.Address(), "--device=capture.monitor",
                      "--raw", "--format=s16le", "--rate=" + std::to_string(kRate), "--channels=1",
                      "--latency-msec=5"},
                     server.Environment(), pipe[1], kRecorderPriority);
        close(pipe[1]);
        if (mPid == 0) {
            close(pipe[0]);
            return false;
        }
        mInput = pipe[0];
        mReader = std::thread([this] { _Read(); });
        return true;
    }

    // True once half a second has been recorded: the recording runs from then on in step
    // with the clock (parecord takes a moment to start).
    bool WaitUntilRunning() const {
        const auto deadline = tClock::now() + std::chrono::seconds(10);
        while (mReceived.load() < kRate / 2) {
            if (tClock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    void Stop() {
        ::Stop(mPid);
        mPid = 0;
        if (mReader.joinable()) mReader.join();
        if (mInput >= 0) close(mInput);
        mInput = -1;
    }

    ~tMonitorRecording() { Stop(); }

    // The steady-clock time (ns) at which sample index was recorded, at the latest: each piece
    // that arrived within a tenth of a second after it bounds it, and the one that came
    // soonest after its samples bounds it best. Only pieces close by count, so that a stretch
    // the recording may have lost elsewhere does not shift the time.
    double TimeOf(int64_t index) const {
        const double perSample = 1e9 / kRate;
        double best = INFINITY;
        for (const tArrival& arrival : mArrivals) {
            if (arrival.mSamples < index || arrival.mSamples > index + kRate / 10) continue;
            best = std::min(best, arrival.mAt - (arrival.mSamples - index) * perSample);
        }
        return best;
    }

    std::vector<int16_t> mSamples;
    std::vector<tArrival> mArrivals;

private:
    void _Read() {
        std::vector<char> piece(4096);
        std::string carry;
        for (;;) {
            const ssize_t got = read(mInput, piece.data(), piece.size());
            if (got <= 0) return;
            const int64_t at = Nanoseconds(tClock::now());
            carry.append(piece.data(), static_cast<size_t>(got));
            const size_t whole = carry.size() / 2 * 2;
            const auto* values = reinterpret_cast<const int16_t*>(carry.data());
            mSamples.insert(mSamples.end(), values, values + whole / 2);
            carry.erase(0, whole);
            mArrivals.push_back({at, static_cast<int64_t>(mSamples.size())});
            mReceived.store(static_cast<int64_t>(mSamples.size()));
        }
    }

    pid_t mPid = 0;
    int mInput = -1;
    std::thread mReader;
    std::atomic<int64_t> mReceived{0};
};

// A stretch of the recording above a threshold, without a gap over 1.5 ms.
struct tSound {
    int64_t mFirst;
    int64_t mLast;
    double mHz;
    double Ms() const { return (mLast - mFirst) * 1000.0 / kRate; }
};

std::vector<tSound> FindSounds(const std::vector<int16_t>& samples) {
    constexpr int kThreshold = 3000;  // the unit plays at half of full scale
    constexpr int64_t kGap = kRate * 15 / 10000;
    std::vector<tSound> sounds;
    int64_t first = -1;
    int64_t last = -1;
    auto finish = [&] {
        int64_t crossings = 0;
        for (int64_t i = first + 1; i <= last; ++i)
            crossings += (samples[i - 1] < 0) != (samples[i] < 0);
        const double seconds = double(last - first) / kRate;
        sounds.push_back({first, last, seconds > 0 ? crossings / 2.0 / seconds : 0});
    };
    for (int64_t i = 0; i < int64_t(samples.size()); ++i) {
        if (std::abs(samples[i]) <= kThreshold) continue;
        if (first >= 0 && i - last > kGap) {
            finish();
            first = -1;
        }
        if (first < 0) first = i;
        last = i;
    }
    if (first >= 0) finish();
    return sounds;
}

// Removes the test's folder with everything in it when the test ends.
struct tRemoveFolder {
    std::string mPath;
    ~tRemoveFolder() { std::filesystem::remove_all(mPath); }
};

// A key as the scenario pressed it.
struct tPress {
    int32_t mKey;
    int64_t mPressedAt;
    int64_t mReleasedAt;
};

std::string Folder() {
    const char* folder = std::getenv(kFolderVariable);
    return folder ? folder : "";
}

void _PressAndRelease(int32_t key, std::chrono::milliseconds hold, std::vector<tPress>* log) {
    tPress press{key, Nanoseconds(tClock::now()), 0};
    IrqEnter();
    EmulatorHooks().keyPress(key);
    IrqLeave();
    std::this_thread::sleep_for(hold);
    press.mReleasedAt = Nanoseconds(tClock::now());
    IrqEnter();
    EmulatorHooks().keyRelease(key);
    IrqLeave();
    log->push_back(press);
}

// MENU and EXIT in turn, every 0.6 s from a fixed start so the pauses do not add up, with
// WAYPOINT held for a moment before the last EXIT: the main menu refuses it, and its release
// beeps.
void _KeysScenario() {
    WaitForFirstFrame();
    // The start-up's disclaimer alarm is cleared by now: from here on only keys make sounds.
    std::ofstream(Folder() + "/cleared.txt") << Nanoseconds(tClock::now()) << '\n';
    std::vector<tPress> log;
    const auto start = tClock::now() + std::chrono::seconds(1);
    int32_t slot = 0;
    for (int32_t i = 0; i < kPresses; ++i) {
        if (i == kPresses - 1) {
            std::this_thread::sleep_until(start + slot++ * kPressInterval);
            _PressAndRelease(kKeyWaypoint, kRefusedHold, &log);
        }
        std::this_thread::sleep_until(start + slot++ * kPressInterval);
        _PressAndRelease(i % 2 == 0 ? kKeyMenu : kKeyExit, std::chrono::milliseconds(0), &log);
    }
    std::this_thread::sleep_until(start + slot * kPressInterval);
    std::ofstream keys(Folder() + "/keys.txt");
    for (const tPress& press : log)
        keys << press.mKey << ' ' << press.mPressedAt << ' ' << press.mReleasedAt << '\n';
    keys.close();
    if (!keys) _exit(kKeysNotWritten);
    SwitchOff();
}

// The emulator runs in a child process (it cannot start twice in one process); its standard
// error must show no warning of Qt or of the sound server's client.
void RunEmulatorOnTheServer() {
    EXPECT_EXIT(
        {
            SetRealTimePriority(0, kEmulatorPriority);
            RunEmulator(Folder() + "/WayfellTrek60", _KeysScenario);
        },
        testing::ExitedWithCode(0),
        testing::Not(testing::ContainsRegex("QBasicTimer|QObject|QThread|QEventLoop|"
                                            "QAudio|QIODevice|qt\\.|Stream error|pa_")));
}

// From the key to the start of the sound, taking the recording's greatest lead.
double LatencyMs(const tSound& sound, const tMonitorRecording& recording, int64_t keyAt) {
    return (recording.TimeOf(sound.mFirst) - keyAt) / 1e6 + kMonitorLeadMs;
}

std::string Describe(const tSound& sound, const tMonitorRecording& recording, int64_t keyAt) {
    std::ostringstream text;
    text.precision(1);
    text << std::fixed << sound.mHz << " Hz for " << sound.Ms() << " ms, at most "
         << LatencyMs(sound, recording, keyAt) << " ms after its key";
    return text.str();
}

TEST(SoundServerSystem, EveryKeyClickAndTheErrorBeepPlayWholeAndOnTime) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (testing::internal::InDeathTestChild()) return RunEmulatorOnTheServer();

    char name[] = "/tmp/sound_server_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string folder = name;
    const tRemoveFolder removeFolder{folder};
    tSoundServer server(folder);
    if (!server.Start()) GTEST_SKIP() << "no sound server: " << server.Failure();
    tMonitorRecording recording;
    ASSERT_TRUE(recording.Start(server));
    ASSERT_TRUE(recording.WaitUntilRunning());

    setenv(kFolderVariable, folder.c_str(), 1);
    setenv("PULSE_SERVER", server.Address().c_str(), 1);
    setenv("PULSE_RUNTIME_PATH", (folder + "/runtime").c_str(), 1);
    RunEmulatorOnTheServer();
    unsetenv("PULSE_SERVER");
    unsetenv("PULSE_RUNTIME_PATH");
    unsetenv(kFolderVariable);
    // The last sound has played out of the server.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    recording.Stop();

    std::vector<tPress> presses;
    {
        std::ifstream keys(folder + "/keys.txt");
        tPress press{};
        while (keys >> press.mKey >> press.mPressedAt >> press.mReleasedAt)
            presses.push_back(press);
    }
    int64_t cleared = 0;
    ASSERT_TRUE(std::ifstream(folder + "/cleared.txt") >> cleared);
    ASSERT_EQ(presses.size(), size_t(kPresses + 1));
    ASSERT_FALSE(recording.mArrivals.empty());

    // Each sound belongs to the last key pressed before it started (allowing for the lead of
    // the recording).
    const std::vector<tSound> sounds = FindSounds(recording.mSamples);
    std::vector<std::vector<const tSound*>> heard(presses.size());
    for (const tSound& sound : sounds) {
        const double at = recording.TimeOf(sound.mFirst);
        int64_t key = -1;
        for (size_t k = 0; k < presses.size(); ++k)
            if (presses[k].mPressedAt <= at + kMonitorLeadMs * 1e6) key = int64_t(k);
        // Before the first key only the start-up's disclaimer alarm may sound, and only
        // until the scenario has cleared it (heard up to the output latency later).
        if (key < 0) {
            if (at > static_cast<double>(cleared) + kMaxLatencyMs * 1e6)
                ADD_FAILURE() << "a sound after the disclaimer and before the first key: "
                              << Describe(sound, recording, presses[0].mPressedAt);
            continue;
        }
        heard[key].push_back(&sound);
    }

    double worstMs = 0;
    auto expectTone = [&](const tSound* sound, double hz, double ms, int64_t keyAt, size_t k) {
        const double latencyMs = LatencyMs(*sound, recording, keyAt);
        worstMs = std::max(worstMs, latencyMs);
        const bool right = std::abs(sound->mHz - hz) < hz * 0.03 &&
                           std::abs(sound->Ms() - ms) <= kLengthToleranceMs && latencyMs >= 0 &&
                           latencyMs <= kMaxLatencyMs;
        EXPECT_TRUE(right) << "key " << k << ": " << Describe(*sound, recording, keyAt)
                           << "; expected " << hz << " Hz for " << ms << " ms within "
                           << kMaxLatencyMs << " ms";
    };
    for (size_t k = 0; k < presses.size(); ++k) {
        const tPress& press = presses[k];
        const bool refused = press.mKey == kKeyWaypoint;
        const size_t expected = refused ? 2 : 1;
        EXPECT_EQ(heard[k].size(), expected) << "key " << k;
        if (heard[k].size() != expected) {
            for (const tSound* sound : heard[k])
                ADD_FAILURE() << "key " << k << ": "
                              << Describe(*sound, recording, press.mPressedAt);
            continue;
        }
        expectTone(heard[k][0], kClickHz, kClickMs, press.mPressedAt, k);
        if (refused) expectTone(heard[k][1], kBeepHz, kBeepMs, press.mReleasedAt, k);
    }
    RecordProperty("WorstLatencyMs", std::to_string(worstMs));
}

}  // namespace
