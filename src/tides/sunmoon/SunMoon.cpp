/*
 * Receives requests through a mailbox, computes rise and set times and posts the answer to the
 * address in the request. The entry opens the mailbox and then registers the client; after that
 * SunMoonDispatch picks the sun or moon calculation by message id. Both calculations take the
 * position and date from the query, convert hours to local dates with its offset, and copy the
 * request's number into the reply.
 */
#include "tides/sunmoon/SunMoon.h"

#include <numbers>

#include "base/geo/Position.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/tasks/KernelLock.h"
#include "tides/sunmoon/SunMoonAlgorithms.h"
#include "tides/sunmoon/SunMoonClient.h"
#include "tides/sunmoon/SunMoonRequestMessage.h"

namespace {

constexpr int32_t kPostTimeoutMs = 12000;
constexpr double kDegrees = 180.0 / std::numbers::pi;

tRefPtr<tMailbox> gMailbox;
tMailboxAddress gAddress = kNoMailbox;

void _Reply(const tMailboxAddress& replyTo, tRefPtr<tMessage> message) {
    if (message) tMailbox::Post(&replyTo, &message, kPostTimeoutMs);
}

}  // namespace

void SunMoonEntry(tStacklessServerRecord* record) {
    // Static because its address is handed to the registration and must stay valid after the entry
    // returns.
    static tSunMoonClient client;
    OpenStacklessServer(record, kSunMoonId, &SunMoonDispatch, &gMailbox, &gAddress);
    RegisterSunMoonLinks(&client);
}

tMailboxAddress SunMoonMailboxAddress() {
    tKernelLock lock;
    return gAddress;
}

void SunMoonDispatch(tRefPtr<tMessage>* message) {
    // The family is tested before the id, since the casts below rely on both to identify the
    // request's type.
    if (!*message || (*message)->mFamily != kSunMoonId) return;
    switch ((*message)->mId) {
        case tSunMoonRequestMessage::kSunId:
            ComputeSunTimes(static_cast<const tSunMoonRequestMessage&>(**message));
            return;
        case tSunMoonRequestMessage::kMoonId:
            ComputeMoonTimes(static_cast<const tSunMoonRequestMessage&>(**message));
            return;
        default:
            return;
    }
}

tRefPtr<tSunTimesMessage> ComputeSunTimes(const tSunMoonRequestMessage& request) {
    const tPosition position(request.mQuery.mPosition);
    const tDateTime& date = request.mQuery.mDate;
    const tSunTimes times =
        SunRiseSet(date.mYear, date.mMonth, date.mDay, position.mLatitude * kDegrees,
                   position.mLongitude * kDegrees, kSunAltitude, true);
    tRefPtr<tSunTimesMessage> reply = MakeRef<tSunTimesMessage>();
    if (!reply) return reply;
    reply->mNumber = request.mNumber;
    reply->mValue = times.flags;
    const int32_t offset = request.mQuery.mParameter;
    // A rise at 5.51 hours UTC with an offset of 3600 becomes 06:30:36 local and is rounded to
    // 06:31. A flagged event leaves its date at the default.
    if (!(times.flags & kSunNoRise)) reply->mRise = HoursToLocalDate(date, times.rise, offset);
    if (!(times.flags & kSunNoSet)) reply->mSet = HoursToLocalDate(date, times.set, offset);
    _Reply(request.mReplyTo, reply);
    return reply;
}

tRefPtr<tMoonTimesMessage> ComputeMoonTimes(const tSunMoonRequestMessage& request) {
    const tPosition position(request.mQuery.mPosition);
    const tDateTime& date = request.mQuery.mDate;
    const int32_t offset = request.mQuery.mParameter;
    // The offset is not counted twice: here it selects the local day to search, but the results
    // come back in UTC and need it again in HoursToLocalDate.
    const tMoonTimes times = MoonRiseSet(offset, date.mYear, date.mMonth, date.mDay,
                                         position.mLatitude, position.mLongitude);
    tRefPtr<tMoonTimesMessage> reply = MakeRef<tMoonTimesMessage>();
    if (!reply) return reply;
    reply->mNumber = request.mNumber;
    constexpr double kHoursPerRadian = 24.0 / (2.0 * std::numbers::pi);
    // MoonRiseSet leaves a time unwritten when there is no crossing, so -1.0 can be compared
    // exactly. Rise and set are tested apart, as a day may have just one.
    if (times.rise == -1.0)
        reply->mValue |= kMoonNoRise;
    else
        reply->mRise = HoursToLocalDate(date, times.rise * kHoursPerRadian, offset);
    if (times.set == -1.0)
        reply->mValue |= kMoonNoSet;
    else
        reply->mSet = HoursToLocalDate(date, times.set * kHoursPerRadian, offset);
    reply->mPhase = times.fraction;
    // The moon waxes while the next phase is the first quarter (1) or full (2); 0, 3 and 4 give 0.
    reply->mByte = (times.nextQuarter == 1 || times.nextQuarter == 2) ? 1 : 0;
    _Reply(request.mReplyTo, reply);
    return reply;
}
