// Registers the card and storage pages that the window factory builds: Browse Files, Storage
// Used and the unformatted-card notice.
#pragma once

void RegisterStoragePages();
