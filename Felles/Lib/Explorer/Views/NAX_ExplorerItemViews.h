#pragma once

#include <QMenu>
#include <QStyledItemDelegate>
#include <functional>

// What the explorer's list, tree and bar views share on top of Qt's item views.

// Starts in-place editing only when the gate agrees; the gate is asked once per edit. A name
// the item cuts short shows in full as its tip.
class TNaxGatedEditDelegate final : public QStyledItemDelegate {
public:
    using TMayEdit = std::function<bool(const QModelIndex& index)>;

    TNaxGatedEditDelegate(TMayEdit mayEdit, QObject* parent) : QStyledItemDelegate(parent), m_mayEdit(std::move(mayEdit)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return m_mayEdit(index) ? QStyledItemDelegate::createEditor(parent, option, index) : nullptr;
    }
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    TMayEdit m_mayEdit;
};

// An item view whose drags, once Qt has seen the mouse move far enough, are begun by its owner.
template <class View>
class TNaxDragSourceView final : public View {
public:
    TNaxDragSourceView(std::function<void()> startDrag, QWidget* parent) : View(parent), m_startDrag(std::move(startDrag)) {}

protected:
    void startDrag(Qt::DropActions) override { m_startDrag(); }

private:
    std::function<void()> m_startDrag;
};

// A submenu that lives as long as its item, so that a menu whose items are removed and
// freed frees its submenus with them.
QMenu& AddNaxSubmenu(QMenu& menu, const QString& title);

// A checkable item of a menu that runs onChoose when chosen.
QAction& AddNaxCheckItem(QMenu& menu, const QString& title, bool checked, std::function<void()> onChoose);

// Runs the first top-level item marked default, as a double click does; false when there is none.
bool RunNaxDefaultMenuItem(QMenu& menu);

class QDropEvent;
class QWidget;
class TNaxDirectoryContentObject;
class TNaxDragControlObject;
class INaxDirectoryContentViewerOperations;

// The host may give the drag object of a drag that begins in a view.
using TNaxStartDragEvent = std::function<void(QObject* sender, TNaxDragControlObject*& dragObject)>;
using TNaxEndDragEvent = std::function<void(QObject* sender)>;
// The host's last word on whether a drag may drop at the point.
using TNaxDragOverEvent = std::function<void(QObject* sender, QObject* source, int x, int y, bool& accept)>;

// The drag of explorer objects from a view: the host may give its own drag object; else one
// is made for control with the handles of the objects, unless there are none. The drag runs
// until it is dropped or given up, then the host hears of its end and the drag object is freed.
void RunNaxExplorerDrag(QObject* sender, QWidget* control, const QList<TNaxDirectoryContentObject*>& objects,
                        const TNaxStartDragEvent& onStartDrag, const TNaxEndDragEvent& onEndDrag);

// A drag moving over a view: only the system's own drags may drop, where the object at the
// point (x, y of the sender) agrees and then the host does.
void NaxExplorerDragOver(QDropEvent& event, QObject* sender, TNaxDirectoryContentObject* target, int x, int y,
                         const TNaxDragOverEvent& onDragOver);

// A drop on a view, handed to its operations object at the point of the view, when it is one
// of the system's own drags.
void NaxExplorerDrop(QDropEvent& event, INaxDirectoryContentViewerOperations& operations, const QPoint& point);
