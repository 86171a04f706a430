#include "events/startup/ProgrammingStatus.h"

#include "base/text/Languages.h"
#include "base/text/String.h"
#include "base/text/TextCatalogue.h"
#include "graphics/engine/Graphics.h"

namespace {

constexpr tTextArray kTitle = TranslatedText("Flash programming status");

constexpr tTextArray kWarning = TranslatedText("DO NOT disconnect power!");

constexpr int32_t kBarLeft = 18;
constexpr int32_t kBarWidth = 144;
constexpr int32_t kBarStep = 4096;

}  // namespace

bool tProgrammingStatus::Create() {
    tSurfaceHandle surface;
    if (GraphicsCreateSurface(tScreenSize{180, 240}, true, 4, &surface) != 0) return false;
    mContext.AttachSurface(surface);
    mContext.SelectSymbolSet(0);
    return Created();
}

void tProgrammingStatus::Draw(int32_t imageLength, int32_t language) {
    if (!Created() || imageLength <= 0) return;
    if (language < 0 || language >= kLanguageCount) language = 0;
    mContext.AttachToLcd();
    mContext.SetColor(kFillRegister, 15);
    mContext.SetColor(kTextRegister, 0);
    mContext.SelectFont(9);
    mContext.DrawBox(0, 0, 179, 239, 0, 0);
    mContext.DrawText(10, 10, tString(kTitle[language]), 0, 0);
    mContext.DrawText(10, 30, tString(kWarning[language]), 0, 0);
    mContext.SetColor(kFillRegister, 0);
    mContext.SetColor(kPenRegister, 0);
    mContext.DrawBox(18, 192, 162, 216, 14, 0);
    int32_t x = kBarLeft;
    for (int64_t done = 0; done < imageLength; done += kBarStep) {
        const int32_t next = kBarLeft + static_cast<int32_t>(kBarWidth * done / imageLength);
        mContext.DrawBox(x, 193, next, 215, 0, 0);
        x = next;
    }
    mContext.Present();
}
