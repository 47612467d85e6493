#include "NaxFormsTest.h"
#include "NaxGridView.h"
#include "NaxResultGrid.h"
#include "Nax_EditActions.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OracleFieldLinks.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

class EditActionsOnData : public NaxTest::FormsTest {
protected:
    // Shows the control alone in an active window with the focus on it.
    void Show(QWidget* control)
    {
        window = std::make_unique<QWidget>();
        (new QVBoxLayout(window.get()))->addWidget(control);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        control->setFocus();
    }
    static bool UpdateAndRun(TNaxAction& action)
    {
        action.Update();
        if (!action.isEnabled())
            return false;
        action.trigger();
        return true;
    }

    std::unique_ptr<QWidget> window;
};

// The focus is on the grid's view; the action works on the grid as a whole.
TEST_F(EditActionsOnData, TheResultGridCopiesItsSelectedRowsAsTextAndSelectsAll)
{
    const auto dataSet = connection->OpenDataSet(QStringLiteral(
        "select bibl_id, logg#laast from nax_felles.bibliografi where bibl_id in (1, 2, 3) order by bibl_id"));
    TOracleDataSetModel rows(dataSet.get());
    auto* grid = new TNaxResultGrid(&rows);
    grid->AddDefaultColumns();
    grid->SetMultiSelect(true);
    Show(grid);
    grid->View()->setFocus();
    TNaxActionCopy copy;
    TNaxActionSelectAll selectAll;
    TNaxActionClear clear;
    EXPECT_EQ(copy.FindTarget(), grid);

    ASSERT_TRUE(UpdateAndRun(selectAll));
    EXPECT_EQ(grid->SelectedDataSetRows().size(), 3u);
    ASSERT_TRUE(UpdateAndRun(copy));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1\tN\r\n2\tN\r\n3\tJ\r\n"));
    // The grid does not edit.
    EXPECT_FALSE(UpdateAndRun(clear));
}

// The editor's field link puts the dataset into edit state when clear changes the text.
TEST_F(EditActionsOnData, ClearInADataAwareEditorEditsTheRecord)
{
    const auto dataSet = connection->OpenDataSet(QStringLiteral(
        "select rowid, bibl_id, logg#laast from nax_felles.bibliografi where bibl_id = 1"));
    auto* edit = new QLineEdit;
    new TOracleLineEditLink(edit, dataSet.get(), QStringLiteral("LOGG#LAAST"));
    Show(edit);
    ASSERT_EQ(edit->text(), QStringLiteral("N"));
    edit->setCursorPosition(0);
    TNaxActionClear clear;
    ASSERT_TRUE(UpdateAndRun(clear));
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(dataSet->State(), dsEdit);
    dataSet->Cancel();
    connection->Rollback();
}

} // namespace
