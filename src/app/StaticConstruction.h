// The server objects built before the kernel starts, in their fixed order, and the order in
// which they are destroyed. The executable builds the one global of each row in table order
// and ends with _exit, so no destructor runs; tests build separate instances of the same rows
// and destroy them in the reverse order without the kernel running.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

enum class tStaticWhen : uint8_t {
    kBuilt,           // constructed here, in table order
    kEmptyReference,  // a server mailbox reference: empty until the server's task entry sets it
    kInsideGraphics,  // part of tGraphics (the blit lock; the shared buffers on first request)
    kWithUiSymbols,   // the pictures of UI symbols 69 to 72, made with UI symbol set 0
    kWithSubsystem,   // its subsystem is not built yet; the row joins with it
};

// A separately built instance of a row's object and how to destroy it.
struct tStaticObject {
    void* object = nullptr;
    void (*destroy)(void*) = nullptr;
};

struct tStaticRow {
    int16_t order;
    const char* global;
    tStaticWhen when;
    void (*constructGlobal)();        // kBuilt rows: builds the one global object
    tStaticObject (*makeInstance)();  // kBuilt rows: a separate instance (tests)
};

// The 25 rows in construction order.
std::span<const tStaticRow> StaticConstructionTable();

// Builds the global object of every built row in table order. Before the kernel starts;
// later calls find them built.
void ConstructServerObjects();

// Builds the other objects that are otherwise built on their first use and that threads
// share: those that a host thread or a task reaches under the kernel lock, and those shared by
// several tasks whose construction enters the kernel. A thread that met one of them half
// built would wait for it while holding the kernel lock, or while being the one task that
// runs, and the thread building it could then never go on; built before the first task
// starts, none can be met half built. Needs the host file names and the card reader's
// setting: the storage manager opens its devices.
void ConstructSharedObjects();

// Separate instances of the built rows, constructed in table order and destroyed in the
// reverse order; each step is logged as +order or -order.
class tServerObjects {
public:
    explicit tServerObjects(std::vector<int16_t>* log = nullptr);
    ~tServerObjects();
    tServerObjects(const tServerObjects&) = delete;
    tServerObjects& operator=(const tServerObjects&) = delete;

private:
    struct tEntry {
        int16_t order;
        tStaticObject object;
    };
    std::vector<tEntry> mObjects;
    std::vector<int16_t>* mLog;
};
