// Where the window system finds the pages of later subsystems: the page keys whose classes
// exist (registered with the window factory through here) and the constructors of child pages
// that take more than the factory's values. Until a subsystem registers a page, the actions that
// open it open nothing.
#pragma once

#include <cstdint>

#include "kernel/memory/CountedHandle.h"
#include "kernel/memory/RefPtr.h"
#include "kernel/tasks/KernelMutex.h"
#include "windows/registry/PointRequest.h"
#include "windows/registry/WindowFactory.h"

// The values of the find results page after its parent, in the page's order; the defaults
// make the recent-finds list.
struct tFindResultsValues {
    int32_t userWaypoints = 1;
    int32_t recentFinds = 1;
    int32_t searchKind = 0;
    tString category;
    tString subcategory;
    int32_t subcategoryGiven = 0;
    tString nameFilter;
    int32_t nameFilterGiven = 0;
    tPointRequest request;
    int32_t closeParent = 1;
};

class tPageRegistry {
public:
    static constexpr int32_t kMaxPages = 96;

    // Child pages; each builds the page on its parent, which pushes itself.
    struct tMakers {
        void (*findResults)(const tRefPtr<tWindow>& parent,
                            const tFindResultsValues& values) = nullptr;
        // A stored waypoint by number (stored set) or a map item.
        void (*waypointInfo)(const tRefPtr<tWindow>& parent, bool stored, int16_t number,
                             const tCountedHandle& item, int32_t pageValue, bool flag) = nullptr;
        void (*editTrail)(const tRefPtr<tWindow>& parent, int16_t trail) = nullptr;
        void (*editRoute)(const tRefPtr<tWindow>& parent, int16_t route) = nullptr;
        void (*tideStation)(const tRefPtr<tWindow>& parent, const tCountedHandle& item) = nullptr;
        void (*currentStation)(const tRefPtr<tWindow>& parent,
                               const tCountedHandle& item) = nullptr;
        void (*portInfo)(const tRefPtr<tWindow>& parent, const tCountedHandle& item) = nullptr;
        // The objects of a chart at a picked point (a chart object item).
        void (*objectInfo)(const tRefPtr<tWindow>& parent, const tCountedHandle& item) = nullptr;
        void (*highwayExit)(const tRefPtr<tWindow>& parent, const tRefPtr<tObject>& details,
                            const tRefPtr<tObject>& exitList) = nullptr;
        // The Select Point page; the chosen point goes to the request's callbacks.
        void (*selectPoint)(const tRefPtr<tWindow>& parent, const tPointRequest& request,
                            int32_t flag) = nullptr;
        // The Find By page for the user's own waypoints, with the request it hands on.
        void (*findByWaypoints)(const tRefPtr<tWindow>& parent,
                                const tPointRequest& request) = nullptr;
        // The map category chooser ("Map Places") with the request it hands on.
        void (*mapPlaces)(const tRefPtr<tWindow>& parent, const tPointRequest& request,
                          int32_t flag) = nullptr;
        // The Find By page for a map category, and a subcategory when one is given.
        void (*findBy)(const tRefPtr<tWindow>& parent, const tString& category,
                       const tString& subcategory, bool hasSubcategory,
                       const tPointRequest& request) = nullptr;
        // The Find By Name page for the user's waypoints (mode 0) or a map category (mode 1).
        void (*findByName)(const tRefPtr<tWindow>& parent, int32_t mode,
                           const tPointRequest& request, int32_t searchKind,
                           const tString& category, const tString& subcategory,
                           bool hasSubcategory) = nullptr;
    };

    // Registers the page class for its key with the window factory and marks the key as
    // built. False when either registry is full.
    bool RegisterPage(const tWindowKey& key, tWindowConstructor make);
    bool HasPage(const tWindowKey& key);
    // Replaces the child-page constructors.
    void SetMakers(const tMakers& makers);
    tMakers Makers();
    // Forgets everything (tests).
    void Clear();

private:
    tKernelMutex mMutex{"PageRegistry"};
    int32_t mCount = 0;
    tWindowKey mKeys[kMaxPages] = {};
    tMakers mMakers;
};

tPageRegistry& PageRegistry();
