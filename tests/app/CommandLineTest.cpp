// The executable's options, run as a user runs them: --help prints the usage (models, test
// words, this unit's files, environment) and --version the version, both with exit code 0
// and without starting the unit; an unknown option is refused with exit code 2.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the built executable as a child process and compares its exit code and its two output
// streams with expected text. Each test passes the program, its arguments and the fixture's fresh
// folder to the spawning function, which points the child's file homes into that folder, collects
// its output through two files there and returns everything in this struct. The folder is both
// input and evidence: what the child leaves in it is checked afterwards, and the fixture deletes
// it when the test ends.
struct tRun {
    // Also stays -1 when the program could not be spawned or was ended by a signal, so it never
    // equals a real exit code (0 to 255).
    int code = -1;  // -1: still running after half a minute (killed)
    std::string out;
    std::string err;
};

std::string _Read(const std::string& path) {
    std::stringstream text;
    // A file that is missing or empty inserts no characters, and the result is then an empty
    // string.
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// Runs the program with the arguments, its files' homes in folder, and waits for its end.
tRun _Run(const std::string& program, const std::vector<std::string>& arguments,
          const std::string& folder) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // rfind with position 0 matches only at the start of the entry. Inherited values are
        // dropped first, because a second entry of the same name could hide the one appended
        // below.
        if (entry.rfind("XDG_", 0) != 0 && entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
            environment.push_back(entry);
    }
    environment.push_back("XDG_CONFIG_HOME=" + folder + "/config");
    environment.push_back("XDG_DATA_HOME=" + folder + "/data");
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // These pointers reach into the strings of environment, so that vector must not change from
    // here until the spawn.
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    const std::string out = folder + "/out.txt";
    const std::string err = folder + "/err.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    tRun run;
    // posix_spawn returns an error number instead of setting errno; the caller then sees code -1
    // and empty texts.
    if (spawned != 0) return run;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // With WNOHANG, waitpid returns 0 while the child still runs, so the loop polls every 20 ms
    // until it ends or the deadline passes.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Blocks until the killed child is reaped, so it no longer writes when its output
            // files are read.
            waitpid(pid, &status, 0);
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // An exit with 2 gives code 2; a timeout (status -1) or death by a signal leaves -1.
    if (status != -1 && WIFEXITED(status)) run.code = WEXITSTATUS(status);
    run.out = _Read(out);
    run.err = _Read(err);
    fs::remove(out);
    fs::remove(err);
    return run;
}

class CommandLineTest : public testing::Test {
protected:
    void SetUp() override {
        // A modifiable array, since mkdtemp replaces the six X's in place.
        char name[] = "/tmp/command_lineXXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        mDir = name;
    }
    // remove_all deletes symbolic links themselves, not their targets, so a link to the executable
    // in the folder leaves the executable alone.
    void TearDown() override { fs::remove_all(mDir); }

    std::string mDir;
};

TEST_F(CommandLineTest, HelpAndVersionAnswerWithoutStartingTheUnitAndUnknownOptionsAreRefused) {
    const std::string program = EMULATOR_EXECUTABLE;
    const std::string usage = "Usage: WayfellTrek60 [TEST | LCDTEST | TUNINGTEST]\n";
    const std::string unknown =
        "WayfellTrek60: unknown option '--frobnicate'\nTry 'WayfellTrek60 --help'.\n";
    const struct {
        std::vector<std::string> arguments;
        int code;
        std::string outStart;  // what standard output begins with
        std::string err;
    } cases[] = {
        {{"--help"}, 0, usage, ""},
        {{"-h"}, 0, usage, ""},
        {{"TEST", "--help"}, 0, usage, ""},
        {{"--version"}, 0, "WayfellTrek60 (handheld GPS unit emulator) 1.0\n", ""},
        {{"--frobnicate"}, 2, "", unknown},
        {{"LCDTEST", "--frobnicate", "--help"}, 2, "", unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        // The cases share mDir, so a folder left by one would also fail the checks of those after
        // it.
        const tRun run = _Run(program, c.arguments, mDir);
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(run.out.substr(0, c.outStart.size()), c.outStart);
        // An empty outStart matches any output in the comparison above, so silence needs its own
        // check.
        if (c.outStart.empty()) {
            EXPECT_EQ(run.out, "");
        }
        EXPECT_EQ(run.err, c.err);
        // Nothing of the unit ran: no folder, no settings file, no store.
        EXPECT_FALSE(fs::exists(mDir + "/config"));
        EXPECT_FALSE(fs::exists(mDir + "/data"));
    }
}

TEST_F(CommandLineTest, HelpNamesTheModelsTheTestWordsAndThisUnitsFiles) {
    // Started through a link named after another model: the help is that unit's.
    fs::create_symlink(EMULATOR_EXECUTABLE, mDir + "/WayfellMarine8");
    const tRun run = _Run(mDir + "/WayfellMarine8", {"--help"}, mDir);
    ASSERT_EQ(run.code, 0) << run.err;
    // Taken from the real executable, not from the link: the world map is expected beside the
    // program even when it is started from mDir.
    const std::string rom = fs::path(EMULATOR_EXECUTABLE).parent_path().string();
    const std::vector<std::string> lines = {
        "Usage: WayfellMarine8 [TEST | LCDTEST | TUNINGTEST]\n",
        "  TEST        the factory burn-in test. It changes the stored unit for good:\n",
        "  LCDTEST     the contrast page over the stored pages; stores nothing itself.\n",
        "  TUNINGTEST  the stored pages without alarms; stores nothing itself.\n",
        "  settings   " + mDir + "/config/handheld-emulator/WayfellMarine8.ini",
        "  store      " + mDir + "/data/handheld-emulator/WayfellMarine8.dat",
        "  map folder " + mDir + "/data/handheld-emulator/Maps0\n",
        "  world map  " + rom + "/BackGroundMap16.sp0\n",
        "  XDG_CONFIG_HOME ",
        "  XDG_DATA_HOME ",
        "  EMULATOR_AUDIO_WAV ",
        " WayfellTrek60 ",
        " Brindle\n",
    };
    // Each piece is searched for on its own, so their order in the help is not checked.
    for (const std::string& line : lines)
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin:\n" << run.out;
}

}  // namespace
