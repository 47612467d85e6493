#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// Disables a whole window except one control, while a search runs, and restores it later.
class INAXControlDisabler {
public:
    virtual ~INAXControlDisabler() = default;
    // Enables again, in the order they were disabled, the controls it disabled, and forgets
    // them. Controls that were disabled before it came stay disabled.
    virtual void RestoreControls() = 0;
    // From the control up to the top-most parent: the control on the way stays enabled, every
    // sibling of it is disabled.
    virtual void DisableAllExcept(QWidget* form, QWidget* control) = 0;
};

class TNAXControlDisabler : public INAXControlDisabler {
public:
    // Disables at once; a disabling that fails enables again what it had disabled and raises.
    // Destroying it restores nothing: the owner calls RestoreControls.
    TNAXControlDisabler(QWidget* form, QWidget* control);

    void RestoreControls() override;
    void DisableAllExcept(QWidget* form, QWidget* control) override;

private:
    QList<QPointer<QWidget>> m_disabled;
};
