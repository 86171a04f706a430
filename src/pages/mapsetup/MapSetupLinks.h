// What the map set-up and customisation pages ask of other servers, behind one seam: the
// current map window and the compass screen mode, the product's brand and compass, the Database
// requests, EventGenerator's broadcast and date-known byte, and the Find By page the category
// chooser opens. The default goes to the real servers; tests put a recording stand-in in its
// place.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "windows/registry/PointRequest.h"

class tWindow;

class tMapSetupLinks {
public:
    virtual ~tMapSetupLinks() = default;
    // EventGenerator's current map window, 0 or 1.
    virtual int16_t CurrentMapWindow();
    // True while GroupManager shows the compass screen.
    virtual bool CompassMode();
    virtual int32_t ProductKind();
    virtual bool HasCompass();
    // The navigation monitor's date-known byte, which decides the date field.
    virtual uint8_t DateKnown();
    virtual void RescanMaps();
    virtual void CategoriesChanged();
    virtual void PostEvent(int32_t event);
    // The Find By page for a category (and a subcategory when given), as a child of parent,
    // through the page registry: nothing opens until the find pages register it.
    virtual void OpenFindBy(const tRefPtr<tWindow>& parent, const tString& category,
                            const tString& subcategory, bool hasSubcategory,
                            const tPointRequest& request);
};

tMapSetupLinks& MapSetupLinks();
// Null restores the default. The object must outlive its registration.
void SetMapSetupLinks(tMapSetupLinks* links);

// The screen group of the compass screen.
inline constexpr int32_t kCompassScreenGroup = 5;
