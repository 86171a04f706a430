/*
 * Serves the engine's built-in texts, turning a null entry into an empty text.
 */
#include "charts/engine/S57StatusText.h"

#include "charts/engine/s57/S57Catalogue.h"

const char* S57StatusText(int32_t key) {
    const char* text = ChartText(key + 1);
    return text ? text : "";
}
