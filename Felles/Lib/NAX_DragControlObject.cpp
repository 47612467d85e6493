/*
 * Carries a dragged control's identity through Qt's drag and drop and picks the drag cursor from
 * the held keys. One global slot holds the current drag object: a new one frees the old, and the
 * slot frees the last at program end. CreateDrag puts the object's serial number into the mime
 * data. A drop target finds the object with FromMimeData, calls SetDropTarget, then DragOver,
 * which gets mode and cursor from GetDragCursor.
 */
#include "NAX_DragControlObject.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// The last drag object lives until the next drag starts, or until the program ends.
struct TCurrentDragObject {
    TNaxDragControlObject* object = nullptr;
    ~TCurrentDragObject() { delete object; }
};
TCurrentDragObject g_current;

// Names the drag object of a drag by its serial number; only the current one can be named.
const QString kDragObjectFormat = QStringLiteral("application/x-nax-drag-control-object");

} // namespace

// Reads the live state, not an event's; Shift with the left button held gives 1 | 8 = 9.
quint8 GetCurrentShiftState()
{
    const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
    // Qt reports the buttons as the user has mapped them: left is the primary one.
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    quint8 state = 0;
    if (keys & Qt::ShiftModifier)
        state |= ssShift;
    if (keys & Qt::AltModifier)
        state |= ssAlt;
    if (keys & Qt::ControlModifier)
        state |= ssCtrl;
    if (buttons & Qt::LeftButton)
        state |= ssLeft;
    if (buttons & Qt::RightButton)
        state |= ssRight;
    if (buttons & Qt::MiddleButton)
        state |= ssMiddle;
    return state;
}

TNaxDragControlObject::TNaxDragControlObject(QWidget* control)
    : CtrlCursor(Qt::DragMoveCursor)
    , ShiftCursor(Qt::DragMoveCursor)
    , ShiftCtrlCursor(Qt::DragMoveCursor)
    , m_control(control)
{
    // Serials start at 1 and grow with each object, so an older drag cannot name a newer object.
    static quint64 serials = 0;
    m_serial = ++serials;
    delete g_current.object;
    g_current.object = this;
}

TNaxDragControlObject::~TNaxDragControlObject()
{
    // Clears the slot only when this object is current, so the slot's destructor does not free it
    // again.
    if (g_current.object == this)
        g_current.object = nullptr;
}

TNaxDragControlObject* TNaxDragControlObject::Current()
{
    return g_current.object;
}

QDrag* TNaxDragControlObject::CreateDrag()
{
    delete m_drag;
    m_drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setData(kDragObjectFormat, QByteArray::number(m_serial));
    m_drag->setMimeData(data);
    return m_drag;
}

TNaxDragControlObject* TNaxDragControlObject::FromMimeData(const QMimeData* data)
{
    if (!data || !g_current.object || !data->hasFormat(kDragObjectFormat))
        return nullptr;
    // A drag carrying an older serial, from an object since replaced, finds nothing.
    return data->data(kDragObjectFormat) == QByteArray::number(g_current.object->m_serial) ? g_current.object : nullptr;
}

void TNaxDragControlObject::DragOver(QDropEvent& event, bool accepted)
{
    const QPoint position = event.position().toPoint();
    const QCursor cursor = GetDragCursor(accepted, position.x(), position.y());
    // Qt draws the drag's cursor by drop action; an empty pixmap gives back its own.
    if (m_drag)
        m_drag->setDragCursor(cursor.pixmap(), event.dropAction());
    if (accepted)
        event.acceptProposedAction();
    else
        event.ignore();
}

int TNaxDragControlObject::GetDragModeFromKeys()
{
    const quint8 state = GetCurrentShiftState();
    const bool shift = state & ssShift;
    const bool ctrl = state & ssCtrl;
    // Shift and Ctrl together give 4, Ctrl alone 3, Shift alone 2, neither 1.
    return shift && ctrl ? 4 : ctrl ? 3 : shift ? 2 : 1;
}

QCursor TNaxDragControlObject::GetDragCursor(bool accepted, int x, int y)
{
    if (!accepted) {
        // Leaving a target reports a change to mode 0 once; the handler's answer is ignored and
        // the mode becomes 0 anyway.
        if (OnDragModeChange && m_dragMode != 0) {
            bool ignored = false;
            OnDragModeChange(this, m_dropTarget, x, y, 0, ignored);
        }
        m_dragMode = 0;
        return QCursor(Qt::ForbiddenCursor);
    }
    // With no declared target or with AllowKeyModes off the mode is 0, which draws the plain move
    // cursor.
    const int newMode = m_dropTarget && AllowKeyModes ? GetDragModeFromKeys() : 0;
    if (OnDragModeChange && newMode != m_dragMode) {
        bool accept = false;
        OnDragModeChange(this, m_dropTarget, x, y, newMode, accept);
        if (accept)
            m_dragMode = newMode;
    } else {
        m_dragMode = newMode;
    }
    // The target is forgotten after each call, so a target must call SetDropTarget on every move
    // to keep key modes.
    m_dropTarget = nullptr;
    switch (m_dragMode) {
    case 0:
    case 1: return QCursor(Qt::DragMoveCursor);
    case 2: return ShiftCursor;
    case 3: return CtrlCursor;
    case 4: return ShiftCtrlCursor;
    default: return QCursor(Qt::ForbiddenCursor);
    }
}
