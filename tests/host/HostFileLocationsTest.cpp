// Where the emulator's files go on a Linux host: the settings file in the configuration folder
// and the store in the data folder (XDG variables, else under the home folder), one set per
// executable name; the world map beside the program file or in the installed data folder; the
// files earlier versions kept beside the executable moved there once, saying so.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/HostFileLocations.h"

namespace {

namespace fs = std::filesystem;

// Each test builds a small tree of programs, settings, stores and maps in a temporary folder of
// its own, as files holding a few words of text. It then checks the paths that locating returns
// or, where files are moved or set up, what lies on disk and the exact wording reported. Most
// tests pass the environment in as a value, so they don't depend on the user's own folders; the
// start-up test sets the process's variables instead. The folder's name is random, so expected
// texts write it as "T" or build it with Path.
class HostFileLocationsTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so this must be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/host_file_locationsXXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        mDir = name;
    }
    void TearDown() override { fs::remove_all(mDir); }

    std::string Path(const std::string& relative) const { return mDir + "/" + relative; }
    void Write(const std::string& relative, const std::string& text) const {
        // An ofstream creates no folders, so the parents come first. The temporary stream closes
        // at the end of its statement, so the text is on disk when Write returns.
        fs::create_directories(fs::path(Path(relative)).parent_path());
        std::ofstream(Path(relative)) << text;
    }
    // A missing file reads as an empty string, so comparing with non-empty text also proves that
    // the file exists.
    static std::string Read(const std::string& path) {
        std::stringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    }
    // What MoveEarlierHostFiles says, with the folder written as "T".
    std::string Moves(const tHostFileNames& earlier, const tHostFileNames& names) const {
        char* text = nullptr;
        size_t size = 0;
        // The stream sets text and size only when it is flushed or closed, so fclose must come
        // before they are read. The buffer is the caller's to free, once said holds a copy.
        FILE* report = open_memstream(&text, &size);
        MoveEarlierHostFiles(earlier, names, report);
        std::fclose(report);
        std::string said(text, size);
        std::free(text);
        // Every occurrence is replaced, as one report line names two paths: "Moved
        // <folder>/app/Maps0 to <folder>/home/..." becomes "Moved T/app/Maps0 to T/home/...". The
        // loop ends only because "T" doesn't contain mDir and mDir isn't empty, which SetUp's
        // assertion ensures before a test body runs.
        for (size_t at; (at = said.find(mDir)) != std::string::npos;)
            said.replace(at, mDir.size(), "T");
        return said;
    }

    std::string mDir;
};

