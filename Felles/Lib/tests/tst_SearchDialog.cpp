/*
 * Tests TNaxSearchDialog against a live database. The cases cover layout arithmetic for both
 * button positions, auto-search and auto-return, the search/pick action, selected values, custom
 * buttons, reopen positions and bound search text. Each test gets a fresh dialog on a logged-on
 * session, and its OnQueryRequest handler counts searches and binds the typed text plus '%' to a
 * LIKE over sdtest.ord. Execute runs a modal loop, so checks that need the dialog open are queued
 * on a zero-delay timer that fires inside that loop and then closes the window with a chosen
 * result.
 */
#include "NAX_SearchDialog.h"

#include "MessageDlg.h"
#include "NaxException.h"
#include "NaxGridView.h"
#include "NaxResultGrid.h"
#include "OracleDataSet.h"
#include "OracleTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace OracleTest;

namespace {

// Recreates the word table on every run. TRUNCATE before INSERT keeps ids 1 to 5 fixed, and row 4
// holds a quote and a semicolon for the last test.
const char* const kWords = R"SQL(
CREATE SCHEMA IF NOT EXISTS sdtest;
GRANT USAGE ON SCHEMA sdtest TO PUBLIC;
CREATE TABLE IF NOT EXISTS sdtest.ord (id integer PRIMARY KEY, tekst text);
GRANT SELECT ON ALL TABLES IN SCHEMA sdtest TO PUBLIC;
TRUNCATE sdtest.ord;
INSERT INTO sdtest.ord VALUES (1, 'ask'), (2, 'asp'), (3, 'eik'), (4, 'it''s; x'), (5, 'it');
)SQL";

// Returns the message of the Exception the action throws, or a fixed marker, so a missing throw
// still fails a string comparison.
QString Raised(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& error) {
        return error.message();
    }
    return QStringLiteral("(nothing raised)");
}

class SearchDialogTest : public OracleDatabaseTest {
protected:
    void SetUp() override
    {
        OracleDatabaseTest::SetUp();
        Superuser().Query(QString::fromUtf8(kWords));
        session = LogOn();
        dialog = std::make_unique<TNaxSearchDialog>();
        dialog->SetSession(session.get());
        // The typed text is bound, never put into the statement.
        dialog->OnQueryRequest = [this](QString& search, QString& sql) {
            ++searches;
            sql = QStringLiteral("select id, tekst from sdtest.ord where tekst like :tekst order by id");
            // The variable is declared on the dialog's own dataset before it is set.
            dialog->DataSet()->DeclareVariable(QStringLiteral("tekst"), otString);
            dialog->DataSet()->SetVariable(QStringLiteral("tekst"), search + QLatin1Char('%'));
        };
    }

    // Runs the check while the dialog is shown by Execute, then closes it with the result.
    bool ExecuteWhileShown(const std::function<void()>& check, int result = mrOk)
    {
        // With zero delay, the lambda runs once Execute's modal loop starts. If Execute returns
        // without showing the window, the lambda still runs later, sees the window hidden, records
        // shown as false and calls done on the hidden window.
        QTimer::singleShot(0, [this, check, result] {
            shown = dialog->Window()->isVisible();
            check();
            dialog->Window()->done(result);
        });
        return dialog->Execute();
    }

    std::unique_ptr<TOracleSession> session;
    std::unique_ptr<TNaxSearchDialog> dialog;
    int searches = 0;
    bool shown = false;
};

} // namespace

