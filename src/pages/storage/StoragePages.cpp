/*
 * Makes the storage pages known to the program: four layout tables are registered by name, and
 * three pages by window key with the function that builds them.
 */
#include "pages/storage/StoragePages.h"

#include "graphics/controls/LayoutTables.h"
#include "pages/storage/BrowseFilesPage.h"
#include "pages/storage/CardInfoPage.h"
#include "pages/storage/FileDetailsPage.h"
#include "pages/storage/IconNoticePopup.h"
#include "pages/storage/StorageUsedPage.h"
#include "windows/registry/PageRegistry.h"

void RegisterStoragePages() {
    RegisterLayoutTable("tBrowseFilesPage", tBrowseFilesPage::LayoutTable());
    RegisterLayoutTable("tCardInfoPage", tCardInfoPage::LayoutTable());
    RegisterLayoutTable("tFileDetailsPage", tFileDetailsPage::LayoutTable());
    RegisterLayoutTable("tStorageUsedPage", tStorageUsedPage::LayoutTable());
    // The file details page has no maker here, as its constructor needs a parent and a catalogue
    // index.
    PageRegistry().RegisterPage(tBrowseFilesPage::kKey, &tBrowseFilesPage::Make);
    PageRegistry().RegisterPage(tStorageUsedPage::kKey, &tStorageUsedPage::Make);
    PageRegistry().RegisterPage(tIconNoticePopup::kKey, &tIconNoticePopup::Make);
}