TEST_F(HostFileLocationsTest, FilesGoToTheConfigurationAndDataFoldersOfEachEnvironment) {
    // The three program folders differ in where the world map lies: beside the program in real, in
    // the share folder next to bin in prefix, and nowhere in bare. The expected rom folder follows
    // from that.
    Write("real/WayfellTrek60", "program");
    Write("real/BackGroundMap16.sp0", "world");
    fs::create_directories(Path("bin"));
    // The link's target is a full path; a relative one would be looked up from bin.
    fs::create_symlink(Path("real/WayfellTrek60"), Path("bin/WayfellMarine8"));
    Write("prefix/bin/WayfellTrek60", "program");
    Write("prefix/share/handheld-emulator/BackGroundMap16.sp0", "world");
    Write("bare/WayfellTrek60", "program");
    const std::string home = Path("home");
    const struct {
        const char* name;
        const char* started;  // relative to the test's folder
        tHostEnvironment environment;
        const char* settings;  // expected, "T" standing for the test's folder
        // A stem without extension, from which four expectations are made:
        // "T/data/handheld-emulator/WayfellTrek60" gives the store with ".dat", the card image
        // with ".fl0", the maps folder "T/data/handheld-emulator" and the base name
        // "WayfellTrek60".
        const char* data;
        const char* rom;
    } cases[] = {
        {"XDG folders set",
         "real/WayfellTrek60",
         {Path("cfg"), Path("data"), home},
         "T/cfg/handheld-emulator/WayfellTrek60.ini",
         "T/data/handheld-emulator/WayfellTrek60",
         "T/real"},
        {"XDG folders unset",
         "real/WayfellTrek60",
         {"", "", home},
         "T/home/.config/handheld-emulator/WayfellTrek60.ini",
         "T/home/.local/share/handheld-emulator/WayfellTrek60",
         "T/real"},
        {"relative XDG folders are ignored",
         "real/WayfellTrek60",
         {"cfg", "rel/data", home},
         "T/home/.config/handheld-emulator/WayfellTrek60.ini",
         "T/home/.local/share/handheld-emulator/WayfellTrek60",
         "T/real"},
        {"trailing slashes",
         "real/WayfellTrek60",
         {Path("cfg/"), Path("data//"), home},
         "T/cfg/handheld-emulator/WayfellTrek60.ini",
         "T/data/handheld-emulator/WayfellTrek60",
         "T/real"},
        // A link by its full path is a unit of its own name; the world map lies beside the
        // program file the link leads to.
        {"a link by full path",
         "bin/WayfellMarine8",
         {"", "", home},
         "T/home/.config/handheld-emulator/WayfellMarine8.ini",
         "T/home/.local/share/handheld-emulator/WayfellMarine8",
         "T/real"},
        {"an installed program",
         "prefix/bin/WayfellTrek60",
         {"", "", home},
         "T/home/.config/handheld-emulator/WayfellTrek60.ini",
         "T/home/.local/share/handheld-emulator/WayfellTrek60",
         "T/prefix/share/handheld-emulator"},
        // No world map anywhere: the folder beside the program, where start-up says it misses.
        {"no world map",
         "bare/WayfellTrek60.exe",
         {"", "", home},
         "T/home/.config/handheld-emulator/WayfellTrek60.ini",
         "T/home/.local/share/handheld-emulator/WayfellTrek60",
         "T/bare"},
        // Without any home folder the files stay beside the executable, as they used to.
        {"no home at all",
         "bare/WayfellTrek60",
         {"", "", ""},
         "T/bare/WayfellTrek60.ini",
         "T/bare/WayfellTrek60",
         "T/bare"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string started = Path(c.started);
        // The path as started and the resolved program file are passed separately. The link case
        // tells them apart: the names come from bin/WayfellMarine8, the rom folder from
        // real/WayfellTrek60.
        const tHostFileNames names =
            LocateHostFiles(started, RealExecutable(started.c_str()), c.environment);
        const auto local = [&](std::string path) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test; a path outside the test's folder stays as it is and shows in full in a
            // failure.
            if (path.rfind(mDir, 0) == 0) path.replace(0, mDir.size(), "T");
            return path;
        };
        EXPECT_EQ(local(names.settingsFile), c.settings);
        EXPECT_EQ(local(names.dataFile), std::string(c.data) + ".dat");
        EXPECT_EQ(local(names.imageStem), std::string(c.data) + ".fl0");
        EXPECT_EQ(local(names.mapsFolder), fs::path(c.data).parent_path().string());
        EXPECT_EQ(local(names.romFolder), c.rom);
        EXPECT_EQ(names.baseName, fs::path(c.data).filename().string());
    }
}

