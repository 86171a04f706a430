// "Language": the list of the interface languages, each named in the current language. The
// choice takes effect when the page closes: a different language is stored and the whole
// interface is rebuilt in it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/text/Languages.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/WindowFactory.h"

class tLanguagePage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 11};
    enum tSlot : int16_t { kList = 0, kTitle = 1 };
    static constexpr int16_t kSlotCount = 2;
    // The language of each list row; language 8 is not offered.
    static constexpr int32_t kRowLanguages[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10};

    explicit tLanguagePage(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    // The name of a language as shown in the interface language; null outside 0..10.
    static const char* LanguageName(int32_t interfaceLanguage, int32_t language);

    void Close() override;
    void CreateControls() override;
    void InitControls() override;

private:
    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
};
