#include "NAX_ControlDisabler.h"

#include "NaxException.h"

TNAXControlDisabler::TNAXControlDisabler(QWidget* form, QWidget* control)
{
    DisableAllExcept(form, control);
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
            sibling->setEnabled(false);
            m_disabled.append(sibling);
        }
    }
}