TEST_F(SearchDialogTest, ControlsAreLaidOutForBothButtonPositions)
{
    const int buttonHeight = dialog->CancelButton()->sizeHint().height();
    const int checkHeight = dialog->GroupCheck()->sizeHint().height();
    // This is where the edit ends: a top margin of 10, the label above it, 2 between, then the
    // edit's height. The grid starts 5 below this point.
    const int editBottom = 10 + dialog->SearchEdit()->parentWidget()->findChild<QLabel*>()->sizeHint().height() + 2 +
                           dialog->SearchEdit()->sizeHint().height();
    struct Case {
        TNaxSearchDialogButtonPosition position;
        int customButtons;
        int editWidth;
        QRect cancel; // x, y, w, h
        QPoint pick;
        std::vector<QPoint> custom; // the visible ones, first to last; the second is invisible
    };
    // In the 380x280 dialog, bottom-row buttons sit 10 above the bottom. With bpRight, the button
    // column ends where the grid ends, and the grid ends 5 above the group check, which is 10
    // above the bottom.
    const int bottomLine = 280 - 10 - buttonHeight; // bpBottom: level with Auto&retur's bottom
    const int gridBottom = 280 - checkHeight - 10 - 5;
    // Cancel is 75 wide, at 380-10-75=295. On the bottom row, the pick button is 75+2 to its left
    // (218) and a custom button another 75+5 further (138). With bpRight, the edit narrows from
    // 360 to 275, and the buttons stack upward by their height plus 2, then plus 5.
    const Case cases[] = {
        {bpBottom, 0, 360, {295, bottomLine, 75, buttonHeight}, {218, bottomLine}, {}},
        {bpBottom, 2, 360, {295, bottomLine, 75, buttonHeight}, {218, bottomLine}, {{138, bottomLine}}},
        {bpRight, 0, 275, {295, gridBottom - buttonHeight, 75, buttonHeight}, {295, gridBottom - 2 * buttonHeight - 2}, {}},
        {bpRight, 2, 275, {295, gridBottom - buttonHeight, 75, buttonHeight}, {295, gridBottom - 2 * buttonHeight - 2},
         {{295, gridBottom - 3 * buttonHeight - 2 - 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(int(c.position)).arg(c.customButtons).toStdString());
        dialog = std::make_unique<TNaxSearchDialog>();
        for (int index = 0; index < c.customButtons; ++index)
            dialog->AddCustomButton()->SetCaption(QStringLiteral("Egen %1").arg(index + 1));
        // Hiding the second custom button checks that a hidden button takes no slot.
        if (c.customButtons == 2)
            dialog->CustomButtons()[1]->SetVisible(false);
        dialog->SetButtonPosition(c.position);
        EXPECT_EQ(dialog->Width(), 380);
        EXPECT_EQ(dialog->Heigth(), 280);
        EXPECT_EQ(dialog->SearchEdit()->geometry(), QRect(10, editBottom - dialog->SearchEdit()->height(), c.editWidth,
                                                          dialog->SearchEdit()->height()));
        const QRect grid = dialog->Grid()->geometry();
        EXPECT_EQ(grid.topLeft(), QPoint(10, editBottom + 5));
        EXPECT_EQ(grid.width(), c.editWidth);
        EXPECT_EQ(grid.bottom() + 1 + 5, dialog->GroupCheck()->y());
        EXPECT_EQ(dialog->CancelButton()->geometry(), c.cancel);
        EXPECT_EQ(dialog->PickButton()->pos(), c.pick);
        std::vector<QPoint> custom;
        for (const auto& button : dialog->CustomButtons())
            if (!button->Button()->isHidden())
                custom.push_back(button->Button()->pos());
        EXPECT_EQ(custom, c.custom);
        if (c.position == bpRight)
            EXPECT_EQ(dialog->AutoReturnCheck()->pos(), QPoint(10 + dialog->GroupCheck()->width() + 5, dialog->GroupCheck()->y()));
        else
            EXPECT_EQ(dialog->AutoReturnCheck()->pos(), QPoint(10, dialog->GroupCheck()->y() + checkHeight));
    }
    // Resizing keeps the arithmetic.
    dialog->SetWidth(500);
    // 500-10-75 gives 415, so the cancel button follows the new width.
    EXPECT_EQ(dialog->CancelButton()->x(), 500 - 10 - 75);
    // A position outside the enum raises an Exception with this message.
    EXPECT_EQ(Raised([&] { dialog->SetButtonPosition(TNaxSearchDialogButtonPosition(7)); }), "Ukjent knappeposisjon");
}

TEST_F(SearchDialogTest, AutoReturnPicksTheOneRowWithoutTheWindowUntilTheTextIsTheSame)
{
    dialog->AutoSearch = true;
    // Exactly one row (eik) matches "ei", so Execute returns true without ever showing the window.
    dialog->SetAutoReturn(true);
    dialog->SetSearchText(QStringLiteral("ei"));
    EXPECT_TRUE(ExecuteWhileShown([] {}));
    EXPECT_FALSE(shown);
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(dialog->GetValue("TEKST").toString(), "eik");
    QCoreApplication::processEvents(); // the timer meant for a window finds none
    // The text did not change since, so the window shows.
    EXPECT_TRUE(ExecuteWhileShown([] {}));
    EXPECT_TRUE(shown);
    // The count stays at 1, so unchanged text starts no new search, and the row picked before is
    // still current.
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(dialog->GetValue("ID").toInt(), 3);

    // Several rows: the window shows with them.
    dialog->SetSearchText(QStringLiteral("as"));
    // Both ask and asp match, so the window shows, and closing it with Cancel makes Execute return
    // false.
    EXPECT_FALSE(ExecuteWhileShown([&] { EXPECT_EQ(dialog->DataSet()->RecordCount(), 2); }, mrCancel));
    EXPECT_TRUE(shown);
}

TEST_F(SearchDialogTest, TypingMarksNothingAndPickingNeedsRows)
{
    ExecuteWhileShown([&] {
        dialog->Window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog->Window()));
        dialog->SearchEdit()->setFocus();
        QCoreApplication::processEvents();
        // With focus in the edit, the action searches. Moving focus to the grid below turns it
        // into pick.
        EXPECT_EQ(dialog->Action()->text(), "&Søk");
        EXPECT_TRUE(dialog->SearchTextChanged()); // until the first search
        QTest::keyClicks(dialog->SearchEdit(), "zz");
        // Triggering the action runs the search once and clears the changed flag. Typing after
        // that leaves the flag false.
        dialog->Action()->trigger();
        EXPECT_EQ(searches, 1);
        EXPECT_FALSE(dialog->SearchTextChanged());
        QTest::keyClicks(dialog->SearchEdit(), "z");
        EXPECT_FALSE(dialog->SearchTextChanged());
        // No row matches, so both the pick action and its button are disabled and nothing counts
        // as selected.
        EXPECT_EQ(dialog->DataSet()->RecordCount(), 0);
        dialog->Grid()->View()->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog->Action()->text(), "&Velge");
        EXPECT_EQ(dialog->PickButton()->text(), "&Velge");
        EXPECT_FALSE(dialog->Action()->isEnabled());
        EXPECT_FALSE(dialog->PickButton()->isEnabled());
        EXPECT_EQ(dialog->SelectedCount(), 0);
    }, mrCancel);
    EXPECT_TRUE(shown);
}

