// Request 0, the map object under the cursor of a map view, and the synchronous look-up of a
// named map feature near a position. The pick is the map renderer's: request 0 prepares a pick
// job like a drawing of the view, lets it take over the marked items inside its screen (the
// marked items as the map database holds them under its mutex) and runs the pick under the view
// slot's mutex. A cancel of the map queries ends the pick early; the reply goes out all the
// same with what was found so far.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/text/String.h"
#include "kernel/memory/CountedHandle.h"
#include "search/server/DataSearchWork.h"

class tMapDrawJob;

// What the pick of request 0 answers: found, the item, its name, second and value texts, its
// kind and value (both 1000 when nothing was found).
struct tObjectInfoAnswer {
    uint8_t mFound = 0;
    tCountedHandle mItem;
    tString mTexts[3];
    int32_t mKind = 1000;
    int32_t mValue = 1000;
};

// The pick of a prepared job (tMapDrawJob::GetObjectInfoAt with the screen point and the two
// radii), replaceable by tests; null restores the job's own.
using tObjectInfoPick = void (*)(tMapDrawJob& job, const tMercatorPoint& world,
                                 const tPoint16& screenPoint, uint16_t radius,
                                 uint16_t secondRadius, tObjectInfoAnswer* answer);
void SetObjectInfoPick(tObjectInfoPick pick);

// The answer of request 0; a view slot outside 0 to 4 finds nothing.
tObjectInfoAnswer PickObjectInfo(const tMailboxAddress& requester, uint16_t viewSlot,
                                 const tMercatorPoint& worldPoint, const tMapViewBytes& view,
                                 const tPoint16& screenPoint, uint16_t radius,
                                 uint16_t secondRadius);
// Posts reply 1 with the sequence and PickObjectInfo's answer.
void ObjectInfoAt(uint16_t sequence, const tMailboxAddress& requester, uint16_t viewSlot,
                  const tMercatorPoint& worldPoint, const tMapViewBytes& view,
                  const tPoint16& screenPoint, uint16_t radius, uint16_t secondRadius,
                  tReplyTo replyTo);

// 0 and the map item of the point feature of that name near the position (±500 map units);
// 1 and an empty handle when there is none.
int32_t FindNamedItemNear(int32_t northing, int32_t easting, const tString& name,
                          tCountedHandle* item);
