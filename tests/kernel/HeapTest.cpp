/*
 * Checks the kernel heap: the reference word kept with each block, the array layout, the byte
 * counters, the merging of free blocks and the reclaim hook. A release is entered with the kernel
 * lock held and gives it up itself, so each one is paired with a KernelEnter before it. The tests
 * share one heap, so they free what they take and compare counters with a value read at the start.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kernel/memory/Heap.h"
#include "kernel/memory/RefPtr.h"
#include "kernel/tasks/KernelLock.h"

namespace {

int gDeleted = 0;
void _CountingDeleter(void* p) {
    ++gDeleted;
    MemFree(p);
}

struct tTracked {
    static inline int sAlive = 0;
    tTracked() { ++sAlive; }
    ~tTracked() { --sAlive; }
    int32_t mValue = 7;
};

}  // namespace

// With n references the word reads -1 - n: -1 when fresh, -3 after two adds, -2 after one release.
// The second release drops the last reference and runs the deleter.
TEST(Heap, ReferenceWordCountsDownFromMinusOneAndTheLastReleaseDeletesOnce) {
    gDeleted = 0;
    void* p = MemAlloc(24);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(RefWord(p), -1);
    {
        tKernelLock lock;
        RefAddRef(p);
        RefAddRef(p);
    }
    EXPECT_EQ(RefWord(p), -3);
    KernelEnter();
    RefRelease(p, &_CountingDeleter);
    EXPECT_EQ(gDeleted, 0);
    EXPECT_EQ(RefWord(p), -2);
    KernelEnter();
    RefRelease(p, &_CountingDeleter);
    EXPECT_EQ(gDeleted, 1);
    EXPECT_FALSE(KernelLockHeld());
}

TEST(Heap, ReleaseOfNullOrAStaticObjectDeletesNothingAndBalancesTheLock) {
    // Element 0 sits where the reference word of a pointer to element 1 is looked for. A heap
    // block would be deleted after one add and one release; here the word still reads -1 and the
    // deleter has not run.
    static int32_t staticObject[2] = {-1, 0};
    gDeleted = 0;
    KernelEnter();
    RefRelease(nullptr, &_CountingDeleter);
    // One entry covers both calls: the add keeps the lock and the release gives it up.
    KernelEnter();
    RefAddRef(&staticObject[1]);
    RefRelease(&staticObject[1], &_CountingDeleter);
    EXPECT_EQ(gDeleted, 0);
    EXPECT_EQ(staticObject[0], -1);
    EXPECT_FALSE(KernelLockHeld());
}

TEST(Heap, ArrayKeepsItsCountBeforeTheFirstElementAndItsReferencesBeforeThat) {
    tTracked* array = MemNewArray<tTracked>(3);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(tTracked::sAlive, 3);
    EXPECT_EQ(reinterpret_cast<int32_t*>(array)[-1], 3);
    EXPECT_EQ(reinterpret_cast<int32_t*>(array)[-2], -1);
    {
        tKernelLock lock;
        RefAddRef(array);
    }
    EXPECT_EQ(reinterpret_cast<int32_t*>(array)[-1], 3);
    // For an array, RefWord reaches past the element count to the word before it, so adding a
    // reference leaves the count at 3.
    EXPECT_EQ(RefWord(array), -2);
    KernelEnter();
    RefRelease(array, [](void* p) { MemDeleteArray(static_cast<tTracked*>(p)); });
    EXPECT_EQ(tTracked::sAlive, 0);
}

TEST(Heap, RefPtrSharesOneObjectAndDestroysItWithTheLastPointer) {
    {
        tRefPtr<tTracked> a = MakeRef<tTracked>();
        ASSERT_TRUE(a);
        tRefPtr<tTracked> b = a;
        EXPECT_EQ(RefWord(a.Get()), -3);
        // The move passes on b's reference, so the word stays at -3 for a and c.
        tRefPtr<tTracked> c = std::move(b);
        EXPECT_EQ(RefWord(a.Get()), -3);
        a = nullptr;
        EXPECT_EQ(tTracked::sAlive, 1);
        c = c;
        EXPECT_EQ(RefWord(c.Get()), -2);
    }
    EXPECT_EQ(tTracked::sAlive, 0);
}

TEST(Heap, CountersFollowAllocationsAndThePeakNeverFalls) {
    int32_t before = MemBytesInUse();
    void* a = MemAlloc(1000);
    int32_t withA = MemBytesInUse();
    // A lower bound, because a block may take more than the bytes asked for.
    EXPECT_GE(withA - before, 1000);
    void* b = MemAlloc(5000);
    int32_t peak = MemPeakBytes();
    EXPECT_GE(peak, MemBytesInUse());
    MemFree(b);
    EXPECT_EQ(MemBytesInUse(), withA);
    EXPECT_EQ(MemPeakBytes(), peak);
    MemFree(a);
    EXPECT_EQ(MemBytesInUse(), before);
}

TEST(Heap, FreedMemoryIsReusedAndNeighboursCoalesce) {
    void* a = MemAlloc(100);
    void* b = MemAlloc(100);
    void* c = MemAlloc(100);
    // Keeps c from merging with free memory behind it, so the joined block comes from a, b and c
    // alone.
    void* guard = MemAlloc(16);
    MemFree(b);
    EXPECT_EQ(MemAlloc(100), b);
    MemFree(a);
    MemFree(b);
    MemFree(c);
    // The three freed neighbours form one block that serves a request of their joint size.
    void* joined = MemAlloc(300);
    EXPECT_EQ(joined, a);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(joined) % 16, 0u);
    MemFree(joined);
    MemFree(guard);
}

TEST(Heap, SpareBytesAreNegativeWhenOnlyMoreHeapCouldServe) {
    void* a = MemAlloc(200);
    void* guard = MemAlloc(16);
    MemFree(a);
    EXPECT_GE(MemCanAllocate(100), 0);
    EXPECT_LT(MemCanAllocate(kUnitHeapBytes - 64), 0);
    MemFree(guard);
}

namespace {
std::vector<void*> gCache;
int gReclaimCalls = 0;
// Returns true after freeing one block and false once the cache is empty; the call that finds
// nothing is counted too.
bool _ReleaseOne() {
    ++gReclaimCalls;
    if (gCache.empty()) return false;
    MemFree(gCache.back());
    gCache.pop_back();
    return true;
}
}  // namespace

TEST(Heap, ExhaustionAsksTheReclaimHookUntilItHasNothingLeft) {
    // Fill the heap with 64 KB blocks held by the "cache".
    while (void* p = MemAlloc(64 * 1024)) gCache.push_back(p);
    // Set only after the filling loop: with the hook in place, a full heap would take blocks back
    // from gCache and the loop might never see a null.
    SetMemReclaimHook(&_ReleaseOne);
    ASSERT_GT(gCache.size(), 80u);
    size_t cached = gCache.size();
    gReclaimCalls = 0;
    // A request of three blocks' worth is served after the cache gave back enough of them.
    void* big = MemAlloc(3 * 64 * 1024);
    ASSERT_NE(big, nullptr);
    EXPECT_GE(gReclaimCalls, 3);
    EXPECT_LT(gCache.size(), cached);
    // With the cache empty, an impossible request fails after the hook reports nothing left.
    MemFree(big);
    gReclaimCalls = 0;
    // A request for the whole heap size can't be met, so the hook is asked until it returns false,
    // which empties the cache.
    EXPECT_EQ(MemAlloc(kUnitHeapBytes), nullptr);
    EXPECT_TRUE(gCache.empty());
    EXPECT_GE(gReclaimCalls, 1);
    // The hook is global and would otherwise still be called in later tests.
    SetMemReclaimHook(nullptr);
}