TEST_F(SearchDialogTest, SelectedValuesAndTheirErrors)
{
    dialog->SetSearchText(QStringLiteral("as"));
    dialog->AutoSearch = true;
    dialog->SetMultiSelect(true);
    ExecuteWhileShown([&] {
        // The focused row counts when nothing is selected.
        EXPECT_EQ(dialog->SelectedCount(), 1);
        dialog->Grid()->View()->selectAll();
        EXPECT_EQ(dialog->SelectedCount(), 2);
        // Rows are ordered by id, so index 1 of ask and asp is asp.
        EXPECT_EQ(dialog->GetSelectedValue(1, "TEKST").toString(), "asp");
        const struct {
            int index;
            QString field;
            QString message;
        } cases[] = {
            {-1, "TEKST", "Ugyldig indeks"},
            {2, "TEKST", "Ugyldig indeks"},
            {0, "NAVN", "Ukjent nøkkelfelt, [NAVN]"},
        };
        // An index below 0 or at the count, and a field not in the result, each raise an Exception
        // with the message given.
        for (const auto& c : cases)
            EXPECT_EQ(Raised([&] { dialog->GetSelectedValue(c.index, c.field); }), c.message) << c.index;
    });
}

TEST_F(SearchDialogTest, ACustomButtonClosesAsItsResultOrItsHandlerSays)
{
    TNaxSearchDialogCustomButton* ok = dialog->AddCustomButton();
    ok->SetCaption(QStringLiteral("Ny"));
    // With a modal result and no handler, a click closes the dialog and Execute returns true.
    ok->SetModalResult(mrOk);
    // The first custom button added is named Button1.
    EXPECT_EQ(ok->ButtonName(), "Button1");
    QTimer::singleShot(0, [&] { ok->Button()->click(); });
    EXPECT_TRUE(dialog->Execute());

    // A handler decides instead: first nothing, then search again, then close with Cancel.
    QList<TNaxSearchDialogAction> answers{sdaNothing, sdaSearchAgain, sdaCloseCancel};
    dialog->OnCustomButtonClick = [&](TNaxSearchDialog*, TNaxSearchDialogCustomButton* button, TNaxSearchDialogAction& action) {
        EXPECT_EQ(button, ok);
        // The handler gets sdaCloseOK as the proposed action and replaces it with the next answer.
        EXPECT_EQ(action, sdaCloseOK);
        action = answers.takeFirst();
    };
    QTimer::singleShot(0, [&] {
        // sdaNothing keeps the window open. sdaSearchAgain runs the query handler once and keeps
        // it open. sdaCloseCancel closes it.
        ok->Button()->click();
        EXPECT_TRUE(dialog->Window()->isVisible());
        ok->Button()->click();
        EXPECT_EQ(searches, 1);
        EXPECT_TRUE(dialog->Window()->isVisible());
        ok->Button()->click();
    });
    EXPECT_FALSE(dialog->Execute());
    EXPECT_EQ(dialog->ModalResult(), mrCancel);
}

