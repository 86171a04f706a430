/*
 * Computes the overall percentage of a transfer and posts it in a save or load reply, the two
 * differing only in reply type. A tUserDataProgress adds the state: NextSection must run before
 * the first Report of a section, because the section number starts at -1.
 */
#include "search/userdata/UserDataProgress.h"

#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "search/messages/DataSearchReplies.h"
#include "search/userdata/UserDataFormat.h"

namespace {

template <class tReply>
void _Post(int16_t sectionCount, int16_t section, int16_t percent, const tMailboxAddress& replyTo) {
    // Without sections there is nothing to divide by, and no message is sent.
    if (sectionCount <= 0) return;
    tRefPtr<tReply> reply = MakeRef<tReply>();
    if (!reply) return;
    // Section 1 of 4 at 50 percent gives (100 + 50) / 4 = 37.
    reply->mValue16 = static_cast<int16_t>((section * 100 + percent) / sectionCount);
    tRefPtr<tMessage> message{tRefPtr<tDataSearchReply>(reply)};
    tMailbox::Post(&replyTo, &message, kPostTimeout);
}

}  // namespace

void PostSaveProgress(int16_t sectionCount, int16_t section, int16_t percent,
                      const tMailboxAddress& replyTo) {
    _Post<tUserDataSaveProgress>(sectionCount, section, percent, replyTo);
}

void PostLoadProgress(int16_t sectionCount, int16_t section, int16_t percent,
                      const tMailboxAddress& replyTo) {
    _Post<tUserDataLoadProgress>(sectionCount, section, percent, replyTo);
}

void tUserDataProgress::Report(int32_t percent) {
    if (mReplyTo == kNoMailbox) return;
    const auto p = static_cast<int16_t>(percent);
    if (mKind == tKind::kSave)
        PostSaveProgress(mSectionCount, mSection, p, mReplyTo);
    else
        PostLoadProgress(mSectionCount, mSection, p, mReplyTo);
}

int16_t tUserDataProgress::CountSections(uint16_t sections) {
    int16_t count = 0;
    // Walks the flags upward and stops after the trails flag, so higher bits are not counted:
    // flags 5 give 2.
    for (uint16_t bit = 1; bit <= kUserDataTrails; bit <<= 1) count += (sections & bit) ? 1 : 0;
    return count;
}
