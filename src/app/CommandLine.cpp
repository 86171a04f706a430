/*
 * Answers the command line's dash arguments and tells the caller whether to go on. AnswerOptions
 * walks the arguments in order and lets the first one that starts with '-' decide the outcome;
 * plain words are passed over and left to the caller. For help it hands over to _PrintUsage, which
 * fills a fixed text with the unit's file names, found from argv[0], and then lists the model
 * names in wrapped rows. All output goes to the two streams passed in.
 */
#include "app/CommandLine.h"

#include <cstring>

#include "host/HostFileLocations.h"
#include "host/ProductModel.h"

namespace {

// Widest a row of the model list may get, in characters, with its leading blanks counted.
constexpr size_t kModelLine = 88;

void _PrintUsage(const char* argv0, FILE* out) {
    // Must stay alive until the long fprintf is done, since name and the other c_str() pointers
    // point into its strings.
    const tHostFileNames files = LocateHostFilesOf(argv0);
    const char* name = files.baseName.c_str();
    std::fprintf(
        out,
        "Usage: %s [TEST | LCDTEST | TUNINGTEST]\n"
        "       %s --help | --version\n"
        "\n"
        "Emulates a handheld GPS unit in a window shaped like its case; the PC keys\n"
        "are listed under Help > Keys (double-click the case for the menus).\n"
        "\n"
        "The executable's name chooses the model: start it through a link named after\n"
        "another model to emulate that one. Every name is a unit of its own, with its\n"
        "own settings and store; a name containing \"Stretch\" opens the plain window.\n"
        "\n"
        "Factory test words (alarms and the start-up notice are off while one runs):\n"
        "  TEST        the factory burn-in test. It changes the stored unit for good:\n"
        "              a backlight level, and NMEA Output at 4800 baud on the Com\n"
        "              Port (port 2), which every later start turns on again.\n"
        "              MENU > System Setup > Reset Options (in Advanced Mode) undoes\n"
        "              it, as does deleting the store.\n"
        "  LCDTEST     the contrast page over the stored pages; stores nothing itself.\n"
        "  TUNINGTEST  the stored pages without alarms; stores nothing itself.\n"
        "\n"
        "Options:\n"
        "  -h, --help  print this help and exit\n"
        "  --version   print the version and exit\n"
        "\n"
        "Files of the unit %s:\n"
        "  settings   %s (window position, [COM PORTS], [CARD READER], [CARD DRIVE])\n"
        "  store      %s (delete it for a unit fresh from the factory)\n"
        "  map folder %s/Maps0\n"
        "  world map  %s/%s\n"
        "Files an earlier version kept beside the executable are moved there once.\n"
        "\n"
        "Environment:\n"
        "  XDG_CONFIG_HOME     the settings file's folder (default ~/.config)\n"
        "  XDG_DATA_HOME       the store's and map folder's folder (default\n"
        "                      ~/.local/share)\n"
        "  EMULATOR_AUDIO_WAV  a WAV file that takes the unit's sound instead of the\n"
        "                      sound output\n"
        "  QT_QPA_PLATFORM, QT_SCALE_FACTOR and Qt's other variables apply to the window.\n"
        "\n"
        "Models:\n",
        name, name, name, files.settingsFile.c_str(), files.dataFile.c_str(),
        files.mapsFolder.c_str(), files.romFolder.c_str(), kWorldMapFile);
    size_t column = 0;
    for (int32_t i = 0; i < ProductRowCount(); ++i) {
        const char* model = ProductRow(i).namePrefix;
        const size_t width = 1 + std::strlen(model);
        // With ten-letter names width is 11 and column runs 1, 12, 23 up to 78 after seven names;
        // an eighth would reach 89, above 88, so it opens a new row. The test for column > 0 keeps
        // an overlong first name from leaving an empty row.
        if (column > 0 && column + width > kModelLine) {
            std::fputc('\n', out);
            column = 0;
        }
        // fprintf returns the number of characters written, here 1, so a row's first name ends up
        // two blanks in and column stays the true width.
        if (column == 0) column = static_cast<size_t>(std::fprintf(out, " "));
        column += static_cast<size_t>(std::fprintf(out, " %s", model));
    }
    std::fputc('\n', out);
}

}  // namespace

int32_t AnswerOptions(int argc, char** argv, FILE* out, FILE* err) {
    const tHostFileNames files = DeriveHostFileNames(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // Words without a dash do not end the scan, so "TEST --version" still prints the version
        // and starts nothing.
        if (argument[0] != '-') continue;
        if (std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0) {
            _PrintUsage(argv[0], out);
            return 0;
        }
        if (std::strcmp(argument, "--version") == 0) {
            std::fprintf(out, "%s (handheld GPS unit emulator) %s\n", files.baseName.c_str(),
                         EMULATOR_VERSION);
            return 0;
        }
        // Reached by a lone "-" as well. An unknown option placed before --help wins, because the
        // scan stops at the first dash argument.
        std::fprintf(err, "%s: unknown option '%s'\nTry '%s --help'.\n", files.baseName.c_str(),
                     argument, files.baseName.c_str());
        return kExitUsage;
    }
    // The value is -1, which cannot be confused with the exit codes 0 and 2 returned above.
    return kStartTheUnit;
}
