/*
 * Holds the helpers the explorer's item views share: a delegate tip for text the item cuts short,
 * small menu builders, and the drag and drop steps. A drag starts in RunNaxExplorerDrag, which
 * takes the host's drag object or makes one from the objects' handles and frees it once the drag
 * ends. While a drag moves over a view, NaxExplorerDragOver asks the target object and then the
 * host. NaxExplorerDrop hands the drop to the view's operations object. Only drags whose mime data
 * yields a TNaxDragControlObject are taken.
 */
#include "NAX_ExplorerItemViews.h"

#include "NAX_ExplorerOperations.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDropEvent>
#include <QHelpEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>

namespace {

// Whether the item's text fits where the style draws it, as the style lays it out: on one
// line, or wrapped at words or anywhere.
bool TextFits(const QStyleOptionViewItem& item)
{
    const QWidget* widget = item.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The room is narrowed on each side by the focus frame margin plus one; with a margin of 2,
    // six pixels come off its width.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &item, widget) + 1;
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).adjusted(margin, 0, -margin, 0);
    // Without wrapping the text stays on one line, so only its width counts.
    if (!item.features.testFlag(QStyleOptionViewItem::WrapText))
        return item.fontMetrics.horizontalAdvance(item.text) <= room.width();
    QTextLayout layout(item.text, item.font);
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrapping);
    qreal height = 0;
    layout.beginLayout();
    // Each line gets the room's full width and the lines are stacked; the text fits when their
    // summed height stays within the room's height.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        height += line.height();
    }
    layout.endLayout();
    return height <= room.height();
}

} // namespace

bool TNaxGatedEditDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    // Only tooltip events on valid items that have no tip text of their own are handled here; all
    // others go to the base delegate.
    if (event->type() != QEvent::ToolTip || !index.isValid() || index.data(Qt::ToolTipRole).isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem item(option);
    // initStyleOption fills in text, font and features as painting does, so the test measures the
    // text as it is drawn.
    initStyleOption(&item, index);
    if (item.text.isEmpty() || TextFits(item)) {
        // A tip still showing from another item is hidden, and true marks the event as handled, so
        // the base shows no tip either.
        QToolTip::hideText();
        return true;
    }
    // The tip is bound to the item's rect, so it goes away once the mouse leaves that item.
    QToolTip::showText(event->globalPos(), item.text, view->viewport(), option.rect);
    return true;
}

QMenu& AddNaxSubmenu(QMenu& menu, const QString& title)
{
    auto* item = new QAction(title, &menu);
    // The submenu has no parent. It is freed after its item is destroyed, and the item is a child
    // of menu.
    auto* submenu = new QMenu(title);
    item->setMenu(submenu);
    QObject::connect(item, &QObject::destroyed, submenu, &QObject::deleteLater);
    menu.addAction(item);
    return *submenu;
}

QAction& AddNaxCheckItem(QMenu& menu, const QString& title, bool checked, std::function<void()> onChoose)
{
    QAction* item = menu.addAction(title);
    item->setCheckable(true);
    item->setChecked(checked);
    // The item is the context of the connection, so the connection ends when the item is
    // destroyed.
    QObject::connect(item, &QAction::triggered, item, [onChoose = std::move(onChoose)] { onChoose(); });
    return *item;
}

bool RunNaxDefaultMenuItem(QMenu& menu)
{
    QAction* item = menu.defaultAction();
    if (!item)
        return false;
    item->trigger();
    return true;
}

void RunNaxExplorerDrag(QObject* sender, QWidget* control, const QList<TNaxDirectoryContentObject*>& objects,
                        const TNaxStartDragEvent& onStartDrag, const TNaxEndDragEvent& onEndDrag)
{
    TNaxDragControlObject* dragObject = nullptr;
    // The host may set dragObject; if it leaves it null, one is made from objects below.
    if (onStartDrag)
        onStartDrag(sender, dragObject);
    if (!dragObject && !objects.isEmpty()) {
        auto* explorerDrag = new TNaxDirectoryObjectDragObject(control);
        for (TNaxDirectoryContentObject* object : objects)
            explorerDrag->Objects.Add(object->GetInterface());
        dragObject = explorerDrag;
    }
    if (!dragObject)
        return;
    // The guard frees the drag object also when exec or onEndDrag throws. Through the QPointer, a
    // drag object destroyed during the drag is not deleted a second time.
    const QPointer<TNaxDragControlObject> alive(dragObject);
    const auto freeDragObject = qScopeGuard([alive] { delete alive.data(); });
    dragObject->CreateDrag()->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    if (onEndDrag)
        onEndDrag(sender);
}

void NaxExplorerDragOver(QDropEvent& event, QObject* sender, TNaxDirectoryContentObject* target, int x, int y,
                         const TNaxDragOverEvent& onDragOver)
{
    TNaxDragControlObject* source = TNaxDragControlObject::FromMimeData(event.mimeData());
    if (!source) {
        event.ignore();
        return;
    }
    // A null target refuses the drop; the host's handler may still change accept either way.
    bool accept = target && target->CanDrop(source, GetCurrentShiftState());
    if (onDragOver)
        onDragOver(sender, source, x, y, accept);
    // The drop target becomes null when the sender is not a widget.
    source->SetDropTarget(qobject_cast<QWidget*>(sender));
    source->DragOver(event, accept);
}

void NaxExplorerDrop(QDropEvent& event, INaxDirectoryContentViewerOperations& operations, const QPoint& point)
{
    TNaxDragControlObject* source = TNaxDragControlObject::FromMimeData(event.mimeData());
    if (!source)
        return;
    event.acceptProposedAction();
    operations.DragDrop(source, point.x(), point.y());
}
