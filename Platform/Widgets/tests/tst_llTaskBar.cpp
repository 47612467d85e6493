#include "llTaskBar.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// Every character 10 pixels wide, so that the cases do not depend on the platform's fonts.
int TenPerCharacter(const QString& text)
{
    return int(text.size()) * 10;
}

struct ShortenCase {
    const char* caption;
    int buttonWidth;
    int glyphWidth;
    const char* shown;
    bool hint;
};

class ShorteningTest : public ::testing::TestWithParam<ShortenCase> {};

TEST_P(ShorteningTest, ACaptionWiderThanItsButtonEndsInDotsWithTheFullCaptionAsHint)
{
    const ShortenCase& c = GetParam();
    bool hint = !c.hint;
    EXPECT_EQ(llShortenCaption(QString::fromUtf8(c.caption), TenPerCharacter, c.buttonWidth, c.glyphWidth, hint),
              QString::fromUtf8(c.shown));
    EXPECT_EQ(hint, c.hint);
}

INSTANTIATE_TEST_SUITE_P(
    Captions, ShorteningTest,
    ::testing::Values(
        // Fits: 6 + 50 <= 56.
        ShortenCase{"Sted1", 56, 0, "Sted1", false},
        // The glyph takes its width and 6 more.
        ShortenCase{"Sted1", 56, 16, "S...", true},
        // Room for 60 - 30 = 30 pixels of text before the dots.
        ShortenCase{"Gjenstander", 66, 0, "Gje...", true},
        // No room for anything but the dots: the first character stays.
        ShortenCase{"Gjenstander", 30, 0, "G...", true},
        ShortenCase{"Gjenstander", 37, 0, "G...", true},
        // No room at all: the full caption, with the hint.
        ShortenCase{"Person", 6, 0, "Person", true},
        ShortenCase{"Person", 28, 16, "Person", true},
        ShortenCase{"", 40, 0, "", false}));

struct LayoutCase {
    int width, height, buttons, minWidth, maxWidth, picture;
    int rows, columns, buttonWidth;
    bool scrollBar;
};

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, ButtonsShareTheRowsBetweenTheirSmallestAndLargestWidth)
{
    const LayoutCase& c = GetParam();
    const TllTaskBarLayout layout = llLayoutButtons(c.width, c.height, c.buttons, c.minWidth, c.maxWidth, c.picture);
    EXPECT_EQ(layout.Rows, c.rows);
    EXPECT_EQ(layout.Columns, c.columns);
    EXPECT_EQ(layout.ButtonWidth, c.buttonWidth);
    EXPECT_EQ(layout.ScrollBar, c.scrollBar);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutTest,
    ::testing::Values(
        // Few windows: the largest width; the columns are what fits.
        LayoutCase{802, 26, 2, 22, 150, 0, 1, 5, 150, false},
        // Shared: 800 / 10 - 2.
        LayoutCase{802, 26, 10, 22, 150, 0, 1, 10, 78, false},
        // Two rows need half the columns, which then take the largest width.
        LayoutCase{802, 50, 10, 22, 150, 0, 2, 5, 150, false},
        // The picture takes its width and 2.
        LayoutCase{826, 26, 10, 22, 150, 22, 1, 10, 78, false},
        // Too many for the smallest width: the scroll bar takes 18 and the buttons keep it.
        LayoutCase{402, 26, 40, 22, 150, 0, 1, 15, 22, true},
        // Without buttons the bar still has one column.
        LayoutCase{402, 26, 0, 22, 150, 0, 1, 2, 150, false}));

TEST(TaskBarSize, TheBarSnapsToWholeRowsAndKeepsRoomForAButtonAndTheScrollBar)
{
    EXPECT_EQ(llSnapSize(QSize(500, 26), 22, 0), QSize(500, 26));
    EXPECT_EQ(llSnapSize(QSize(500, 37), 22, 0), QSize(500, 26));
    EXPECT_EQ(llSnapSize(QSize(500, 39), 22, 0), QSize(500, 50));
    EXPECT_EQ(llSnapSize(QSize(500, 3), 22, 0), QSize(500, 26));
    EXPECT_EQ(llSnapSize(QSize(10, 26), 22, 0), QSize(44, 26));
    EXPECT_EQ(llSnapSize(QSize(10, 26), 22, 22), QSize(68, 26));
}

