#include "NAX_DBList.h"
#include "NAX_DBListDialogs.h"
#include "NAX_ListActions.h"
#include "NaxDBListTest.h"
#include "NaxException.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>
#include <gmock/gmock.h>

using namespace NaxTest;

namespace {

// Two directories of the curator's that are each other's parent.
const char* const kCases = R"(
SET search_path = nax_felles;
INSERT INTO lister__katalog (katalog_id, forelder_id, namn, usr, modus) VALUES
  (961, 961, 'Sløyfe A', 'KURATOR', 0), (962, 961, 'Sløyfe B', 'KURATOR', 0);
UPDATE lister__katalog SET forelder_id = 962 WHERE katalog_id = 961;
)";

QStringList Texts(const QComboBox& box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

QStringList Items(const QTreeWidget& view)
{
    QStringList texts;
    for (int i = 0; i < view.topLevelItemCount(); ++i)
        texts << view.topLevelItem(i)->text(0);
    texts.sort();
    return texts;
}

class DBListDialogsTest : public NaxTest::DBListTest {
public:
    static void SetUpTestSuite() { SetUpLists(QStringLiteral("nax_dblistdialogs_test"), QString::fromUtf8(kCases)); }

protected:
    template <class Dialog>
    void Activate(Dialog& dialog)
    {
        dialog.SetSession(session);
        dialog.SetMetaController(metaController);
        ASSERT_TRUE(dialog.GetActive());
    }
    // What closing the save dialog with OK in the directory under the name does.
    bool CloseSave(TNaxDBListSaveDialog& dialog, int dirId, const QString& name, const QString& type = {})
    {
        if (!type.isEmpty())
            dialog.ListTypeBox().setCurrentIndex(dialog.ListTypeBox().findText(type));
        dialog.SetDirId(dirId);
        dialog.NameEdit().setText(name);
        return dialog.CloseQuery(QDialog::Accepted);
    }
    static QString ListCount(const QString& name)
    {
        return Committed(QStringLiteral("SELECT count(*) FROM nax_felles.lister__liste WHERE namn = '%1'").arg(name));
    }
};

TEST_F(DBListDialogsTest, TheOpenDialogWalksThePathAndOffersTheKnownTypes)
{
    TNaxDBListOpenDialog dialog;
    EXPECT_THAT([&] { dialog.Execute(); }, ::testing::ThrowsMessage<Exception>(::testing::HasSubstr("Dialogen er ikke aktiv")));
    Activate(dialog);
    EXPECT_EQ(Texts(dialog.ListTypeBox()).mid(0, 5),
              (QStringList{"Alle lister", "Kjente listetyper", "-----------", "Multiliste", "Bibliografi"}));
    dialog.SetDirId(24);
    EXPECT_EQ(Texts(dialog.PathBox()), (QStringList{"Lister", "Sigrid Bakken", "Utstillingen 2026"}));
    EXPECT_EQ(dialog.PathBox().currentText(), QStringLiteral("Utstillingen 2026"));
    EXPECT_EQ(Items(dialog.ListView()), (QStringList{"Masker og trommer", "Til utstillingskatalogen"}));
    dialog.ListTypeBox().setCurrentIndex(dialog.ListTypeBox().findText("Multiliste"));
    dialog.Refresh();
    EXPECT_EQ(Items(dialog.ListView()), QStringList{"Til utstillingskatalogen"});
    // "Lister" shows the top directories, the top itself (its own parent) not among them.
    dialog.SetDirId(0);
    EXPECT_EQ(Texts(dialog.PathBox()), QStringList{"Lister"});
    EXPECT_EQ(Items(dialog.ListView()), (QStringList{"Felles", "Sigrid Bakken"}));
    // A directory that is its own ancestor ends the walk.
    dialog.SetDirId(961);
    EXPECT_EQ(Texts(dialog.PathBox()), (QStringList{"Lister", "Sløyfe B", "Sløyfe A"}));

    // Closing: a chosen list by its name, another list by the typed name, or "Ukjent liste".
    MessageRecorder messages;
    dialog.ListTypeBox().setCurrentIndex(0);
    dialog.SetDirId(24);
    EXPECT_FALSE(dialog.CloseQuery(QDialog::Accepted));
    dialog.ListView().setCurrentItem(dialog.FindListItem("Masker og trommer"));
    EXPECT_TRUE(dialog.CloseQuery(QDialog::Accepted));
    dialog.NameEdit().setText("Til utstillingskatalogen");
    EXPECT_TRUE(dialog.CloseQuery(QDialog::Accepted));
    EXPECT_EQ(dialog.GetList()->GetListId(), 21);
    dialog.NameEdit().setText("Finnes ikke");
    EXPECT_FALSE(dialog.CloseQuery(QDialog::Accepted));
    EXPECT_EQ(messages.texts, QStringList{"Ukjent liste"});
}

TEST_F(DBListDialogsTest, TheSaveDialogSavesIntoAWritableListOrMakesANewOne)
{
    TNaxDBListSaveDialog dialog;
    dialog.SetMultiListAllowed(true);
    dialog.SetTableId(1);
    Activate(dialog);
    EXPECT_EQ(Texts(dialog.ListTypeBox()), (QStringList{"Alle lister", "-----------", "Multiliste", "Gjenstand"}));
    EXPECT_EQ(dialog.ListTypeBox().currentText(), QStringLiteral("Gjenstand"));
    dialog.SetMultiListAllowed(false);
    EXPECT_EQ(Texts(dialog.ListTypeBox()), (QStringList{"Alle lister", "-----------", "Gjenstand"}));

    MessageRecorder messages;
    const struct {
        int dirId;
        QString name;
        bool append;
        bool closes;
        QString message;
    } cases[] = {
        {4, "Utvalgte masker", true, false, "Du har ikke skriverettigheter på lista"},
        {24, "Masker og trommer", false, false, "Du kan ikke legge objekter til denne lista"},
        {24, "", true, false, ""},
        {24, "Masker og trommer", true, true, ""},
    };
    for (const auto& c : cases) {
        messages.texts.clear();
        dialog.SetAppendAllowed(c.append);
        EXPECT_EQ(CloseSave(dialog, c.dirId, c.name), c.closes) << c.name.toStdString();
        EXPECT_EQ(messages.texts.join(""), c.message) << c.name.toStdString();
    }
    ASSERT_TRUE(dialog.GetList());
    EXPECT_EQ(dialog.GetList()->GetListId(), 1);

    // A new name needs a type, and makes a list of it in the shown directory, uncommitted.
    messages.texts.clear();
    EXPECT_FALSE(CloseSave(dialog, 24, "Nye masker", "Alle lister"));
    EXPECT_EQ(messages.texts, QStringList{"Velg listetype"});
    EXPECT_TRUE(CloseSave(dialog, 24, "Nye masker", "Gjenstand"));
    ASSERT_TRUE(dialog.GetList());
    EXPECT_EQ(dialog.GetList()->GetName(), QStringLiteral("Nye masker"));
    EXPECT_EQ(dialog.GetList()->GetTableId(), 1);
    EXPECT_TRUE(dialog.HasNewList());
    EXPECT_EQ(ListCount("Nye masker"), "0");
    // The caller failed: nothing of the new list stays.
    dialog.RollbackNewList();
    session->Commit();
    EXPECT_EQ(ListCount("Nye masker"), "0");
}

// --- List actions ---

// A save action on a control whose handler stores the chosen list's name, or fails.
class ListActionsTest : public DBListDialogsTest {
protected:
    ListActionsTest()
    {
        handler.SetComponent(&target);
        handler.SetOnHandlesAction([](TNaxAction*, QObject*, bool& handles) { handles = true; });
        handler.SetOnExecute([this](TNaxAction* executed, QObject*) {
            const auto list = static_cast<TNaxListAction*>(executed)->GetList();
            if (HandlerFails)
                throw Exception(QStringLiteral("Lagring feilet"));
            QStringList added;
            list->AddObjects(1, {"1"}, added);
            saved << list->GetName();
        });
        action.SetSession(session);
        action.SetMetaController(metaController);
        action.SetTableId(1);
        action.SetListMenu(&menu);
    }
    // Runs the action; the dialog, once up, is closed as given.
    void Save(int dirId, const QString& name, bool ok = true, const QString& type = QStringLiteral("Gjenstand"))
    {
        QTimer::singleShot(0, qApp, [=, this] {
            TNaxDBListSaveDialog& dialog = *action.GetDialog();
            dialog.ListTypeBox().setCurrentIndex(dialog.ListTypeBox().findText(type));
            dialog.SetDirId(dirId);
            dialog.NameEdit().setText(name);
            ok ? dialog.Window().accept() : dialog.Window().reject();
        });
        action.ExecuteTarget(&target);
    }
    QStringList MenuEntries() const
    {
        QStringList entries;
        for (QAction* entry : menu.actions())
            entries << entry->text();
        return entries;
    }

    // A refusal's message would wait for an answer.
    MessageRecorder messages;
    bool HandlerFails = false;
    QStringList saved;
    QWidget target;
    QMenu menu;
    TNaxActionHandler handler;
    TNaxListActionSaveInPickList action;
};

TEST_F(ListActionsTest, EverySavedListHasOneEntryAtTheTopOfTheMenu)
{
    Save(24, "Masker og trommer");
    Save(24, "Til utstillingskatalogen", true, "Alle lister");
    Save(24, "Masker og trommer");
    EXPECT_EQ(saved, (QStringList{"Masker og trommer", "Til utstillingskatalogen", "Masker og trommer"}));
    EXPECT_EQ(MenuEntries(), (QStringList{"Masker og trommer", "Til utstillingskatalogen"}));
    Save(24, "Masker og trommer", false);
    EXPECT_EQ(saved.size(), 3);
    EXPECT_EQ(MenuEntries(), (QStringList{"Masker og trommer", "Til utstillingskatalogen"}));

    // Reopening moves the entry up; a list of several tables needs the list window.
    auto* reopen = dynamic_cast<TNaxListActionReOpenList*>(menu.actions().at(1));
    ASSERT_TRUE(reopen);
    QStringList opened;
    NaxRegisterListWindow([&](TNAX_MetaController*, TOracleSession*, std::shared_ptr<INaxDBList> list) { opened << list->GetName(); });
    EXPECT_TRUE(reopen->Execute());
    EXPECT_EQ(opened, QStringList{"Til utstillingskatalogen"});
    EXPECT_EQ(menu.actions().first(), reopen);
    NaxRegisterListWindow(nullptr);
    EXPECT_THROW(reopen->Execute(), Exception);
}

TEST_F(ListActionsTest, AFailedSaveLeavesNeitherTheNewListNorTheMenu)
{
    HandlerFails = true;
    EXPECT_THROW(Save(24, "Ny liste som feiler"), Exception);
    EXPECT_TRUE(MenuEntries().isEmpty());
    EXPECT_EQ(ListCount("Ny liste som feiler"), "0");
    HandlerFails = false;
    Save(24, "Ny liste som lykkes");
    EXPECT_EQ(ListCount("Ny liste som lykkes"), "1");
    EXPECT_EQ(MenuEntries(), QStringList{"Ny liste som lykkes"});

    // A control without a handler gets no dialog.
    QWidget other;
    QTimer::singleShot(0, qApp, [this] {
        if (action.GetDialog()->Window().isVisible())
            action.GetDialog()->Window().reject();
    });
    action.ExecuteTarget(&other);
    QCoreApplication::processEvents();
    EXPECT_FALSE(action.GetDialog()->Window().isVisible());
    EXPECT_EQ(MenuEntries(), QStringList{"Ny liste som lykkes"});
}

TEST(ListAction, ADialogBackedAccessorWithoutDialogAsserts)
{
    TNaxListAction bare;
    EXPECT_THAT([&] { bare.GetSession(); }, ::testing::ThrowsMessage<Exception>(::testing::HasSubstr("Dialog is nil in ListAction")));
    TNaxListActionSaveInSearchList unset;
    QWidget target;
    TNaxActionHandler handler;
    handler.SetComponent(&target);
    handler.SetOnHandlesAction([](TNaxAction*, QObject*, bool& handles) { handles = true; });
    handler.SetOnExecute([](TNaxAction*, QObject*) {});
    EXPECT_THAT([&] { unset.ExecuteTarget(&target); },
                ::testing::ThrowsMessage<Exception>(::testing::HasSubstr("Session is unassigned for ListAction")));
}

} // namespace
