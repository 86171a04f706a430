#include "windows/SoftwareInfo.h"

#include "base/TestsClient.h"
#include "windows/MenuActionLinksServices.h"
#include "windows/MessageBox.h"
#include "windows/WindowManagerTexts.h"

namespace {

constexpr tUiText kTextTitle = EnglishText("Software Info");
constexpr tUiText kTextVersion = EnglishText("Version");
constexpr int32_t kIconNotice = 70;

// One line naming where the data comes from: the map files found on the card, or none.
tString _Notice(const char* what, int32_t files) {
    tString line(what);
    if (files <= 0) {
        line += tString("none");
        return line;
    }
    line.AppendInt(files);
    line += tString(files == 1 ? " map file on the card" : " map files on the card");
    return line;
}

}  // namespace

tString SoftwareInfoText(const tMailboxAddress& owner, int32_t language) {
    tString unit;
    tString buildTime;
    int32_t build = 0;
    int32_t second = 0;
    tSoftwareVersion version{};
    tTestsClient(&owner).GetSoftwareInfo(&unit, &build, &second, &version, &buildTime);

    tString text = unit;
    text += tString("\n");
    text += UiText(kTextVersion, language);
    text += tString(" ");
    text.AppendInt(version.major);
    text.AppendChar('.');
    text.AppendInt(version.minor);
    text.AppendChar('.');
    text.AppendInt(version.build);
    text += tString("\nBuild: PC-Win32\n\n");
    tMenuActionLinksServices& services = MenuActionLinksServices();
    text += _Notice("Points of interest: ", services.CountCardMapFiles(true));
    text += tString("\n");
    text += _Notice("Map data: ", services.CountCardMapFiles(false));
    return text;
}

void ShowSoftwareInfo(const tMailboxAddress& owner, tWindow& parent) {
    ShowMessageBox(tRefPtr<tWindow>(&parent), UiText(kTextTitle, parent.mLanguage),
                   SoftwareInfoText(owner, parent.mLanguage), kIconNotice, 0, 1, 0, tString());
}
