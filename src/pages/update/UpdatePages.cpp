/*
 * Connects the software update window to the layout tables, the page registry and the firmware
 * download page, each of which receives one of its static functions or tables.
 */
#include "pages/update/UpdatePages.h"

#include "graphics/controls/LayoutTables.h"
#include "pages/storage/FirmwareDownload.h"
#include "pages/update/SoftwareUpdateWindow.h"
#include "windows/registry/PageRegistry.h"

void RegisterUpdatePages() {
    RegisterLayoutTable("tSoftwareUpdateWindow", tSoftwareUpdateWindow::LayoutTable());
    PageRegistry().RegisterPage(tSoftwareUpdateWindow::kKey, &tSoftwareUpdateWindow::Make);
    SetReceiverUpdateWindowMaker(&tSoftwareUpdateWindow::MakeForFirmware);
}
