#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

// Components that a controller tells of changes but does not own, in the order they were
// added. A component that is destroyed drops out by itself, so a view that goes away without
// leaving its controllers is never called again.
class TNaxComponentList {
public:
    // Appends the component unless it is listed; true when it was appended.
    bool Add(QObject* component);
    // Takes out every occurrence.
    void Remove(QObject* component);
    bool Contains(const QObject* component) const;
    // The live components, first added first.
    QList<QObject*> Items() const;

private:
    QList<QPointer<QObject>> m_items;
};
