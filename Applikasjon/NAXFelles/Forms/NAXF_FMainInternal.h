#pragma once

// What the files of the main window share and nothing else uses.

#include <QList>
#include <QMdiSubWindow>
#include <QString>

class TNaxDBSelectionDirectoryObject;
class TNaxDragControlObject;

namespace NaxFormMain {

// The shortcut kinds of the user's selections.
inline const QString kSearchFormShortcut = QStringLiteral("SOKJESKJEMA");
inline const QString kListShortcut = QStringLiteral("LISTE");
inline const QString kDirectoryShortcut = QStringLiteral("KATALOG");

inline QWidget* ContentOf(QMdiSubWindow* window)
{
    return window ? window->widget() : nullptr;
}

// The selection directories among the dragged objects; none unless every one is one.
QList<TNaxDBSelectionDirectoryObject*> DraggedSelectionDirectories(TNaxDragControlObject* source);

} // namespace NaxFormMain
