/*
 * Keeps a stack of panels that fill a frame, with the control tracking its child widgets' order
 * itself in m_order (the last is the front one) through childEvent, and each panel finding its
 * control through its parent widget. Activation goes through SetActivePanel, which hides and
 * disables the other children, then enables, shows and raises the active one. ActivateNextPanel
 * sends the active panel to the back first, so the child then in front takes over. Removing the
 * active child hands activity to the new front child, and resizes keep every child on the contents
 * rect.
 */
#include "NaxStackedPanels.h"

#include "NaxException.h"

#include <QChildEvent>

TNaxStackedPanelControl::TNaxStackedPanelControl(QWidget* parent) : QFrame(parent) {}

TNaxStackedPanelControl::~TNaxStackedPanelControl()
{
    // The children go after this part of the control; nothing is activated on the way.
    m_order.clear();
}

void TNaxStackedPanelControl::SetActivePanel(TNaxStackedPanel* panel)
{
    if (panel) {
        for (QWidget* child : m_order) {
            if (child != panel) {
                child->setEnabled(false);
                child->hide();
            }
        }
        // A panel that is not a child leaves m_activePanel as it was; the other children are
        // already hidden by then.
        if (m_order.contains(panel))
            m_activePanel = panel;
    }
    if ((!panel || !m_activePanel) && !m_order.isEmpty()) {
        // The cast yields null when the front child is a plain widget, which leaves m_activePanel
        // unchanged.
        if (auto* front = qobject_cast<TNaxStackedPanel*>(m_order.last()))
            m_activePanel = front;
    }
    if (!m_activePanel)
        return;
    m_activePanel->setEnabled(true);
    m_activePanel->show();
    // Moving it to the end of m_order is what GetActivePanel checks later to see whether another
    // child has come over it.
    BringToFront(m_activePanel);
    m_activePanel->update();
}

TNaxStackedPanel* TNaxStackedPanelControl::GetActivePanel()
{
    if (m_order.isEmpty())
        m_activePanel = nullptr;
    else if (m_order.last() != m_activePanel)
        SetActivePanel(m_activePanel);
    return m_activePanel;
}

void TNaxStackedPanelControl::ActivateNextPanel()
{
    // With one child, sending it back and activating the front one would change nothing. Example
    // with m_order [A,B,C] and C active: SendToBack gives [C,A,B], and B becomes active.
    if (m_order.size() < 2)
        return;
    if (m_activePanel)
        SendToBack(m_activePanel);
    SetActivePanel(qobject_cast<TNaxStackedPanel*>(m_order.last()));
}

void TNaxStackedPanelControl::ActivateFirstPanel()
{
    if (!m_order.isEmpty())
        SetActivePanel(qobject_cast<TNaxStackedPanel*>(m_order.first()));
}

void TNaxStackedPanelControl::BringToFront(QWidget* child)
{
    // removeOne before the insert keeps each widget in m_order once; raise and lower keep Qt's
    // stacking in step with the list.
    m_order.removeOne(child);
    m_order.append(child);
    child->raise();
}

void TNaxStackedPanelControl::SendToBack(QWidget* child)
{
    m_order.removeOne(child);
    m_order.prepend(child);
    child->lower();
}

void TNaxStackedPanelControl::childEvent(QChildEvent* event)
{
    QFrame::childEvent(event);
    if (event->added() && event->child()->isWidgetType()) {
        // A new child comes in front, filling the control.
        auto* child = static_cast<QWidget*>(event->child());
        // A widget already listed is not appended again, so it keeps its place and stays in the
        // list once.
        if (!m_order.contains(child)) {
            m_order.append(child);
            child->setGeometry(contentsRect());
        }
    } else if (event->removed()) {
        // The child may be half destroyed: only its address is used.
        if (!m_order.removeOne(static_cast<QWidget*>(event->child())))
            return;
        // The active panel is the front one: the next one is the one now in front.
        if (static_cast<QObject*>(m_activePanel) == event->child()) {
            m_activePanel = nullptr;
            if (!m_order.isEmpty())
                SetActivePanel(qobject_cast<TNaxStackedPanel*>(m_order.last()));
        }
    }
}

void TNaxStackedPanelControl::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    for (QWidget* child : m_order)
        child->setGeometry(contentsRect());
}

TNaxStackedPanel::TNaxStackedPanel(TNaxStackedPanelControl* control) : QFrame(nullptr)
{
    setFrameShape(QFrame::NoFrame);
    if (control)
        SetStackedPanelControl(control);
}

void TNaxStackedPanel::SetStackedPanelControl(TNaxStackedPanelControl* control)
{
    TNaxStackedPanelControl* old = StackedPanelControl();
    NAX_ASSERT(parentWidget() == old);
    setParent(control);
    if (control)
        control->SetActivePanel(this);
    if (old && old != control)
        old->ActivateFirstPanel();
}

TNaxStackedPanelControl* TNaxStackedPanel::StackedPanelControl() const
{
    return qobject_cast<TNaxStackedPanelControl*>(parentWidget());
}

bool TNaxStackedPanel::Active() const
{
    TNaxStackedPanelControl* control = StackedPanelControl();
    return control && control->GetActivePanel() == this;
}

void TNaxStackedPanel::SetActive(bool active)
{
    TNaxStackedPanelControl* control = StackedPanelControl();
    if (!control)
        return;
    if (active)
        control->SetActivePanel(this);
    else if (Active())
        control->ActivateFirstPanel();
}
