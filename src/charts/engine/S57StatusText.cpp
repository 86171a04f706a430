#include "charts/engine/S57StatusText.h"

namespace {

constexpr const char* kTexts[] = {"ERROR TEXT (ENGLISH)", "Data not available", "Unknown"};

}  // namespace

const char* S57StatusText(int32_t key) {
    if (key < 0 || key >= static_cast<int32_t>(sizeof(kTexts) / sizeof(kTexts[0]))) return "";
    return kTexts[key];
}
