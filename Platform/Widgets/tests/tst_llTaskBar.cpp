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
    TllTaskBarKind kind;
    int width, height, buttons, minWidth, maxWidth, picture;
    int rows, columns, buttonWidth;
    bool scrollBar;
};

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, ButtonsShareTheRowsBetweenTheirSmallestAndLargestWidth)
{
    const LayoutCase& c = GetParam();
    const TllTaskBarLayout layout = c.kind == lltbVertical
                                        ? llLayoutVerticalButtons(c.width, c.height, c.buttons, c.picture)
                                        : llLayoutButtons(c.width, c.height, c.buttons, c.minWidth, c.maxWidth, c.picture);
    EXPECT_EQ(layout.Rows, c.rows);
    EXPECT_EQ(layout.Columns, c.columns);
    EXPECT_EQ(layout.ButtonWidth, c.buttonWidth);
    EXPECT_EQ(layout.ScrollBar, c.scrollBar);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutTest,
    ::testing::Values(
        // Few windows: the largest width; the columns are what fits.
        LayoutCase{lltbHorizontal, 802, 26, 2, 22, 150, 0, 1, 5, 150, false},
        // Shared: 800 / 10 - 2.
        LayoutCase{lltbHorizontal, 802, 26, 10, 22, 150, 0, 1, 10, 78, false},
        // Two rows need half the columns, which then take the largest width.
        LayoutCase{lltbHorizontal, 802, 50, 10, 22, 150, 0, 2, 5, 150, false},
        // The picture takes its width and 2.
        LayoutCase{lltbHorizontal, 826, 26, 10, 22, 150, 22, 1, 10, 78, false},
        // Too many for the smallest width: the scroll bar takes 18 and the buttons keep it.
        LayoutCase{lltbHorizontal, 402, 26, 40, 22, 150, 0, 1, 15, 22, true},
        // Without buttons the bar still has one column.
        LayoutCase{lltbHorizontal, 402, 26, 0, 22, 150, 0, 1, 2, 150, false},
        // Vertical: one column as wide as the bar less 4, the rows that fit in 24 pixels each.
        LayoutCase{lltbVertical, 120, 242, 3, 22, 150, 0, 10, 1, 116, false},
        // The picture takes its width and 2 of the height.
        LayoutCase{lltbVertical, 120, 242, 3, 22, 150, 22, 9, 1, 116, false},
        // More buttons than rows: the scroll bar below takes 18.
        LayoutCase{lltbVertical, 120, 242, 12, 22, 150, 0, 9, 1, 116, true}));

TEST(TaskBarSize, TheBarSnapsToWholeRowsAndKeepsRoomForAButtonAndTheScrollBar)
{
    struct Case {
        TllTaskBarKind kind;
        QSize asked;
        int picture;
        QSize snapped;
    };
    for (const Case& c : {Case{lltbHorizontal, {500, 26}, 0, {500, 26}},
                          Case{lltbHorizontal, {500, 37}, 0, {500, 26}},
                          Case{lltbHorizontal, {500, 39}, 0, {500, 50}},
                          Case{lltbHorizontal, {500, 3}, 0, {500, 26}},
                          Case{lltbHorizontal, {10, 26}, 0, {44, 26}},
                          Case{lltbHorizontal, {10, 26}, 22, {68, 26}},
                          // Vertical: rows of 24 above the scroll bar's 16 and 4 more; the
                          // width only needs one button.
                          Case{lltbVertical, {120, 92}, 0, {120, 92}},
                          Case{lltbVertical, {120, 79}, 0, {120, 68}},
                          Case{lltbVertical, {120, 81}, 0, {120, 92}},
                          Case{lltbVertical, {10, 5}, 0, {26, 44}},
                          Case{lltbVertical, {120, 116}, 22, {120, 116}},
                          Case{lltbVertical, {120, 100}, 22, {120, 92}}}) {
        SCOPED_TRACE(testing::Message() << c.asked.width() << "x" << c.asked.height() << " kind " << c.kind);
        EXPECT_EQ(llSnapSize(c.asked, c.kind, 22, c.picture), c.snapped);
    }
}

