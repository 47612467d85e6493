#pragma once

#include <QAction>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace NaxTest {

// Clicks the tool button that shows the action, with the mouse, as the user does: a tool
// button takes no focus, so an editor being typed in keeps it. Nothing runs before the
// click, so it finds the button as the last key left it. A button that is missing or
// disabled fails the test (a disabled one is clicked all the same, which does nothing).
inline void ClickToolButton(const QWidget& within, const QAction* action)
{
    for (QToolButton* button : within.findChildren<QToolButton*>()) {
        if (button->defaultAction() != action)
            continue;
        EXPECT_TRUE(button->isEnabled()) << '"' << action->text().toStdString() << "\" is not offered";
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    ADD_FAILURE() << "no tool button shows \"" << action->text().toStdString() << '"';
}

} // namespace NaxTest
