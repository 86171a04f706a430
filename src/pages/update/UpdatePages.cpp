#include "pages/update/UpdatePages.h"

#include "pages/storage/FirmwareDownload.h"
#include "pages/update/SoftwareUpdateWindow.h"
#include "windows/registry/PageRegistry.h"

void RegisterUpdatePages() {
    PageRegistry().RegisterPage(tSoftwareUpdateWindow::kKey, &tSoftwareUpdateWindow::Make);
    SetReceiverUpdateWindowMaker(&tSoftwareUpdateWindow::MakeForFirmware);
}