// With its proportions kept, a picture shrinks to its area (enlarged to the width only when
// maximised), then to its height; without, it is stretched over the area.
TEST(TaskBarPicture, ThePictureFitsItsAreaAsTheOptionsSay)
{
    const QRect area(10, 2, 20, 22);
    struct Case {
        QSize picture;
        bool ratio, maximize, centered;
        QRect target;
    };
    for (const Case& c : {Case{{40, 20}, true, true, true, QRect(10, 8, 20, 10)},
                          Case{{10, 5}, true, true, true, QRect(10, 8, 20, 10)},
                          Case{{10, 5}, true, false, true, QRect(15, 10, 10, 5)},
                          Case{{10, 5}, true, false, false, QRect(10, 2, 10, 5)},
                          Case{{10, 44}, true, true, true, QRect(17, 2, 5, 22)},
                          Case{{40, 20}, false, true, true, area}}) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height() << " ratio " << c.ratio
                                        << " maximize " << c.maximize << " centered " << c.centered);
        EXPECT_EQ(llPictureTarget(c.picture, area, c.ratio, c.maximize, c.centered), c.target);
    }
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

// Only the edges away from the side the bar was placed on can be dragged.
TEST_F(TaskBarTest, TheFreeEdgesFollowTheBarsPlace)
{
    bar->resize(300, 26);
    const int h = bar->height();
    const QPoint top(150, 0), bottom(150, h - 1), left(0, h / 2), right(299, h / 2), middle(150, h / 2), topLeft(0, 0);
    struct Case {
        TllTaskBar::TAlign align;
        QPoint point;
        Qt::Edges edges;
    };
    for (const Case& c : {Case{TllTaskBar::alTop, bottom, Qt::BottomEdge}, Case{TllTaskBar::alTop, top, {}},
                          Case{TllTaskBar::alBottom, top, Qt::TopEdge}, Case{TllTaskBar::alLeft, right, Qt::RightEdge},
                          Case{TllTaskBar::alLeft, left, {}}, Case{TllTaskBar::alRight, left, Qt::LeftEdge},
                          Case{TllTaskBar::alNone, topLeft, Qt::TopEdge | Qt::LeftEdge},
                          Case{TllTaskBar::alNone, middle, {}}, Case{TllTaskBar::alClient, bottom, {}}}) {
        SCOPED_TRACE(testing::Message() << "align " << c.align << " at " << c.point.x() << "," << c.point.y());
        bar->SetAlign(c.align);
        EXPECT_EQ(bar->DragEdgesAt(c.point), c.edges);
    }
}

// A vertical bar stands its buttons one below the other, as wide as the bar, and pages them
// with a scroll bar below when they do not fit.
TEST_F(TaskBarTest, AVerticalBarStacksItsButtons)
{
    bar->SetKind(lltbVertical);
    bar->resize(140, 116);
    QList<QMdiSubWindow*> forms;
    for (int index = 0; index < 3; ++index)
        forms << open(QStringLiteral("Vindu %1").arg(index));
    EXPECT_EQ(bar->ButtonOf(forms[1])->geometry(), QRect(2, 26, 136, 22));
    EXPECT_FALSE(bar->ScrollBar()->isVisible());
    forms << open(QStringLiteral("Vindu 3")) << open(QStringLiteral("Vindu 4"));
    EXPECT_TRUE(bar->ScrollBar()->isVisible());
    EXPECT_EQ(bar->ScrollBar()->orientation(), Qt::Horizontal);
    area.setActiveSubWindow(forms.last());
    EXPECT_TRUE(bar->ButtonOf(forms.last())->isVisible());
    EXPECT_FALSE(bar->ButtonOf(forms.first())->isVisible());
}

} // namespace
