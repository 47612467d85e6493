/*
 * Keeps components behind QPointer guards, so a destroyed one reads as null instead of dangling.
 * Add refuses duplicates, Remove drops every match, and Items hands out only the live ones.
 */
#include "NAX_ComponentList.h"

#include <algorithm>

bool TNaxComponentList::Add(QObject* component)
{
    if (Contains(component))
        return false;
    m_items.append(component);
    return true;
}

void TNaxComponentList::Remove(QObject* component)
{
    m_items.removeIf([component](const QPointer<QObject>& item) { return item == component; });
}

bool TNaxComponentList::Contains(const QObject* component) const
{
    return std::any_of(m_items.cbegin(), m_items.cend(),
                       [component](const QPointer<QObject>& item) { return item == component; });
}

QList<QObject*> TNaxComponentList::Items() const
{
    QList<QObject*> live;
    for (const QPointer<QObject>& item : m_items) {
        // A destroyed component's guard reads null and is skipped, so it is never called again.
        if (item)
            live.append(item.data());
    }
    return live;
}
