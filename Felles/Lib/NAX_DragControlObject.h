#pragma once

#include <QCursor>
#include <QDrag>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

// The keyboard and mouse state at this moment: 1 Shift, 2 Alt, 4 Ctrl, 8 the primary
// button, 16 the secondary button, 32 the middle button.
enum : quint8 {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
};
quint8 GetCurrentShiftState();

// The drag object of the system's own drags: it carries the dragged control's identity
// through Qt's drag and drop and decides the drag cursor by drag mode: 0 or 1 plain, 2 with
// Shift, 3 with Ctrl, 4 with Shift and Ctrl. Shift and Ctrl select a mode only over a target
// that declared itself with SetDropTarget, and only when AllowKeyModes is set.
// One drag object is current at a time: making one frees the one before.
class QDropEvent;
class QMimeData;

class TNaxDragControlObject : public QObject {
    Q_OBJECT
public:
    // May refuse a change of mode by leaving accept false.
    using TDragModeChange = std::function<void(TNaxDragControlObject* sender, QWidget* target, int x, int y,
                                               int newMode, bool& accept)>;

    explicit TNaxDragControlObject(QWidget* control);
    ~TNaxDragControlObject() override;

    static TNaxDragControlObject* Current();

    QWidget* Control() const { return m_control; }

    int DragMode() const { return m_dragMode; }
    QCursor CtrlCursor;
    QCursor ShiftCursor;
    QCursor ShiftCtrlCursor;
    bool AllowKeyModes = false;
    // Set by a drop target whose drop failed; read by the source when the drag ends.
    bool DropFailed = false;
    TDragModeChange OnDragModeChange;

    // Called by a drop target in its drag-move handler.
    void SetDropTarget(QWidget* control) { m_dropTarget = control; }
    QWidget* DropTarget() const { return m_dropTarget; }

    // The Qt drag of the source control, owned by the drag object; its mime data names this
    // object, so that a drop target finds it with FromMimeData.
    QDrag* CreateDrag();
    // The drag object a drag carries; nothing for drags of others, or when it is gone.
    static TNaxDragControlObject* FromMimeData(const QMimeData* data);
    // For a drop target's drag-enter and drag-move handlers, after it has called SetDropTarget
    // when it takes this drag: accepts or ignores the event and shows the mode's cursor.
    void DragOver(QDropEvent& event, bool accepted);

    static int GetDragModeFromKeys();
    // Called while the mouse moves over a possible target; sets the mode and gives its cursor.
    QCursor GetDragCursor(bool accepted, int x, int y);

private:
    QPointer<QWidget> m_control;
    int m_dragMode = 0;
    QPointer<QWidget> m_dropTarget;
    QPointer<QDrag> m_drag;
    quint64 m_serial = 0;
};
