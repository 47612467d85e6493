#pragma once

#include <QFrame>
#include <QList>

class TNaxStackedPanel;

// A stack of panels that fill the control, one of them active: enabled, shown and in front.
// The control keeps its children's order itself (the last is the front one), so that a
// panel can be sent to the back and the next one comes forward, which a stacked layout
// cannot say. Knows nothing of what the panels show.
class TNaxStackedPanelControl : public QFrame {
    Q_OBJECT
public:
    explicit TNaxStackedPanelControl(QWidget* parent = nullptr);
    ~TNaxStackedPanelControl() override;

    // Hides and disables every other child; the panel becomes active when it is a child
    // panel. Without a panel, or when none is active then, the front child becomes active
    // when it is a panel. The active panel is then enabled, shown and brought to the front.
    void SetActivePanel(TNaxStackedPanel* panel);
    // Brings the active panel to the front again when another child got there meanwhile.
    TNaxStackedPanel* GetActivePanel();
    // Sends the active panel to the back; the one then in front becomes active.
    void ActivateNextPanel();
    void ActivateFirstPanel();

    // Back to front.
    QList<QWidget*> Children() const { return m_order; }

protected:
    void childEvent(QChildEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BringToFront(QWidget* child);
    void SendToBack(QWidget* child);

    QList<QWidget*> m_order;
    // Cleared when the panel leaves the control, also when it is freed.
    TNaxStackedPanel* m_activePanel = nullptr;
};

// One panel of a stacked panel control; any other parent is refused.
class TNaxStackedPanel : public QFrame {
    Q_OBJECT
public:
    explicit TNaxStackedPanel(TNaxStackedPanelControl* control = nullptr);

    // Moves the panel to the control, where it becomes active; its former control
    // activates its first panel.
    void SetStackedPanelControl(TNaxStackedPanelControl* control);
    TNaxStackedPanelControl* StackedPanelControl() const;

    bool Active() const;
    // False activates the control's first panel when this one was active.
    void SetActive(bool active);
};