class TaskBarTest : public ::testing::Test {
protected:
    TaskBarTest()
    {
        area.resize(800, 500);
        bar = new TllTaskBar(&area);
        bar->resize(600, 26);
        area.show();
        bar->show();
    }
    QMdiSubWindow* open(const QString& title)
    {
        auto* form = area.addSubWindow(new QLabel(title));
        form->setWindowTitle(title);
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        QApplication::processEvents();
        return form;
    }

    QMdiArea area;
    TllTaskBar* bar;
};

TEST_F(TaskBarTest, ButtonsFollowTheWindowsAndTheActiveOneIsPressedAndBold)
{
    QMdiSubWindow* first = open(QStringLiteral("Gjenstand"));
    QMdiSubWindow* second = open(QStringLiteral("Person"));
    ASSERT_EQ(bar->ButtonCount(), 2);
    EXPECT_EQ(bar->Button(0)->Form(), first);
    EXPECT_EQ(bar->Button(1)->text(), QStringLiteral("Person"));
    area.setActiveSubWindow(second);
    EXPECT_TRUE(bar->Button(1)->isChecked());
    EXPECT_TRUE(bar->Button(1)->font().bold());
    area.setActiveSubWindow(first);
    EXPECT_TRUE(bar->Button(0)->font().bold());
    EXPECT_FALSE(bar->Button(1)->isChecked());
    EXPECT_FALSE(bar->Button(1)->font().bold());

    second->close();
    QApplication::processEvents();
    ASSERT_EQ(bar->ButtonCount(), 1);
    EXPECT_EQ(bar->Button(0)->Form(), first);
}

TEST_F(TaskBarTest, ClickingTheActiveButtonMinimisesAndHidesItsWindowAndAgainRestoresIt)
{
    open(QStringLiteral("Sted"));
    QMdiSubWindow* form = open(QStringLiteral("Person"));
    area.setActiveSubWindow(form);
    TllTaskButton* button = bar->ButtonOf(form);
    button->click();
    QApplication::processEvents();
    EXPECT_TRUE(form->isMinimized());
    EXPECT_TRUE(form->isHidden());
    button->click();
    QApplication::processEvents();
    EXPECT_FALSE(form->isMinimized());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(area.activeSubWindow(), form);
}

TEST_F(TaskBarTest, ATitleChangeUpdatesTheTextAndTheHint)
{
    QMdiSubWindow* form = open(QStringLiteral("Sted"));
    bar->SetMaxButtonWidth(60);
    form->setWindowTitle(QStringLiteral("Gjenstander fra Sør-Amerika"));
    TllTaskButton* button = bar->ButtonOf(form);
    EXPECT_EQ(button->FullCaption(), QStringLiteral("Gjenstander fra Sør-Amerika"));
    EXPECT_TRUE(button->text().endsWith(QStringLiteral("...")));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Gjenstander fra Sør-Amerika"));
    form->setWindowTitle(QStringLiteral("Sted"));
    EXPECT_EQ(button->text(), QStringLiteral("Sted"));
    EXPECT_TRUE(button->toolTip().isEmpty());
}

TEST_F(TaskBarTest, WidthLimitsThatCrossEachOtherAreIgnored)
{
    bar->SetMinButtonWidth(200);
    EXPECT_EQ(bar->GetMinButtonWidth(), 22);
    bar->SetMaxButtonWidth(10);
    EXPECT_EQ(bar->GetMaxButtonWidth(), 150);
    bar->SetMaxButtonWidth(40);
    open(QStringLiteral("Sted"));
    EXPECT_EQ(bar->ButtonWidth(), 40);
}

TEST_F(TaskBarTest, WithMoreWindowsThanFitTheScrollBarPagesAndTheActiveButtonStaysInView)
{
    bar->resize(200, 26);
    QList<QMdiSubWindow*> forms;
    for (int index = 0; index < 12; ++index)
        forms << open(QStringLiteral("Vindu %1").arg(index));
    EXPECT_TRUE(bar->ScrollBar()->isVisible());
    area.setActiveSubWindow(forms.last());
    EXPECT_TRUE(bar->ButtonOf(forms.last())->isVisible());
    area.setActiveSubWindow(forms.first());
    EXPECT_TRUE(bar->ButtonOf(forms.first())->isVisible());
    EXPECT_FALSE(bar->ButtonOf(forms.last())->isVisible());
    EXPECT_EQ(bar->FirstVisible(), 0);
    bar->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QApplication::processEvents();
    EXPECT_GT(bar->FirstVisible(), 0);
    bar->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QApplication::processEvents();
    EXPECT_EQ(bar->FirstVisible(), 0);
}

} // namespace
