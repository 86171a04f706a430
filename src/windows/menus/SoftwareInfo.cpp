#include "windows/menus/SoftwareInfo.h"

#include "base/servers/TestsClient.h"
#include "base/text/TextCatalogue.h"
#include "host/HostPlatform.h"
#include "windows/actions/MenuActionLinksServices.h"
#include "windows/base/MessageBox.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tUiText kTextTitle = TranslatedText("Software Info");
constexpr tUiText kTextVersion = TranslatedText("Version");
// The build line and the data notices stay the same in every language.
constexpr tUiText kTextBuild = NeutralText("Build: ");
constexpr tUiText kTextPoi = NeutralText("Points of interest: ");
constexpr tUiText kTextMapData = NeutralText("Map data: ");
constexpr tUiText kTextNone = NeutralText("none");
constexpr tUiText kTextOneFile = NeutralText(" map file on the card");
constexpr tUiText kTextFiles = NeutralText(" map files on the card");
constexpr int32_t kIconNotice = 70;

// One line naming where the data comes from: the map files found on the card, or none.
tString _Notice(const tUiText& what, int32_t files, int32_t language) {
    tString line = UiText(what, language);
    if (files <= 0) {
        line += UiText(kTextNone, language);
        return line;
    }
    line.AppendInt(files);
    line += UiText(files == 1 ? kTextOneFile : kTextFiles, language);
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
    text += tString("\n");
    text += UiText(kTextBuild, language);
    text += tString(HostBuildName());
    text += tString("\n\n");
    tMenuActionLinksServices& services = MenuActionLinksServices();
    text += _Notice(kTextPoi, services.CountCardMapFiles(true), language);
    text += tString("\n");
    text += _Notice(kTextMapData, services.CountCardMapFiles(false), language);
    return text;
}

void ShowSoftwareInfo(const tMailboxAddress& owner, tWindow& parent) {
    ShowMessageBox(tRefPtr<tWindow>(&parent), UiText(kTextTitle, parent.mLanguage),
                   SoftwareInfoText(owner, parent.mLanguage), kIconNotice, 0, 1, 0, tString());
}
