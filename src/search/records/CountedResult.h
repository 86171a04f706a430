// A result list or record carried whole in a reply's counted mResult: the query broker keeps
// the reply, and the pages read the list back under the broker's mutex with ResultOf.
#pragma once

#include "events/requests/DataSearchLinks.h"
#include "kernel/memory/Object.h"
#include "kernel/memory/RefPtr.h"

template <class T>
class tCountedResult : public tObject {
public:
    explicit tCountedResult(const T& value) : mValue(value) {}

    T mValue;
};

// Puts a copy of value into the reply's mResult (nothing when the heap is exhausted).
template <class T>
void SetResult(tDataSearchReply* reply, const T& value) {
    reply->mResult = tRefPtr<tObject>(MakeRef<tCountedResult<T>>(value));
}

// The reply's result as T, or null when it carries none of that type.
template <class T>
const T* ResultOf(const tDataSearchReply& reply) {
    const auto* result = dynamic_cast<const tCountedResult<T>*>(reply.mResult.Get());
    return result ? &result->mValue : nullptr;
}
