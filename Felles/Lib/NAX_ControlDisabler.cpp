#include "NAX_ControlDisabler.h"

#include "NaxException.h"

TNAXControlDisabler::TNAXControlDisabler(QWidget* form, QWidget* control)
{
    // A control that has the focus hands it on when it is disabled, and what the change of
    // the focus runs may fail: the controls disabled until then come back with the error,
    // since nobody would be left to restore them.
    try {
        DisableAllExcept(form, control);
    } catch (...) {
        RestoreControls();
        throw;
    }
}

void TNAXControlDisabler::RestoreControls()
{
    for (const QPointer<QWidget>& control : std::as_const(m_disabled))
        if (control)
            control->setEnabled(true);
    m_disabled.clear();
}

void TNAXControlDisabler::DisableAllExcept(QWidget* form, QWidget* control)
{
    NAX_ASSERT(form);
    NAX_ASSERT(control);
    for (QWidget* current = control; QWidget* parent = current->parentWidget(); current = parent) {
        current->setEnabled(true);
        for (QObject* child : parent->children()) {
            auto* sibling = qobject_cast<QWidget*>(child);
            // Only what it disabled itself is remembered, so that controls disabled on
            // purpose stay so after the restore.
            if (!sibling || sibling == current || sibling->isWindow() || sibling->testAttribute(Qt::WA_Disabled))
                continue;
            // Remembered first: disabling it may fail half-way, in the change of the focus.
            m_disabled.append(sibling);
            sibling->setEnabled(false);
        }
    }
}