TEST_F(SearchDialogTest, ReopensWhereTheReopenPositionSays)
{
    QWidget owner;
    owner.setGeometry(100, 100, 800, 600);
    owner.show();
    const QPoint moved(30, 20);      // the user moves the dialog
    const QPoint ownerMoved(50, 40); // and then the owner, before the dialog opens again
    for (const TNaxSearchDialogReopenPosition reopen : {roDefaultPosition, roLastPosition, roRelativeLastPosition}) {
        SCOPED_TRACE(int(reopen));
        owner.move(100, 100);
        TNaxSearchDialog picker(&owner);
        picker.ReopenPosition = reopen;
        picker.Window()->show();
        const QSize frame = picker.Window()->frameGeometry().size();
        const QSize ownerFrame = owner.frameGeometry().size();
        const QPoint centred = owner.pos() + QPoint((ownerFrame.width() - frame.width()) / 2,
                                                    (ownerFrame.height() - frame.height()) / 2);
        // On first show, the frame is centred on the owner's frame by halving each difference in
        // size.
        EXPECT_EQ(picker.Window()->pos(), centred);
        picker.Window()->move(centred + moved);
        picker.Window()->hide();
        owner.move(owner.pos() + ownerMoved);
        picker.Window()->show();
        // roDefaultPosition re-centres on the moved owner, and roLastPosition returns to the
        // absolute spot the user left. roRelativeLastPosition keeps the offset from the owner, so
        // both moves add up.
        const QPoint expected = reopen == roDefaultPosition ? centred + ownerMoved
                                : reopen == roLastPosition  ? centred + moved
                                                            : centred + moved + ownerMoved;
        EXPECT_EQ(picker.Window()->pos(), expected);
        picker.Window()->hide();
    }
}

TEST_F(SearchDialogTest, ABoundTextWithAQuoteAndASemicolonIsFoundLiterally)
{
    dialog->AutoSearch = true;
    dialog->SetAutoReturn(true);
    dialog->SetSearchText(QStringLiteral("it's; x"));
    EXPECT_TRUE(dialog->Execute());
    EXPECT_EQ(dialog->GetValue("ID").toInt(), 4);
    // The count stays at 5, which shows the semicolon and the quote were matched as text and ran
    // no further statement.
    EXPECT_EQ(Superuser().Value("SELECT count(*) FROM sdtest.ord"), "5");
}
