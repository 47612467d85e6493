#pragma once

// For tests of drop targets; needs Felles/Lib on the include path.

#include "NAX_DragControlObject.h"

#include <QDrag>
#include <QMimeData>

// The drag object that a drop target finds in the mime data of a started drag.
inline TNaxDragControlObject* Dropped(TNaxDragControlObject& dragObject)
{
    QDrag* drag = dragObject.CreateDrag();
    QMimeData copy;
    for (const QString& format : drag->mimeData()->formats())
        copy.setData(format, drag->mimeData()->data(format));
    return TNaxDragControlObject::FromMimeData(&copy);
}
