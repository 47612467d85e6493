#include "NaxStackedPanels.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

// A control with the panels A, B and C, made in that order (C in front and active).
class StackedPanelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"A", "B", "C"}) {
            auto* panel = new TNaxStackedPanel(&control);
            panel->setObjectName(name);
        }
        control.resize(200, 100);
        control.show();
    }

    TNaxStackedPanel* Panel(const char* name) { return control.findChild<TNaxStackedPanel*>(name); }
    // Back to front, with the active one marked and the shown ones in capitals.
    QString Stack()
    {
        QString stack;
        for (QWidget* child : control.Children()) {
            const QString name = child->objectName();
            stack += child->isVisible() && child->isEnabled() ? name.toUpper() : name.toLower();
            if (child == control.GetActivePanel())
                stack += '*';
        }
        return stack;
    }

    TNaxStackedPanelControl control;
};

TEST_F(StackedPanelsTest, ActivatingShowsOnePanelInFront)
{
    EXPECT_EQ(Stack(), "abC*");
    EXPECT_EQ(Panel("C")->geometry(), control.contentsRect());

    control.SetActivePanel(Panel("A"));
    EXPECT_EQ(Stack(), "bcA*");
    EXPECT_TRUE(Panel("A")->Active());
    EXPECT_FALSE(Panel("C")->Active());

    control.ActivateNextPanel();
    EXPECT_EQ(Stack(), "abC*");
    control.ActivateFirstPanel();
    EXPECT_EQ(Stack(), "bcA*");

    Panel("C")->SetActive(true);
    EXPECT_EQ(Stack(), "baC*");
    Panel("B")->SetActive(false);
    EXPECT_EQ(Stack(), "baC*") << "B was not active";
    Panel("C")->SetActive(false);
    EXPECT_EQ(Stack(), "acB*") << "the first panel takes over";
}

TEST_F(StackedPanelsTest, WithoutAPanelTheFrontChildBecomesActive)
{
    control.SetActivePanel(nullptr);
    EXPECT_EQ(Stack(), "abC*");

    // Another child that comes to the front is sent behind the active panel when asked.
    auto* other = new QWidget(&control);
    other->setObjectName("x");
    other->raise();
    EXPECT_EQ(control.GetActivePanel(), Panel("C"));
    EXPECT_EQ(Stack(), "abxC*");

    // A panel of another control is not taken: the active one stays, shown again.
    TNaxStackedPanelControl elsewhere;
    auto* stranger = new TNaxStackedPanel(&elsewhere);
    control.SetActivePanel(stranger);
    EXPECT_EQ(Stack(), "abxC*");
}

TEST_F(StackedPanelsTest, APanelThatGoesHandsOverToTheNextOne)
{
    control.SetActivePanel(Panel("B"));
    EXPECT_EQ(Stack(), "acB*");
    delete Panel("B");
    EXPECT_EQ(Stack(), "aC*") << "the one then in front";
    delete Panel("C");
    EXPECT_EQ(Stack(), "A*");
    delete Panel("A");
    EXPECT_EQ(control.GetActivePanel(), nullptr);
}

TEST_F(StackedPanelsTest, APanelMovedToAnotherControlIsActiveThereAndTheFirstPanelTakesOverHere)
{
    TNaxStackedPanelControl other;
    new TNaxStackedPanel(&other);
    other.show();
    Panel("C")->SetStackedPanelControl(&other);
    EXPECT_EQ(other.GetActivePanel()->objectName(), "C");
    EXPECT_EQ(Stack(), "bA*");
    EXPECT_EQ(Panel("C"), nullptr);
}

} // namespace
