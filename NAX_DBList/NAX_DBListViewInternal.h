#pragma once

// What the files of the list window share and nothing else uses: the rows a content statement
// fetched, the two views that hand drags and drops to the window, and the thumbnail painter.

#include "NAX_DBListView.h"
#include "OracleRowSet.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QListView>
#include <QTreeView>
#include <functional>
#include <vector>

class QAbstractItemDelegate;

// The table icon of an object whose table the metadata does not know.
inline constexpr int kUnknownTableImage = 7;

// The rows one content statement fetched, kept as the server's text, and the objects read
// from them. A value becomes a string only when a view shows it: a list of tens of thousands
// of objects shows a few dozen at a time. The objects stay where they are until the window
// is cleared, as the views and drags hold them.
class TNaxDBListRows {
public:
    TOracleRowSet rows;
    // The columns of the shown values, the caption's first.
    std::vector<int> shown;
    // For each further column of the window, the shown value under it; -1 where this
    // statement has none.
    std::vector<int> underHeader;
    int ownerColumn = -1;
    std::vector<TNaxDBListObject> objects;
};

// Both views hand their drags and drops to the window.
template <class View>
class TDropView final : public View {
public:
    explicit TDropView(TNaxDBListViewForm* form) : View(form), m_form(form) { this->setAcceptDrops(true); }
    QRect ItemRect(const QModelIndex& index) const { return this->rectForIndex(index); }
    void PlaceAt(const QModelIndex& index, const QPoint& position) { this->setPositionForIndex(position, index); }
    QPoint ScrollOrigin() const { return {this->horizontalOffset(), this->verticalOffset()}; }
    std::function<void(QWidget*)> onStartDrag;

protected:
    void startDrag(Qt::DropActions) override { onStartDrag(this); }
    void dragEnterEvent(QDragEnterEvent* event) override { m_form->DragOver(*event); }
    void dragMoveEvent(QDragMoveEvent* event) override { m_form->DragOver(*event); }
    void dropEvent(QDropEvent* event) override
    {
        const QPoint point = event->position().toPoint() + ScrollOrigin();
        m_form->Drop(*event, point, event->modifiers().testFlag(Qt::ShiftModifier));
    }
    // The mouse opens the popup where it was clicked; the menu key and Shift+F10 at the
    // current item.
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        const QPoint at = event->reason() == QContextMenuEvent::Mouse ? event->pos()
                                                                       : this->visualRect(this->currentIndex()).center();
        m_form->ShowPopup(this->viewport()->mapToGlobal(at));
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() != Qt::Key_F10 || event->modifiers() != Qt::ShiftModifier)
            return View::keyPressEvent(event);
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, {});
        contextMenuEvent(&menu);
    }

private:
    TNaxDBListViewForm* m_form;
};

using TIconView = TDropView<QListView>;
using TDetailsView = TDropView<QTreeView>;

// The painter of the icon views' items: thumbnails in the large-icon view.
QAbstractItemDelegate* NaxNewThumbnailDelegate(TNaxDBListViewForm* form);
