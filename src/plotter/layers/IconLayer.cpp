/*
 * Reads the stored icons one by one and draws those in view, checking for cancellation before each
 * read.
 */
#include "plotter/layers/IconLayer.h"

#include "storage/store/DataStorageClient.h"

void DrawIcons(tLayerJob& job) {
    tDataStorageClient store;
    uint16_t count = 0;
    if (store.GetIconCount(&count) != 0) return;
    job.canvas.SelectSymbolSet(0);
    for (int32_t i = 0; i < count; ++i) {
        if (job.Cancelled()) return;
        tIcon icon;
        // A record that cannot be read is skipped and the rest are still drawn.
        if (store.ReadIcon(static_cast<int16_t>(i), &icon) != 0) continue;
        tPoint16 screen;
        if (job.view.WorldToScreenIfVisible(icon.mPosition, &screen))
            job.canvas.DrawSymbol(screen, icon.mSymbol, false);
    }
}
