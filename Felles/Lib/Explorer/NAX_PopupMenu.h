#pragma once

#include <QPoint>
#include <functional>

class QMenu;

// Popup menus of the explorer go through one replaceable function, so that tests can choose
// an item instead of a user.
using TNaxPopupMenuHook = std::function<void(QMenu& menu, const QPoint& screenPoint)>;

// Shows the menu at the screen point and returns when it closes (an item chosen or not).
void PopupNaxMenu(QMenu& menu, const QPoint& screenPoint);

// Replaces the function that shows popup menus; returns the one it replaces. An empty hook
// restores the real menu.
TNaxPopupMenuHook SetNaxPopupMenuHook(TNaxPopupMenuHook hook);
