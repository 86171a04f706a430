/*
 * Takes the leading number off a tilde-separated text, so that repeated calls read successive
 * fields.
 */
#include "map/catalogue/TakeNumberField.h"

int32_t TakeNumberField(tString* text) {
    // Parsed first, because the text is overwritten below.
    const int32_t value = text->ParseInt();
    const int32_t tilde = text->Find(tString("~"), 0);
    if (tilde < 1) {
        *text = tString();
    } else {
        tString rest;
        text->Mid(&rest, tilde + 1, text->Length() - 1);
        *text = rest;
    }
    return value;
}
