/*
 * Checks handles that share a closable object, a fixed-capacity subscriber list and a
 * reference-counted array. The handle tests follow two lifetimes through tClosable: mCloses rises
 * when the last handle using an object goes, while sAlive falls when the last counted pointer
 * goes. Because sAlive is a static that outlives a single test, each test has to drop its objects
 * before it ends, or exact counts expected later would be off.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "kernel/memory/CountedHandle.h"
#include "kernel/memory/HandlePool.h"
#include "kernel/memory/RefArray.h"
#include "kernel/messages/SubscriberList.h"
#include "kernel/tasks/KernelLock.h"

namespace {

// Closing and destroying are counted apart, so an object can be seen closed but still alive.
// mCloses belongs to one object, sAlive to all instances together.
class tClosable : public tObject {
public:
    static inline int sAlive = 0;
    tClosable() { ++sAlive; }
    ~tClosable() override { --sAlive; }
    void Close() override { ++mCloses; }
    int mCloses = 0;
};

// A failed creation is recorded but the handle is still returned: the fatal ASSERT macros can't be
// used in a function that returns a value.
tCountedHandle _NewHandle(const tRefPtr<tObject>& object) {
    tCountedHandle handle;
    EXPECT_EQ(HandlePool().CreateHandle(object, &handle), 0);
    return handle;
}

}  // namespace

TEST(CountedHandle, TheLastOfTheCopiesClosesTheObjectOnce) {
    tRefPtr<tClosable> object = MakeRef<tClosable>();
    {
        tCountedHandle first = _NewHandle(object);
        {
            // The copy joins the count of first, making 2 users; its scope end brings that back to
            // 1, which must not close the object.
            tCountedHandle second(first);
            EXPECT_EQ(first.Users(), 2);
            EXPECT_TRUE(first == second);
        }
        EXPECT_EQ(object->mCloses, 0);
        EXPECT_EQ(first.Users(), 1);
    }
    EXPECT_EQ(object->mCloses, 1);
    EXPECT_EQ(tClosable::sAlive, 1) << "the counted pointer keeps the closed object";
    object = nullptr;
    EXPECT_EQ(tClosable::sAlive, 0);
}

TEST(CountedHandle, AssigningACopyOfItselfChangesNothing) {
    tRefPtr<tClosable> object = MakeRef<tClosable>();
    tCountedHandle handle = _NewHandle(object);
    tCountedHandle copy(handle);
    // First a different handle with the same count, then the very same handle. A use added or
    // dropped without its counterpart would show as 3 or 1 instead of 2.
    handle = copy;
    handle = handle;
    EXPECT_EQ(handle.Users(), 2);
    EXPECT_EQ(object->mCloses, 0);
}

TEST(CountedHandle, AssignmentClosesTheLastUsersObjectAndJoinsTheOther) {
    tRefPtr<tClosable> a = MakeRef<tClosable>();
    tRefPtr<tClosable> b = MakeRef<tClosable>();
    tCountedHandle handleA = _NewHandle(a);
    tCountedHandle handleB = _NewHandle(b);
    // handleA is the only user of a, so a closes here, while b goes from 1 user to 2.
    handleA = handleB;
    EXPECT_EQ(a->mCloses, 1);
    EXPECT_EQ(b->mCloses, 0);
    EXPECT_EQ(handleB.Users(), 2);
    EXPECT_EQ(handleA.Object(), b.Get());

    tCountedHandle empty;
    tCountedHandle other;
    // Two empty handles compare unequal, so == can't be used to test for emptiness; Users() or
    // Object() can.
    EXPECT_FALSE(empty == other) << "empty handles hold no object";
    EXPECT_TRUE(empty != other);
    EXPECT_EQ(empty.Users(), 0);
    // b goes from 2 users to 1 here and to 0 when handleA is emptied, and only that second step
    // closes it.
    handleB = empty;
    EXPECT_EQ(b->mCloses, 0) << "handleA still uses b";
    handleA = empty;
    EXPECT_EQ(b->mCloses, 1);
}

TEST(CountedHandle, AMoveHandsTheUseOverAndLeavesTheSourceEmpty) {
    tRefPtr<tClosable> a = MakeRef<tClosable>();
    tRefPtr<tClosable> b = MakeRef<tClosable>();
    tCountedHandle first = _NewHandle(a);
    tCountedHandle copy(first);

    // first and copy are the 2 users of a before the move; moved takes the place of first, so the
    // count stays 2.
    tCountedHandle moved(std::move(first));
    EXPECT_EQ(first.Object(), nullptr);
    EXPECT_EQ(first.Users(), 0);
    EXPECT_EQ(moved.Object(), a.Get());
    EXPECT_EQ(moved.Users(), 2) << "a move neither adds nor drops a user";

    tCountedHandle empty;
    empty = std::move(moved);
    EXPECT_EQ(empty.Users(), 2);
    EXPECT_EQ(moved.Users(), 0);

    // Over a handle sharing the count: the source's use ends, the target keeps its own.
    empty = std::move(copy);
    EXPECT_EQ(empty.Users(), 1);
    EXPECT_EQ(copy.Object(), nullptr);
    EXPECT_EQ(a->mCloses, 0);

    // Over the last user of another object: that object closes first.
    tCountedHandle other = _NewHandle(b);
    other = std::move(empty);
    EXPECT_EQ(b->mCloses, 1);
    EXPECT_EQ(other.Object(), a.Get());
    EXPECT_EQ(other.Users(), 1);

    tCountedHandle& self = other;
    // The reference makes source and target the same handle. Clearing the source after the
    // transfer would lose the only use of a and close it.
    other = std::move(self);
    EXPECT_EQ(other.Users(), 1) << "a move onto itself changes nothing";
    EXPECT_EQ(a->mCloses, 0);
    other = tCountedHandle();
    EXPECT_EQ(a->mCloses, 1);
}

TEST(CountedHandle, MovesTakeNoKernelLock) {
    // The lock is active for the test and set back as it was once the handles and the object
    // below are gone: their destructors take it.
    struct tActiveLock {
        // The initialiser runs before the constructor body, so the earlier state is saved before
        // the lock is switched on.
        bool wasActive = KernelLockActive();
        tActiveLock() { SetKernelLockActive(true); }
        ~tActiveLock() { SetKernelLockActive(wasActive); }
    } active;
    tRefPtr<tClosable> object = MakeRef<tClosable>();
    tCountedHandle handles[4];
    handles[0] = _NewHandle(object);

    // Another thread holds the kernel lock while this one moves the handle along the array
    // and back: a move that took the lock could not finish until it is released.
    std::mutex mutex;
    // One condition variable announces both flags; held and moved are read and written only under
    // mutex.
    std::condition_variable changed;
    bool held = false;
    bool moved = false;
    std::thread holder([&] {
        // The kernel lock is taken before held is set, and waiting on the condition gives up only
        // mutex, so the kernel lock stays held throughout. The 10 second limit lets this thread
        // end, and be joined, even if the moves get stuck.
        tKernelLock lock;
        std::unique_lock<std::mutex> guard(mutex);
        held = true;
        changed.notify_all();
        changed.wait_for(guard, std::chrono::seconds(10), [&] { return moved; });
    });
    {
        std::unique_lock<std::mutex> guard(mutex);
        // The mover must not start earlier: it could finish before the kernel lock was taken and
        // the test would prove nothing.
        changed.wait(guard, [&] { return held; });
    }
    std::thread mover([&] {
        for (int32_t round = 0; round < 100; ++round) {
            // A round carries the handle through places 0, 1, 2, 3, then back, then 0 again. Each
            // target is empty when it is assigned, so no use ends on the way.
            for (int32_t i = 1; i < 4; ++i) handles[i] = std::move(handles[i - 1]);
            tCountedHandle back(std::move(handles[3]));
            handles[0] = std::move(back);
        }
        std::lock_guard<std::mutex> guard(mutex);
        moved = true;
        changed.notify_all();
    });
    bool movedWhileHeld = false;
    {
        std::unique_lock<std::mutex> guard(mutex);
        movedWhileHeld = changed.wait_for(guard, std::chrono::seconds(10), [&] { return moved; });
    }
    // Both threads are joined before the handles are read, since the mover writes the array
    // without holding mutex.
    holder.join();
    mover.join();
    EXPECT_TRUE(movedWhileHeld);
    EXPECT_EQ(handles[0].Object(), object.Get());
    EXPECT_EQ(handles[0].Users(), 1);
    EXPECT_EQ(object->mCloses, 0);
}

TEST(CountedHandle, PoolGivesBackTheObjectAndKeepsNoMemory) {
    tRefPtr<tClosable> object = MakeRef<tClosable>();
    tCountedHandle handle = _NewHandle(object);
    tRefPtr<tObject> out;
    EXPECT_EQ(HandlePool().GetObject(&out, handle), 0);
    EXPECT_EQ(out.Get(), object.Get());
    // Both byte counters read 0 even though a handle is in use.
    EXPECT_EQ(HandlePool().BytesInUse(), 0);
    EXPECT_EQ(HandlePool().PeakBytes(), 0);
}

TEST(CountedHandle, DeleteRefCountedObjectDestroysSingleObjectsAndArrays) {
    {
        // The object is held through its base type, so sAlive returning to 0 shows that the
        // derived destructor ran.
        tRefPtr<tObject> object(MakeRef<tClosable>());
        EXPECT_EQ(tClosable::sAlive, 1);
    }
    EXPECT_EQ(tClosable::sAlive, 0);
    tClosable* single = MemNew<tClosable>();
    DeleteRefCountedObject(single);
    tClosable* array = MemNewArray<tClosable>(3);
    // Exactly 3 also proves that the single object is gone; otherwise the count would be 4.
    EXPECT_EQ(tClosable::sAlive, 3);
    // Only the pointer is passed, so the number of elements to destroy has to come from the block
    // itself.
    DeleteRefCounted<tClosable>(array);
    EXPECT_EQ(tClosable::sAlive, 0);
    DeleteRefCounted<tClosable>(MemNewArray<tClosable>(0));
}

namespace {

// Keys are joined in index order, so the expected strings check the positions as well as the
// contents.
std::string _Keys(const tSubscriberList& list) {
    std::string text;
    for (int16_t i = 0; i < list.Count(); ++i)
        text += (text.empty() ? "" : " ") + std::to_string(list.At(i)->mKey);
    return text;
}

}  // namespace

TEST(SubscriberList, AFullListRefusesAndReleasesTheObject) {
    tSubscriberList list(2);
    const tMailboxAddress mailbox{3, 4};
    EXPECT_TRUE(list.Add(1, &mailbox));
    EXPECT_TRUE(list.Add(2, &mailbox, tRefPtr<tObject>(MakeRef<tClosable>())));
    // The list holds 2 entries, so this one is refused and its object dies with the temporary
    // pointer. The one left alive belongs to key 2; key 1 has none.
    EXPECT_FALSE(list.Add(3, &mailbox, tRefPtr<tObject>(MakeRef<tClosable>())));
    EXPECT_EQ(tClosable::sAlive, 1);
    EXPECT_EQ(_Keys(list), "1 2");
}

TEST(SubscriberList, RemoveAtMovesTheLastEntryIntoThePlaceAndStepsBack) {
    tSubscriberList list(3);
    const tMailboxAddress mailboxes[] = {{1, 0}, {2, 0}, {3, 0}};
    for (int32_t i = 0; i < 3; ++i)
        list.Add(i, &mailboxes[i], tRefPtr<tObject>(MakeRef<tClosable>()));
    int16_t index = 0;
    // The index is passed by reference and changed. Removing place 0 from keys 0 1 2 puts key 2
    // there, giving "2 1", and index becomes -1, so a loop's increment lands on 0 and visits the
    // moved entry.
    list.RemoveAt(index);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(_Keys(list), "2 1");
    EXPECT_EQ(list.At(0)->mMailbox, mailboxes[2]);
    EXPECT_EQ(tClosable::sAlive, 2);
}

TEST(SubscriberList, RemoveNeedsBothTheMailboxAndTheKey) {
    tSubscriberList list(3);
    const tMailboxAddress mailbox{5, 9};
    // Shares the first value with mailbox and differs in the second, so a match on the first alone
    // would remove the wrong subscriber.
    const tMailboxAddress sameSlot{5, 10};
    list.Add(7, &mailbox);
    EXPECT_FALSE(list.Remove(8, &mailbox));
    EXPECT_FALSE(list.Remove(7, &sameSlot));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_TRUE(list.Remove(7, &mailbox));
    EXPECT_EQ(list.Count(), 0);
}

TEST(RefArray, SharesOneBlockAndFreesItWithTheLastReference) {
    int32_t before = MemBytesInUse();
    {
        tRefArray<int32_t> values = tRefArray<int32_t>::Make(4);
        ASSERT_TRUE(values);
        EXPECT_EQ(values.Count(), 4);
        EXPECT_EQ(values[3], 0);
        tRefArray<int32_t> copy = values;
        *copy.At(2) = 17;
        EXPECT_EQ(values[2], 17);
        // Two references, values and copy, take the word from -1 to -3.
        EXPECT_EQ(RefWord(values.Get()), -3);
        tCountedBuffer buffer;
        EXPECT_EQ(buffer.mCount, 0);
        EXPECT_FALSE(buffer.mBuffer);
    }
    EXPECT_EQ(MemBytesInUse(), before);
}
