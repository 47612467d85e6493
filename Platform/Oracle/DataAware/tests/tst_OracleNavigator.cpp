#include "DataSetViewTestSupport.h"
#include "MessageDlg.h"
#include "OracleNavigator.h"

#include <QToolButton>

using namespace OracleTest;

namespace {

class OracleNavigatorTest : public DataSetViewTest {
protected:
    // The enabled buttons, in the bar's order, as letters: p n i d s c r.
    QString Enabled() const
    {
        QString letters;
        for (int index = 0; index < TOracleNavigator::kButtonCount; ++index)
            letters += navigator.Button(TOracleNavigator::TButton(index))->isEnabled() ? QChar(u"pnidscr"[index]) : QChar('-');
        return letters;
    }

    TOracleNavigator navigator;
};

} // namespace

TEST_F(OracleNavigatorTest, ButtonsFollowTheDataSetAndDoWhatTheySay)
{
    navigator.SetDataSet(&dataSet);
    EXPECT_EQ(Enabled(), "-------");
    OpenObjects();
    EXPECT_EQ(Enabled(), "-nid--r");

    navigator.Click(TOracleNavigator::nbNext);
    EXPECT_EQ(dataSet.RecNo(), 2);
    EXPECT_EQ(Enabled(), "pnid--r");
    dataSet.Last();
    EXPECT_EQ(Enabled(), "p-id--r");

    navigator.Click(TOracleNavigator::nbInsert);
    EXPECT_EQ(dataSet.State(), dsInsert);
    EXPECT_EQ(Enabled(), "pnidscr");
    navigator.Click(TOracleNavigator::nbCancel);
    EXPECT_EQ(dataSet.State(), dsBrowse);
    EXPECT_EQ(dataSet.RecordCount(), 5);

    navigator.Click(TOracleNavigator::nbInsert);
    dataSet.FieldByName("id")->SetAsInteger(6);
    dataSet.FieldByName("navn")->SetAsString("Kar");
    navigator.Click(TOracleNavigator::nbPost);
    EXPECT_EQ(dataSet.State(), dsBrowse);
    EXPECT_EQ(Seen("select navn from dvtest.gjenstand where id = 6"), "Kar");

    // Delete asks first; only OK deletes.
    QStringList asked;
    TModalResult answer = mrCancel;
    const TMessageDlgHook previous = SetMessageDlgHook([&](const TMessageDlgRequest& request) {
        asked << request.text;
        return answer;
    });
    navigator.Click(TOracleNavigator::nbDelete);
    EXPECT_EQ(dataSet.RecordCount(), 6);
    answer = mrOk;
    navigator.Click(TOracleNavigator::nbDelete);
    SetMessageDlgHook(previous);
    EXPECT_EQ(asked, QStringList({"Slette raden?", "Slette raden?"}));
    EXPECT_EQ(dataSet.RecordCount(), 5);
    EXPECT_EQ(Seen("select count(*) from dvtest.gjenstand where id = 6"), "0");

    // Refresh reads rows that others committed.
    Superuser().Query("UPDATE dvtest.gjenstand SET navn = 'Øks 2' WHERE id = 1");
    session->Rollback();
    navigator.Click(TOracleNavigator::nbRefresh);
    dataSet.First();
    EXPECT_EQ(dataSet.FieldByName("navn")->AsString(), "Øks 2");

    dataSet.SetReadOnly(true);
    EXPECT_EQ(Enabled(), "-n----r");
    navigator.Click(TOracleNavigator::nbInsert); // a disabled button does nothing
    EXPECT_EQ(dataSet.State(), dsBrowse);
    dataSet.Close();
    EXPECT_EQ(Enabled(), "-------");
}

// A bar with a subset of the buttons: the others are hidden and never act, even when the
// dataset could.
TEST_F(OracleNavigatorTest, ASubsetOfButtonsShowsAndActsAlone)
{
    navigator.SetVisibleButtons({TOracleNavigator::nbDelete, TOracleNavigator::nbRefresh});
    navigator.SetDataSet(&dataSet);
    OpenObjects();
    EXPECT_EQ(Enabled(), "---d--r");
    EXPECT_TRUE(navigator.Button(TOracleNavigator::nbInsert)->isHidden());
    EXPECT_FALSE(navigator.Button(TOracleNavigator::nbDelete)->isHidden());
    navigator.Click(TOracleNavigator::nbInsert);
    navigator.Click(TOracleNavigator::nbNext);
    EXPECT_EQ(dataSet.State(), dsBrowse);
    EXPECT_EQ(dataSet.RecNo(), 1);
    dataSet.Edit();
    EXPECT_EQ(Enabled(), "---d--r"); // post and cancel stay out of a bar without them
}
