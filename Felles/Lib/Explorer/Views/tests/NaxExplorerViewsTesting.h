#pragma once

// What the tests of the explorer's views share: the core's test tree under a directory
// controller, popups recorded instead of shown, and mouse clicks on items.

#include "NAX_ExplorerViewer.h"
#include "NAX_PopupMenu.h"
#include "NaxExplorerTestTree.h"

#include <QAbstractItemView>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace NaxTest {

// A directory whose children the test makes: views never discard them for a first load.
class TMadeDirectory : public TTestDirectory {
public:
    using TTestDirectory::TTestDirectory;
    void EnsureSubDirectories() override {}
    void EnsureContents() override {}
};

// The texts of a menu's items, a submenu's items in brackets, "-" for separators, "(off)" for
// disabled items and "*" for checked ones.
inline QString MenuText(const QMenu& menu)
{
    QStringList items;
    for (const QAction* item : menu.actions()) {
        if (item->isSeparator()) {
            items.append("-");
            continue;
        }
        QString text = item->text();
        if (!item->isEnabled())
            text += "(off)";
        if (item->isChecked())
            text += "*";
        if (item->menu())
            text += "[" + MenuText(*item->menu()) + "]";
        items.append(text);
    }
    return items.join(", ");
}

// The item of a menu or of one of its submenus with the text.
inline QAction* MenuItem(const QMenu& menu, const QString& text)
{
    for (QAction* item : menu.actions()) {
        if (item->text() == text)
            return item;
        if (item->menu()) {
            if (QAction* found = MenuItem(*item->menu(), text))
                return found;
        }
    }
    return nullptr;
}

// Records every popup instead of showing it, and chooses the item named in Choose.
class PopupRecorder {
public:
    PopupRecorder()
        : m_previous(SetNaxPopupMenuHook([this](QMenu& menu, const QPoint&) {
            Menus.append(MenuText(menu));
            if (!Choose.isEmpty())
                MenuItem(menu, Choose)->trigger();
        }))
    {
    }
    ~PopupRecorder() { SetNaxPopupMenuHook(m_previous); }
    PopupRecorder(const PopupRecorder&) = delete;
    PopupRecorder& operator=(const PopupRecorder&) = delete;

    QStringList Menus;
    QString Choose;

private:
    TNaxPopupMenuHook m_previous;
};

inline QPoint PointOf(QAbstractItemView& view, int row)
{
    return view.visualRect(view.model()->index(row, 0)).center();
}

// A right click: the release is queued, since the press waits to see whether a drag begins.
inline void RightClick(QAbstractItemView& view, const QPoint& point)
{
    QTimer::singleShot(0, &view, [&view, point] { QTest::mouseRelease(view.viewport(), Qt::RightButton, {}, point); });
    QTest::mousePress(view.viewport(), Qt::RightButton, {}, point);
    // Where no drag can begin, the press does not wait, and the release is still queued.
    QCoreApplication::processEvents();
}

// Starts editing the item in place; the editor, or nil when editing was refused.
inline QLineEdit* EditInPlace(QAbstractItemView& view, const QModelIndex& index)
{
    view.setCurrentIndex(index);
    view.edit(index);
    // Editors of earlier edits are hidden until they are freed.
    for (QLineEdit* editor : view.findChildren<QLineEdit*>()) {
        if (editor->isVisible())
            return editor;
    }
    return nullptr;
}

inline QStringList Captions(TNaxDirectoryContentViewer& viewer)
{
    QStringList captions;
    for (int row = 0; row < viewer.GetModel().rowCount(); ++row)
        captions.append(viewer.GetModel().ObjectAt(row)->GetCaption());
    return captions;
}

inline QStringList SelectedCaptions(const INaxDirectoryContentViewer& viewer)
{
    QStringList captions;
    for (int i = 0; i < viewer.GetSelectedCount(); ++i)
        captions.append(viewer.GetSelected(i)->GetCaption());
    return captions;
}

} // namespace NaxTest
