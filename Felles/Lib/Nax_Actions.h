#pragma once

#include <QAction>
#include <QPointer>
#include <functional>
#include <memory>

class TNaxAction;

// What a window or control offers to carry out a shared action (copy, save in list, ...)
// for itself. A control implements it, or a TNaxActionHandler answers for the control.
class INaxActionHandler {
public:
    virtual ~INaxActionHandler() = default;
    virtual bool HandlesAction(TNaxAction* action, QObject* target) = 0;
    virtual void UpdateAction(TNaxAction* action, QObject* target) = 0;
    virtual void ExecuteAction(TNaxAction* action, QObject* target) = 0;
};

// The edit action of a control library that a TNaxAction falls back to when no handler
// answers for the target.
class INaxActionDelegate {
public:
    virtual ~INaxActionDelegate() = default;
    virtual bool HandlesTarget(QObject* target) = 0;
    // Brings the delegate up to date for the target.
    virtual void UpdateTarget(QObject* target) = 0;
    virtual bool Enabled() const = 0;
    virtual void ExecuteTarget(QObject* target) = 0;
};

// An action of the main window that works on the focused control, else on the window that
// holds it: the target's handler when it has one, else the two delegates. Every live action is
// brought up to date when the focus moves and on a short idle timer. The update never runs
// the event loop: a handler that did would let other events into the middle of an update.
class TNaxAction : public QAction {
    Q_OBJECT
public:
    explicit TNaxAction(QObject* parent = nullptr, std::unique_ptr<INaxActionDelegate> gridDelegate = {},
                        std::unique_ptr<INaxActionDelegate> standardDelegate = {});
    ~TNaxAction() override;

    virtual bool HandlesTarget(QObject* target);
    virtual void UpdateTarget(QObject* target);
    virtual void ExecuteTarget(QObject* target);
    // The target as a control; another kind of target is an internal error.
    QWidget* GetControl(QObject* target) const;

    // The focused control when the action handles it, else the nearest of its parents up to
    // its window that it handles; nothing otherwise.
    QObject* FindTarget();
    // Enables the action by its target (disabled without one), as the idle update does.
    virtual void Update();
    // Runs the action on its target, as a click does; false when nothing handled it.
    virtual bool Execute();
    // Brings every live action up to date.
    static void UpdateAll();

protected:
    // The target's handler when it handles the action: a handler that declines leaves the
    // target to the delegates.
    INaxActionHandler* HandlerFor(QObject* target);
    bool HandlesByDelegates(QObject* target);
    INaxActionDelegate* GridDelegate() const { return m_gridDelegate.get(); }
    INaxActionDelegate* StandardDelegate() const { return m_standardDelegate.get(); }

private:
    std::unique_ptr<INaxActionDelegate> m_gridDelegate;
    std::unique_ptr<INaxActionDelegate> m_standardDelegate;
};

using TNaxActionHandlerHandlesEvent = std::function<void(TNaxAction* action, QObject* sender, bool& handles)>;
using TNaxActionHandlerEvent = std::function<void(TNaxAction* action, QObject* sender)>;

// Takes over shared actions for one control of a form: registered process-wide from creation
// to destruction, so FindActionHandler finds it for its Component.
class TNaxActionHandler final : public QObject, public INaxActionHandler {
    Q_OBJECT
public:
    explicit TNaxActionHandler(QObject* owner = nullptr);
    ~TNaxActionHandler() override;

    QObject* GetComponent() const { return m_component; }
    void SetComponent(QObject* component) { m_component = component; }
    void SetOnHandlesAction(TNaxActionHandlerHandlesEvent handler) { m_onHandlesAction = std::move(handler); }
    void SetOnUpdate(TNaxActionHandlerEvent handler) { m_onUpdate = std::move(handler); }
    void SetOnExecute(TNaxActionHandlerEvent handler) { m_onExecute = std::move(handler); }

    // Only for its Component, and only when both OnHandlesAction and OnExecute are set.
    bool HandlesAction(TNaxAction* action, QObject* target) override;
    // Disables the action unless OnUpdate and OnExecute are set for its Component.
    void UpdateAction(TNaxAction* action, QObject* target) override;
    void ExecuteAction(TNaxAction* action, QObject* target) override;

private:
    QPointer<QObject> m_component;
    TNaxActionHandlerHandlesEvent m_onHandlesAction;
    TNaxActionHandlerEvent m_onUpdate;
    TNaxActionHandlerEvent m_onExecute;
};

// The target's own handler, else the first registered handler for it; nothing when none.
INaxActionHandler* FindActionHandler(QObject* target);
