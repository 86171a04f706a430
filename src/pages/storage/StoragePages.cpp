#include "pages/storage/StoragePages.h"

#include "pages/storage/BrowseFilesPage.h"
#include "pages/storage/IconNoticePopup.h"
#include "pages/storage/StorageUsedPage.h"
#include "windows/registry/PageRegistry.h"

void RegisterStoragePages() {
    PageRegistry().RegisterPage(tBrowseFilesPage::kKey, &tBrowseFilesPage::Make);
    PageRegistry().RegisterPage(tStorageUsedPage::kKey, &tStorageUsedPage::Make);
    PageRegistry().RegisterPage(tIconNoticePopup::kKey, &tIconNoticePopup::Make);
}
