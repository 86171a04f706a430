// The progress of a user-data transfer, posted to the requester as message 12 (save) or 17
// (load) while the transfer runs: (section number × 100 + percent) / section count, where the
// section count is the number of selected sections and the first selected section is number 0.
#pragma once

#include <cstdint>

#include "kernel/messages/MailboxAddress.h"

void PostSaveProgress(int16_t sectionCount, int16_t section, int16_t percent,
                      const tMailboxAddress& replyTo);
void PostLoadProgress(int16_t sectionCount, int16_t section, int16_t percent,
                      const tMailboxAddress& replyTo);

// The progress of one transfer: counts the selected sections as they start and posts each
// value. With no reply address (kNoMailbox) nothing is posted.
class tUserDataProgress {
public:
    enum class tKind : uint8_t { kSave, kLoad };

    tUserDataProgress(tKind kind, int16_t sectionCount, const tMailboxAddress& replyTo)
        : mKind(kind), mSectionCount(sectionCount), mReplyTo(replyTo) {}

    // A selected section starts.
    void NextSection() { ++mSection; }
    void Report(int32_t percent);

    // The number of set bits among the four section flags.
    static int16_t CountSections(uint16_t sections);

private:
    tKind mKind;
    int16_t mSectionCount;
    int16_t mSection = -1;
    tMailboxAddress mReplyTo;
};