// The steps build on each other in one tree: a first move, a second call that finds nothing, then
// a store that turns up again at the old place.
TEST_F(HostFileLocationsTest, FilesBesideTheExecutableAreMovedOnceAndSaidSo) {
    Write("app/WayfellTrek60.ini", "[WINDOW POSITION]\nX=10\n");
    Write("app/WayfellTrek60.dat", "store");
    Write("app/WayfellTrek60.fl0", "card image");
    Write("app/WayfellTrek60.am1", "flash image");
    Write("app/Maps0/City.qv7", "map");
    Write("app/WayfellMarine8.dat", "another unit");
    const tHostFileNames earlier = DeriveHostFileNames(Path("app/WayfellTrek60"));
    // Configuration and data get different folders, so a file moved to the wrong one of the two is
    // noticed.
    const tHostFileNames names =
        LocateHostFiles(Path("app/WayfellTrek60"), Path("app/WayfellTrek60"),
                        {Path("home/cfg"), Path("home/data"), Path("home")});

    // Comparing the whole text also fixes the order of the moves and shows that WayfellMarine8.dat
    // isn't mentioned.
    EXPECT_EQ(Moves(earlier, names),
              "Moved T/app/WayfellTrek60.ini to T/home/cfg/handheld-emulator/WayfellTrek60.ini, "
              "where the emulator keeps its files now.\n"
              "Moved T/app/WayfellTrek60.dat to T/home/data/handheld-emulator/WayfellTrek60.dat, "
              "where the emulator keeps its files now.\n"
              "Moved T/app/WayfellTrek60.fl0 to T/home/data/handheld-emulator/WayfellTrek60.fl0, "
              "where the emulator keeps its files now.\n"
              "Moved T/app/WayfellTrek60.am1 to T/home/data/handheld-emulator/WayfellTrek60.am1, "
              "where the emulator keeps its files now.\n"
              "Moved T/app/Maps0 to T/home/data/handheld-emulator/Maps0, where the emulator "
              "keeps its files now.\n");
    EXPECT_EQ(Read(names.settingsFile), "[WINDOW POSITION]\nX=10\n");
    EXPECT_EQ(Read(names.dataFile), "store");
    EXPECT_EQ(Read(Path("home/data/handheld-emulator/WayfellTrek60.am1")), "flash image");
    EXPECT_EQ(Read(Path("home/data/handheld-emulator/Maps0/City.qv7")), "map");
    for (const char* gone : {"WayfellTrek60.ini", "WayfellTrek60.dat", "WayfellTrek60.fl0",
                             "WayfellTrek60.am1", "Maps0"})
        EXPECT_FALSE(fs::exists(Path("app/") + gone)) << gone;
    // Another name's files belong to another unit.
    EXPECT_EQ(Read(Path("app/WayfellMarine8.dat")), "another unit");
    // The folders made are the user's alone.
    for (const char* folder : {"home/cfg/handheld-emulator", "home/data/handheld-emulator"}) {
        struct stat info {};
        ASSERT_EQ(stat(Path(folder).c_str(), &info), 0) << folder;
        // The mask drops the file type bits that st_mode also carries, leaving the permissions:
        // 0700 is full access for the owner and none for others.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }

    // Once moved, nothing is left to move.
    EXPECT_EQ(Moves(earlier, names), "");
    // A file found beside the executable again never overwrites the one in use.
    Write("app/WayfellTrek60.dat", "older store");
    // Only the store was put back, so exactly one line is expected; both copies must keep their
    // own text.
    EXPECT_EQ(Moves(earlier, names),
              "Left T/app/WayfellTrek60.dat where it is: the emulator uses "
              "T/home/data/handheld-emulator/WayfellTrek60.dat.\n");
    EXPECT_EQ(Read(names.dataFile), "store");
    EXPECT_EQ(Read(Path("app/WayfellTrek60.dat")), "older store");
}

// A home on another file system than the executable: the files are copied over whole and the
// originals removed.
TEST_F(HostFileLocationsTest, FilesMoveAcrossFileSystems) {
    // The word struct is needed here, since the function stat hides the type of the same name.
    struct stat shm {
    }, here{};
    // A plain rename fails between file systems, and differing device numbers show that the two
    // folders really are on two. Where they aren't, the test would only repeat the ordinary move,
    // so it is skipped.
    if (stat("/dev/shm", &shm) != 0 || stat(mDir.c_str(), &here) != 0 || shm.st_dev == here.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    char name[] = "/dev/shm/host_file_locationsXXXXXX";
    // TearDown removes only mDir, so the test removes this second folder itself at its end.
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string other = name;
    // A folder within Maps0 makes the copy go down more than one level.
    fs::create_directories(other + "/Maps0/SeaChart");
    std::ofstream(other + "/Unit.dat") << "store";
    std::ofstream(other + "/Maps0/SeaChart/Sea.nv2") << "chart";
    const tHostFileNames names =
        LocateHostFiles(other + "/Unit", other + "/Unit", {Path("cfg"), Path("data"), Path("")});
    const std::string said = Moves(DeriveHostFileNames(other + "/Unit"), names);
    // The source path stays in full because Moves shortens only mDir.
    EXPECT_NE(said.find("Moved " + other + "/Unit.dat to T/data/handheld-emulator/Unit.dat"),
              std::string::npos)
        << said;
    EXPECT_EQ(Read(names.dataFile), "store");
    EXPECT_EQ(Read(names.mapsFolder + "/Maps0/SeaChart/Sea.nv2"), "chart");
    EXPECT_FALSE(fs::exists(other + "/Unit.dat"));
    EXPECT_FALSE(fs::exists(other + "/Maps0"));
    fs::remove_all(other);
}

TEST_F(HostFileLocationsTest, AMissingWorldMapIsSaidAtStartUp) {
    Write("bin/Unit", "program");
    // SetUpHostFiles is given no environment, so the folders are set through the process's own
    // variables; the 1 overwrites values already there.
    setenv("XDG_CONFIG_HOME", Path("cfg").c_str(), 1);
    setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
    char* text = nullptr;
    size_t size = 0;
    FILE* report = open_memstream(&text, &size);
    const tHostFileNames names = SetUpHostFiles(Path("bin/Unit").c_str(), report);
    std::fclose(report);
    const std::string said(text, size);
    std::free(text);
    // Later tests in the same process must not see these variables, which name a folder that
    // TearDown deletes.
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    // Equality also shows that nothing else is said when no earlier files lie beside the program.
    // For bin/Unit the folders named are bin itself and share/handheld-emulator next to it.
    EXPECT_EQ(said, "No world map: BackGroundMap16.sp0 is neither in " + Path("bin") + " nor in " +
                        Path("share/handheld-emulator") + "; the map shows none.\n");
    // Both folders are made even though there was nothing to move into them.
    EXPECT_TRUE(fs::is_directory(Path("cfg/handheld-emulator")));
    EXPECT_TRUE(fs::is_directory(Path("data/handheld-emulator")));
    EXPECT_EQ(names.dataFile, Path("data/handheld-emulator/Unit.dat"));
}

TEST(HostFileLocations, ExecutablePathKeepsTheNameItWasStartedBy) {
    // A name with a slash comes back unchanged, whether relative or full, and the dot in the
    // folder a.b cuts nothing off.
    EXPECT_EQ(ExecutablePath("./WayfellMarine8"), "./WayfellMarine8");
    EXPECT_EQ(ExecutablePath("/opt/a.b/WayfellTrek60"), "/opt/a.b/WayfellTrek60");
    // A bare name (started through the search path) lies beside the running executable.
    char self[4096] = {};
    // readlink adds no terminating zero; the zeroed buffer and the size less one keep the path
    // terminated.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    std::string folder(self);
    // The slash is kept, so the bare name can be appended directly: "/x/build/tests" becomes
    // "/x/build/".
    folder.resize(folder.rfind('/') + 1);
    EXPECT_EQ(ExecutablePath("WayfellMarine8"), folder + "WayfellMarine8");
    // For the same bare name, ExecutablePath keeps the name given while RealExecutable yields the
    // file that is actually running.
    EXPECT_EQ(RealExecutable("WayfellMarine8"), std::string(self));
}

}  // namespace
