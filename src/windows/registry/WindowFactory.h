// The window factory: turns a window key into a window of its class. Pages of later
// subsystems register their constructors for their keys as they are built; a key of the
// factory's table that has no constructor yet gets the placeholder window, so every screen
// slot shows something; a key outside the table creates nothing.
#pragma once

#include <cstdint>

#include "graphics/engine/DrawingContext.h"
#include "kernel/memory/RefPtr.h"
#include "kernel/messages/MailboxAddress.h"
#include "kernel/tasks/KernelMutex.h"
#include "storage/userdata/GroupStore.h"
#include "windows/base/Window.h"

class tWindowManager;

// The eight values every window constructor of the factory receives.
struct tWindowArgs {
    tWindowKey key;
    tWindowRect rect;  // as asked for by the caller; each class decides what to do with it
    tMailboxAddress owner = kNoMailbox;
    tKernelMutex* mutex = nullptr;
    tDrawingContext context;
    tWindowManager* manager = nullptr;
    int32_t language = 0;
};

// Builds the window; null when memory ran out.
using tWindowConstructor = tRefPtr<tWindow> (*)(const tWindowArgs& args);

class tWindowFactory {
public:
    static constexpr int32_t kMaxRegistrations = 96;

    // Registers the constructor for the ids firstId..lastId of the category; the keys of
    // that range outside the key table still create nothing. A later registration of a key
    // replaces an earlier one. False when the registry is full.
    bool Register(int32_t category, int32_t firstId, int32_t lastId, tWindowConstructor make);
    // Forgets the registrations (tests).
    void Clear();
    // The constructor for a key: the registered one, else the window system's own class (menu
    // list, pages popup, menu rows), else the placeholder's for a key of the table; null for a
    // key outside the table.
    tWindowConstructor Find(const tWindowKey& key);

private:
    struct tEntry {
        int32_t category;
        int32_t firstId;
        int32_t lastId;
        tWindowConstructor make;
    };
    tKernelMutex mMutex{"WindowFactory"};
    int32_t mCount = 0;
    tEntry mEntries[kMaxRegistrations] = {};
};

tWindowFactory& TheWindowFactory();
