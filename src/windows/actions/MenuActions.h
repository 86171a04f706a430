// The actions behind the menu items: page openings, submenus, on/off settings, confirmations
// and commands, filled into the item slots by RegisterMenuActions. Every action runs on its
// menu row window, under that window's mutex, and makes the row the parent of the message
// boxes and pages it opens.
#pragma once

#include <cstdint>

#include "base/text/TextCatalogue.h"
#include "kernel/messages/MailboxAddress.h"
#include "windows/registry/WindowManagerTexts.h"

class tMenuItemWindow;
class tWindow;

// Fills the action slots of every menu item.
void RegisterMenuActions();

// Opens the page {1, windowId} when a page class is registered for it; otherwise nothing.
void OpenItemPage(tMenuItemWindow& row, int32_t windowId);
// Restores the factory settings, keeping the records that must survive a reset.
void ResetAllOptions(const tMailboxAddress& owner);
// A broadcast event on a menu row (event 23 completes Navigate Trail).
void MenuActionEvent(tMenuItemWindow& row, int32_t event);

void CloseMenus(const tWindow& row);
// The refusal box: "Error", no time-out, EXIT closes, no buttons.
void ShowMenuError(tWindow& parent, const tUiText& text);
// The error box of a failed waypoint store: 2 out of space, 3 no more waypoints; other
// results show nothing.
void ShowWaypointStoreError(tWindow& parent, int32_t result);

inline constexpr tUiText kTextOutOfSpace = TranslatedText(
    "Out of data storage space. Delete waypoints, routes, icons, or trails to free storage.");
inline constexpr tUiText kTextNoMoreWaypoints = TranslatedText(
    "No more waypoints are allowed. You must delete an existing waypoint before another can be "
    "added.");
inline constexpr tUiText kTextNoMoreRoutes = TranslatedText(
    "No more routes are allowed. You must delete an existing route before another can be added.");
