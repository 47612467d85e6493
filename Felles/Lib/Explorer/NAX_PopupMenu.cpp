/*
 * Holds one static hook that PopupNaxMenu calls in place of the menu's modal exec when it is set;
 * SetNaxPopupMenuHook swaps it and returns the old one.
 */
#include "NAX_PopupMenu.h"

#include <QMenu>
#include <utility>

namespace {

TNaxPopupMenuHook& currentHook()
{
    static TNaxPopupMenuHook hook;
    return hook;
}

} // namespace

void PopupNaxMenu(QMenu& menu, const QPoint& screenPoint)
{
    if (const auto& hook = currentHook())
        hook(menu, screenPoint);
    else
        menu.exec(screenPoint);
}

TNaxPopupMenuHook SetNaxPopupMenuHook(TNaxPopupMenuHook hook)
{
    return std::exchange(currentHook(), std::move(hook));
}
