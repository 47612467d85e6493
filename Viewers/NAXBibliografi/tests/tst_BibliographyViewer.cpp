/*
 * Tests the bibliography viewer with gtest against a demo curator database, running as the demo
 * users. Each test opens viewers through Viewer(), which gives each one a CountingBrowser over new
 * services for table 40. The suite builds one active meta controller in SetUpTestSuite and frees
 * its owner in TearDownTestSuite, because the lock action reads the lock columns through it.
 * Answer replies to the save and lift questions by swapping the dialog hook for as long as it
 * lives. Results are checked through the tree captions, widget states, recorded messages and rows
 * read back as the superuser on a separate connection, which never sees a viewer's open
 * transaction.
 */
#include "BibliographyViewer.h"
#include "NAX_DatabaseConnection.h"
#include "NAX_Dialogs.h"
#include "NAX_ExternalLinks.h"
#include "NAX_MetaData.h"
#include "NaxDemoControllers.h"
#include "NaxCuratorModelTest.h"
#include "NaxException.h"
#include "NaxMessageRecorder.h"
#include "NaxViewerHost.h"
#include "Nax_ObjectLockAction.h"
#include "OracleDataSet.h"
#include "OracleSession.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QThread>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {

using namespace NaxTest;

// Answers the save question with a button by its caption.
class Answer {
public:
    // Installs a hook that records each dialog's title, width and label texts. It then clicks the
    // first push button whose caption equals button exactly, including the mnemonic ampersand, as
    // in "&Lagre". The hook that was installed before is kept so it can be put back.
    explicit Answer(const QString& button)
        : m_previous(SetNaxDialogHook([this, button](QDialog& dialog) {
            asked << dialog.windowTitle();
            widths << dialog.width();
            for (const QLabel* label : dialog.findChildren<QLabel*>())
                texts << label->text();
            for (QPushButton* candidate : dialog.findChildren<QPushButton*>()) {
                if (candidate->text() == button) {
                    candidate->click();
                    return;
                }
            }
            // If no button matches, the dialog is rejected, so a misspelt caption works like
            // cancelling.
            dialog.reject();
        }))
    {
    }
    // Puts back the earlier hook. Tests open a block around each Answer so that the hook ends
    // before the next question is asked.
    ~Answer() { SetNaxDialogHook(m_previous); }
    // These lists fill in the order the dialogs appear: asked and widths get one entry per dialog,
    // texts gets one per label.
    QStringList asked;
    QStringList texts;
    QList<int> widths;

private:
    TNaxDialogHook m_previous;
};

// A browser that counts the moves to the next result.
class CountingBrowser : public ServicesBrowser {
public:
    using ServicesBrowser::ServicesBrowser;
    // Counts each call and reports success without moving anywhere. A test can then see how often
    // the viewer moved on, for example once after a card is deleted.
    bool Next(bool) override
    {
        ++nexts;
        return true;
    }
    int nexts = 0;
};

class BibliographyViewerTest : public CuratorModelTest {
public:
    // Runs once for the whole suite: it prepares the curator model for kService, passing -1 as
    // given, and makes the shared meta controller under owner and switches it on.
    static void SetUpTestSuite()
    {
        SetUpCuratorModel(kService, -1);
        owner = new QObject;
        controller = NewDemoMetaController(owner, kService);
        controller->SetActive(true);
    }
    static void TearDownTestSuite()
    {
        // owner is deleted before the base teardown runs.
        delete owner;
        CuratorModelTest::TearDownTestSuite();
    }

protected:
    static inline const QString kService = QStringLiteral("nax_bibliography_viewer_test");
    // The lock action reads the lock columns through the meta controller.
    static inline QObject* owner = nullptr;
    static inline TNAX_DOAMetaController* controller = nullptr;

    // Builds a viewer on table 40 for user, the curator by default. It replaces browser with a new
    // CountingBrowser over that user's services, so browser always belongs to the viewer made
    // last.
    std::unique_ptr<TBibliographyViewer> Viewer(const QString& user = kCurator)
    {
        auto services = ViewerServices(kService, user, *metaData->FindTableByID(40));
        auto viewer = std::make_unique<TBibliographyViewer>(nullptr, controller, 40);
        browser = std::make_shared<CountingBrowser>(services);
        viewer->SetBrowser(browser);
        return viewer;
    }
    // Returns the value of the query as the superuser on its own connection. It therefore sees
    // only committed data, never a viewer's uncommitted edits or locks.
    static QString Stored(const QString& sql) { return Connection(database().asSuperuser()).value(sql); }
    // The card's fields and subfields as stored.
    static QString StoredCard(int biblId)
    {
        // Joins every stored line of the card with " | ", ordered by field code and then field
        // sequence number. Two snapshots compare equal only if no field or subfield changed.
        return Stored(QStringLiteral("SELECT string_agg(linjeformat, ' | ' ORDER BY feltkode, lpnr_felt) "
                                     "FROM nax_felles.v_bibl_litt_linjeformat WHERE bibl_id = %1")
                          .arg(biblId));
    }
    // The message of what the call raises; empty when it raises nothing.
    template <class Call>
    static QString Refusal(Call call)
    {
        // Only Exception is caught; any other thrown type reaches the test and fails it.
        try {
            call();
        } catch (const Exception& error) {
            return error.message();
        }
        return {};
    }
    // Waits, a few seconds at most, until the server process of a closed session has ended.
    static void WaitUntilGone(const QString& process)
    {
        // Polls at most 100 times, 50 ms apart (about 5 seconds), while the server's activity view
        // still lists the process id. After the last try it returns without reporting, even if the
        // process is still there.
        for (int tries = 0; tries < 100 && Stored(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(process))
                                              != QLatin1String("0");
             ++tries)
            QThread::msleep(50);
    }
    static QStringList Captions(const QTreeWidget& tree)
    {
        QStringList captions;
        // Walks all items in pre-order (the card node first, then its field nodes) and takes
        // column 0. The const_cast is there because the iterator needs a non-const tree.
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it)
            captions << (*it)->text(0);
        return captions;
    }
    static QTreeWidgetItem* Node(const QTreeWidget& tree, const QString& prefix)
    {
        // Returns the first item in the same walk whose caption starts with prefix, so "[245]"
        // finds "[245] ..."; returns nullptr when there is none.
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it) {
            if ((*it)->text(0).startsWith(prefix))
                return *it;
        }
        return nullptr;
    }

    // Replaced on every Viewer call, and reset where a test needs the holder's services gone.
    std::shared_ptr<CountingBrowser> browser;
    // Collects the messages shown during the test, so a test can expect none or a particular text.
    MessageRecorder messages;
};

// Card 1 gives six tree items: the card caption first, then one "[code] text" node per field.
TEST_F(BibliographyViewerTest, ShowsTheCardAsTreeLinesAndFields)
{
    auto viewer = Viewer();
    viewer->ShowObject(QStringLiteral("1"), nullptr);
    const QStringList captions = Captions(*viewer->CardStructure);
    ASSERT_EQ(captions.size(), 6);
    EXPECT_EQ(captions[0], QStringLiteral("Berg, Johan: Masker og makt"));
    EXPECT_EQ(captions[1], QStringLiteral("[100] Berg, Johan"));
    EXPECT_TRUE(viewer->FrameHoved->Memo->toPlainText().startsWith(QStringLiteral("100 1B $a Berg, Johan")));
    // Selecting the 245 node loads that field's name, its first indicator and its two subfield
    // rows into the field frame.
    viewer->CardStructure->setCurrentItem(Node(*viewer->CardStructure, QStringLiteral("[245]")));
    EXPECT_EQ(viewer->FrameFelt->lblFeltnamn->text(), QStringLiteral("Tittel og ansvarsangivelse"));
    EXPECT_EQ(viewer->FrameFelt->cboInd1->currentData().toString(), QStringLiteral("1"));
    EXPECT_EQ(viewer->FrameFelt->DataSetDelfelt->RowCount(), 2);
    EXPECT_EQ(viewer->FieldCodeMenu->actions().first()->text(), QStringLiteral("[20] ISBN"));

    // The link opener is swapped so the URL is captured instead of opened. It is put back before
    // the assertion, so a failing check leaves no hook behind.
    QList<QUrl> opened;
    const TExternalLinkOpener previous = SetExternalLinkOpener([&](const QUrl& link) { opened << link; });
    emit viewer->FrameFelt->Label1->linkActivated(TFrameBibliografiFelt::kNormarcUrl);
    SetExternalLinkOpener(previous);
    EXPECT_EQ(opened, QList<QUrl> {QUrl(TFrameBibliografiFelt::kNormarcUrl)});
}

TEST_F(BibliographyViewerTest, NewCardsAndFieldsNumberFromZeroAndAreSavedOrDiscarded)
{
    // In an emptied view the first card is 0 (the emptying rolled back afterwards). The
    // administrator empties it, as the holder of the demo's locked card.
    {
        // The administrator's services delete every card inside their transaction, so a new card
        // in the empty view gets number 0; the rollback brings the cards back.
        auto emptied = Viewer(kAdministrator);
        auto services = browser->GetDBServices();
        services->ExecSQL(QStringLiteral("delete from v_bibliografi"), false);
        emptied->NewCard();
        EXPECT_EQ(emptied->CurrentCard(), 0);
        services->Rollback();
    }

    auto viewer = Viewer();
    viewer->ShowObject(QStringLiteral("1"), nullptr);
    // The new field's node becomes current and is captioned "Nytt felt" until a posted subfield
    // gives it text. Nothing is stored yet, as the count of 0 shows.
    viewer->NewField(500);
    EXPECT_EQ(viewer->CardStructure->currentItem()->text(0), QStringLiteral("[500] Nytt felt"));
    TOracleDataSet* subfields = viewer->FrameFelt->DataSetDelfelt;
    subfields->Append();
    subfields->FieldByName(QStringLiteral("DELFELTKODE"))->SetValue(QStringLiteral("a"));
    subfields->FieldByName(QStringLiteral("DELFELT_TEKST"))->SetValue(QStringLiteral("Med register"));
    subfields->Post();
    EXPECT_EQ(viewer->CardStructure->currentItem()->text(0), QStringLiteral("[500] Med register"));
    // The first subfield of a new field gets group number 0.
    EXPECT_EQ(subfields->FieldByName(QStringLiteral("GRPNR_DELFELT"))->AsInteger(), 0);
    EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) FROM nax_felles.bibl_litt_felt WHERE bibl_id = 1 AND feltkode = 500")),
              QStringLiteral("0"));

    // A subfield the key refuses keeps its node focused.
    QTreeWidgetItem* field = viewer->CardStructure->currentItem();
    // The row is left unposted, so leaving the node has to post it, and subfield code q is refused
    // there. Cancel then drops the row so that the later saves do not meet it.
    subfields->Append();
    subfields->FieldByName(QStringLiteral("DELFELTKODE"))->SetValue(QStringLiteral("q"));
    subfields->FieldByName(QStringLiteral("DELFELT_TEKST"))->SetValue(QStringLiteral("x"));
    EXPECT_ANY_THROW(viewer->CardStructure->setCurrentItem(viewer->CardStructure->topLevelItem(0)));
    EXPECT_EQ(viewer->CardStructure->currentItem(), field);
    subfields->Cancel();

    // "&Avbryt" keeps the card and its edits; "&Lagre" stores them.
    {
        // Cancelling the save question raises EAbort out of ShowObject and leaves card 1 current.
        Answer cancel(QStringLiteral("&Avbryt"));
        EXPECT_THROW(viewer->ShowObject(QStringLiteral("2"), nullptr), EAbort);
        EXPECT_EQ(cancel.asked, QStringList {QStringLiteral("Seddel er endret")});
    }
    EXPECT_EQ(viewer->CurrentCard(), 1);
    {
        // Saving stores the new field before card 2 is shown, so the superuser read finds the
        // subfield text.
        Answer save(QStringLiteral("&Lagre"));
        viewer->ShowObject(QStringLiteral("2"), nullptr);
    }
    EXPECT_EQ(Stored(QStringLiteral("SELECT delfelt_tekst FROM nax_felles.bibl_litt_delfelt WHERE bibl_id = 1 AND feltkode = 500")),
              QStringLiteral("Med register"));

    // Undo shows the stored card again.
    viewer->NewField(500);
    // The view is on card 2 here, which has no 500 field stored. After the rollback, no "[500]"
    // caption may remain.
    viewer->Rollback();
    EXPECT_EQ(Captions(*viewer->CardStructure).filter(QStringLiteral("[500]")).size(), 0);
}

TEST_F(BibliographyViewerTest, DeletesGoFieldFirstThenTheCardAndMoveOn)
{
    // Card 90 is inserted with one 500 field holding one subfield, so deleting the field node
    // leaves only the card node.
    Connection(database().asSuperuser())
        .execute(QStringLiteral("INSERT INTO nax_felles.bibliografi (bibl_id) VALUES (90); "
                                "INSERT INTO nax_felles.bibl_litt_felt VALUES (90, 500, 0, 'B', 'B'); "
                                "INSERT INTO nax_felles.bibl_litt_delfelt VALUES (90, 500, 0, 'a', 0, 'Notat')"));
    auto viewer = Viewer();
    viewer->ShowObject(QStringLiteral("90"), nullptr);
    viewer->CardStructure->setCurrentItem(Node(*viewer->CardStructure, QStringLiteral("[500]")));
    viewer->DeleteFocusedNode();
    EXPECT_EQ(Captions(*viewer->CardStructure).size(), 1);
    viewer->CardStructure->setCurrentItem(viewer->CardStructure->topLevelItem(0));
    // Deleting the card node moves the browser on exactly once. The card row is gone from storage
    // only after Commit.
    viewer->DeleteFocusedNode();
    EXPECT_EQ(browser->nexts, 1);
    viewer->Commit();
    EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) FROM nax_felles.bibliografi WHERE bibl_id = 90")), QStringLiteral("0"));
}

TEST_F(BibliographyViewerTest, LocksAreTheHoldersAndTheGuestWritesNothing)
{
    // Card 3 is locked by NAXADMIN in the demo. The curator's lock action shows it checked, names
    // the holder and is disabled, and SetLocked(false) leaves the stored holder unchanged.
    auto viewer = Viewer();
    viewer->ShowObject(QStringLiteral("3"), nullptr);
    viewer->NaxObjectLockAction1->RefreshLockStatus();
    EXPECT_TRUE(viewer->NaxObjectLockAction1->isChecked());
    EXPECT_EQ(viewer->NaxObjectLockAction1->GetLockingUser(), QStringLiteral("NAXADMIN"));
    EXPECT_FALSE(viewer->NaxObjectLockAction1->isEnabled());
    viewer->NaxObjectLockAction1->SetLocked(false);
    EXPECT_EQ(Stored(QStringLiteral("SELECT \"logg#bruker\" FROM nax_felles.bibliografi WHERE bibl_id = 3")),
              QStringLiteral("NAXADMIN"));

    {
        // "&Forkast" throws away whatever is pending when the view leaves card 3.
        Answer discard(QStringLiteral("&Forkast"));
        viewer->ShowObject(QStringLiteral("4"), nullptr);
    }
    // The curator locks card 4 and then releases it with trigger, which leaves the stored flag at
    // N.
    viewer->NaxObjectLockAction1->SetLocked(true);
    EXPECT_EQ(viewer->NaxObjectLockAction1->GetLockingUser(), QStringLiteral("KURATOR"));
    viewer->NaxObjectLockAction1->trigger();
    EXPECT_EQ(Stored(QStringLiteral("SELECT \"logg#laast\" FROM nax_felles.bibliografi WHERE bibl_id = 4")),
              QStringLiteral("N"));

    // The guest can read card 0, but adding a field or a card throws.
    auto guest = Viewer(kGuest);
    guest->ShowObject(QStringLiteral("0"), nullptr);
    EXPECT_EQ(Captions(*guest->CardStructure).first(), QStringLiteral("Haugen, Ingrid: Flettede kurver fra Vest-Afrika"));
    EXPECT_ANY_THROW(guest->NewField(500));
    EXPECT_ANY_THROW(guest->NewCard());
}

// Card 3 is locked by the administrator in the demo; card 5 gets a lock that is not yet
// committed. Neither lets the curator write its fields or subfields, and both name the holder.
TEST_F(BibliographyViewerTest, NobodyButTheHolderWritesALockedCardsFieldsAndSubfields)
{
    // The administrator's uncommitted J on card 5 makes a lock the curator's session cannot see as
    // committed.
    auto administrator = ViewerServices(kService, kAdministrator, *metaData->FindTableByID(40));
    administrator->ExecSQL(QStringLiteral("update nax_felles.v_bibliografi set logg#laast = 'J' where bibl_id = 5"), false);
    auto curator = ViewerServices(kService, kCurator, *metaData->FindTableByID(40));
    const QString before3 = StoredCard(3);
    const QString before5 = StoredCard(5);
    // Each card gets six writes, an update, a delete and an insert on both the subfield view and
    // the field view. Every one must raise the same refusal naming the holder.
    for (const char* card : {"3", "5"}) {
        const QString writes[] = {
            QStringLiteral("update nax_felles.v_bibl_litt_delfelt set delfelt_tekst = 'Endret' where bibl_id = %1"),
            QStringLiteral("delete from nax_felles.v_bibl_litt_delfelt where bibl_id = %1 and feltkode = 650"),
            QStringLiteral("insert into nax_felles.v_bibl_litt_delfelt (bibl_id, feltkode, lpnr_felt, delfeltkode, "
                           "grpnr_delfelt, delfelt_tekst) values (%1, 245, 0, 'b', 0, 'Ny')"),
            QStringLiteral("update nax_felles.v_bibl_litt_felt set ind1 = '0' where bibl_id = %1 and feltkode = 245"),
            QStringLiteral("delete from nax_felles.v_bibl_litt_felt where bibl_id = %1 and feltkode = 300"),
            QStringLiteral("insert into nax_felles.v_bibl_litt_felt (bibl_id, feltkode, lpnr_felt, ind1, ind2) "
                           "values (%1, 500, 0, 'B', 'B')"),
        };
        for (const QString& write : writes) {
            const QString sql = write.arg(QString::fromLatin1(card));
            EXPECT_EQ(Refusal([&] { curator->ExecSQL(sql, false); }), QStringLiteral("Objektet er låst av NAXADMIN"))
                << qPrintable(sql);
        }
    }
    EXPECT_EQ(Refusal([&] { curator->ExecSQL(QStringLiteral("delete from nax_felles.v_bibliografi where bibl_id = 3"), false); }),
              QStringLiteral("Objektet er låst av NAXADMIN"));
    // Committing after the refusals and reading back as the superuser shows that no write got
    // through.
    curator->Commit();
    EXPECT_EQ(StoredCard(3), before3);
    EXPECT_EQ(StoredCard(5), before5);

    // The holder writes the card it holds.
    administrator->ExecSQL(QStringLiteral("update nax_felles.v_bibl_litt_delfelt set delfelt_tekst = 'Endret' "
                                          "where bibl_id = 5 and feltkode = 650"),
                           false);
    // The holder's write must not throw. The rollback then undoes it together with the uncommitted
    // lock on card 5.
    administrator->Rollback();
}

TEST_F(BibliographyViewerTest, ACardAnotherUserHoldsIsReadOnlyAndNamesTheHolder)
{
    auto viewer = Viewer();
    // On card 3 the holder label shows, and new field, delete and the indicator box are disabled.
    // Append on the subfield dataset throws, and Cancel clears the dataset's state.
    viewer->ShowObject(QStringLiteral("3"), nullptr);
    EXPECT_EQ(viewer->LabelLocked->text(), QStringLiteral("Objektet er låst av NAXADMIN"));
    EXPECT_FALSE(viewer->LabelLocked->isHidden());
    EXPECT_FALSE(viewer->ActionNewField->isEnabled());
    viewer->CardStructure->setCurrentItem(Node(*viewer->CardStructure, QStringLiteral("[245]")));
    EXPECT_FALSE(viewer->ActionDelete->isEnabled());
    EXPECT_FALSE(viewer->FrameFelt->cboInd1->isEnabled());
    EXPECT_ANY_THROW(viewer->FrameFelt->DataSetDelfelt->Append());
    viewer->FrameFelt->DataSetDelfelt->Cancel();

    // A card the curator may edit, until the administrator locks it: the lock is seen at the
    // next read, and the curator's own lock is refused with the holder's name.
    {
        Answer discard(QStringLiteral("&Forkast"));
        viewer->ShowObject(QStringLiteral("6"), nullptr);
    }
    EXPECT_TRUE(viewer->LabelLocked->isHidden());
    EXPECT_TRUE(viewer->ActionNewField->isEnabled());
    // A second viewer, as the administrator, locks card 6. The curator sees the lock only after
    // RefreshLockStatus, and the administrator's second trigger releases it again.
    auto administrator = Viewer(kAdministrator);
    administrator->ShowObject(QStringLiteral("6"), nullptr);
    administrator->NaxObjectLockAction1->trigger();
    viewer->NaxObjectLockAction1->RefreshLockStatus();
    EXPECT_EQ(viewer->LockHolder(), QStringLiteral("NAXADMIN"));
    EXPECT_EQ(viewer->LabelLocked->text(), QStringLiteral("Objektet er låst av NAXADMIN"));
    EXPECT_FALSE(viewer->ActionNewField->isEnabled());
    administrator->NaxObjectLockAction1->trigger();
    viewer->NaxObjectLockAction1->RefreshLockStatus();
    EXPECT_TRUE(viewer->LockHolder().isEmpty());

    // A lock not yet committed keeps the curator's lock out, naming who holds it.
    administrator->GetDBServices()->ExecSQL(
        QStringLiteral("update nax_felles.v_bibliografi set logg#laast = 'J' where bibl_id = 6"), false);
    // With the administrator's uncommitted J on card 6, the curator's lock attempt shows a message
    // naming the holder instead of throwing. The rollback then removes the J.
    viewer->NaxObjectLockAction1->trigger();
    EXPECT_EQ(messages.texts.value(0), QStringLiteral("Objektet er låst av NAXADMIN"));
    administrator->GetDBServices()->Rollback();
}

// Each field shown, before and after the lock is taken, lists its own subfields.
TEST_F(BibliographyViewerTest, EveryFieldShowsItsSubfieldsAlsoAfterTheLock)
{
    auto viewer = Viewer();
    viewer->ShowObject(QStringLiteral("7"), nullptr);
    const auto subfieldsOf = [&](const char* field) {
        viewer->CardStructure->setCurrentItem(Node(*viewer->CardStructure, QString::fromLatin1(field)));
        return viewer->FrameFelt->DataSetDelfelt->RowCount();
    };
    // Card 7: field 245 lists two subfields and 260 three.
    EXPECT_EQ(subfieldsOf("[245]"), 2);
    EXPECT_EQ(subfieldsOf("[260]"), 3);
    // Taking the lock keeps the three 260 rows in the frame, and each node still lists its own
    // subfields afterwards.
    viewer->NaxObjectLockAction1->trigger();
    EXPECT_TRUE(viewer->NaxObjectLockAction1->isChecked());
    EXPECT_EQ(viewer->FrameFelt->DataSetDelfelt->RowCount(), 3);
    EXPECT_EQ(subfieldsOf("[245]"), 2);
    EXPECT_EQ(subfieldsOf("[650]"), 1);
    // The second trigger releases the lock, and no message may have been shown in the whole test.
    viewer->NaxObjectLockAction1->trigger();
    EXPECT_TRUE(messages.texts.isEmpty()) << qPrintable(messages.texts.join(QLatin1Char('\n')));
}

TEST_F(BibliographyViewerTest, AnotherUsersSaveShowsAtTheNextReadOfTheLock)
{
    // The administrator reads card 8 with its 650 node current. The curator then locks it, changes
    // the 650 subfield text and commits.
    auto reader = Viewer(kAdministrator);
    reader->ShowObject(QStringLiteral("8"), nullptr);
    reader->CardStructure->setCurrentItem(Node(*reader->CardStructure, QStringLiteral("[650]")));
    auto writer = Viewer();
    writer->ShowObject(QStringLiteral("8"), nullptr);
    writer->NaxObjectLockAction1->trigger();
    writer->CardStructure->setCurrentItem(Node(*writer->CardStructure, QStringLiteral("[650]")));
    TOracleDataSet* subfields = writer->FrameFelt->DataSetDelfelt;
    subfields->Edit();
    subfields->FieldByName(QStringLiteral("DELFELT_TEKST"))->SetValue(QStringLiteral("arkiver"));
    subfields->Post();
    writer->Commit();

    // Refreshing the lock status rereads the reader's card. The current node stays on 650 under
    // its new caption.
    reader->NaxObjectLockAction1->RefreshLockStatus();
    EXPECT_TRUE(Captions(*reader->CardStructure).contains(QStringLiteral("[650] arkiver")))
        << qPrintable(Captions(*reader->CardStructure).join(QLatin1Char('|')));
    EXPECT_EQ(reader->CardStructure->currentItem()->text(0), QStringLiteral("[650] arkiver"));
    // Releases the curator's lock on card 8.
    writer->NaxObjectLockAction1->trigger();
}

// A lock whose holder is gone stays on the card: the administrator lifts it after a question
// that names the holder; the curator cannot. A holder still at work keeps it.
TEST_F(BibliographyViewerTest, TheAdministratorLiftsALockWhoseHolderIsGone)
{
    // The holder saves both locks and logs off.
    auto holder = Viewer();
    // The curator locks cards 10 and 9 and commits each lock. The lift action stays hidden for the
    // curator, and calling the lift procedure directly as the curator raises an error.
    holder->ShowObject(QStringLiteral("10"), nullptr);
    holder->NaxObjectLockAction1->trigger();
    holder->Commit();
    holder->ShowObject(QStringLiteral("9"), nullptr);
    holder->NaxObjectLockAction1->trigger();
    holder->Commit();
    EXPECT_FALSE(holder->ActionLiftLock->isVisible());
    auto curator = ViewerServices(kService, kCurator, *metaData->FindTableByID(40));
    EXPECT_FALSE(Refusal([&] { curator->ExecSQL(QStringLiteral("begin nax_felles.bibliografi_lift_lock(9); end;"), false); })
                     .isEmpty());
    curator->Rollback();
    // The holder's session id is read before its viewer and browser are dropped. WaitUntilGone
    // then waits for that server process to end, so the holder counts as gone.
    const QString session = Stored(QStringLiteral("SELECT \"logg#sesjon\" FROM nax_felles.bibliografi WHERE bibl_id = 9"));
    holder.reset();
    browser.reset();
    WaitUntilGone(session);

    auto viewer = Viewer(kAdministrator);
    viewer->ShowObject(QStringLiteral("9"), nullptr);
    EXPECT_EQ(viewer->LockHolder(), QStringLiteral("KURATOR"));
    EXPECT_TRUE(viewer->ActionLiftLock->isEnabled());
    {
        // Cancelling the lift question leaves the stored flag at J.
        Answer cancel(QStringLiteral("&Avbryt"));
        viewer->ActionLiftLock->trigger();
        EXPECT_EQ(cancel.asked, QStringList {QStringLiteral("Opphev lås")});
        EXPECT_TRUE(cancel.texts.join(QLatin1Char(' ')).contains(QStringLiteral("Seddelen er låst av KURATOR siden")))
            << qPrintable(cancel.texts.join(QLatin1Char(' ')));
        // Room for the title beside the window's buttons and for the question on a line or two.
        EXPECT_GE(cancel.widths.value(0), 400);
    }
    EXPECT_EQ(Stored(QStringLiteral("SELECT \"logg#laast\" FROM nax_felles.bibliografi WHERE bibl_id = 9")), QStringLiteral("J"));
    {
        // Lifting sets the flag to N and the holder to null, which coalesce shows as "-". The view
        // then shows no holder and allows new fields.
        Answer lift(QStringLiteral("&Opphev lås"));
        viewer->ActionLiftLock->trigger();
    }
    EXPECT_EQ(Stored(QStringLiteral("SELECT \"logg#laast\" || coalesce(\"logg#bruker\", '-') FROM nax_felles.bibliografi "
                                    "WHERE bibl_id = 9")),
              QStringLiteral("N-"));
    EXPECT_TRUE(viewer->LockHolder().isEmpty());
    EXPECT_TRUE(viewer->ActionNewField->isEnabled());

    // Card 10's holder is at work on it: its session holds the row.
    curator->ExecSQL(QStringLiteral("update nax_felles.v_bibl_litt_delfelt set delfelt_tekst = 'Endret' "
                                    "where bibl_id = 10 and feltkode = 650"),
                     false);
    {
        Answer discard(QStringLiteral("&Forkast"));
        viewer->ShowObject(QStringLiteral("10"), nullptr);
    }
    {
        Answer lift(QStringLiteral("&Opphev lås"));
        EXPECT_EQ(Refusal([&] { viewer->LiftLock(); }),
                  QStringLiteral("KURATOR arbeider med objektet nå, så låsen kan ikke oppheves"));
    }
    EXPECT_FALSE(viewer->HasChanges());
    curator->Rollback();
}

// While the holder is logged on, the lock is the holder's to lift, who would not be told:
// the administrator's lift is refused and says whom to ask.
TEST_F(BibliographyViewerTest, ALockWhoseHolderIsLoggedOnIsNotLifted)
{
    // The holder's viewer and session stay alive after the lock is committed.
    auto holder = Viewer();
    holder->ShowObject(QStringLiteral("2"), nullptr);
    holder->NaxObjectLockAction1->trigger();
    holder->Commit();
    auto administrator = Viewer(kAdministrator);
    administrator->ShowObject(QStringLiteral("2"), nullptr);
    ASSERT_EQ(administrator->LockHolder(), QStringLiteral("KURATOR"));
    {
        Answer lift(QStringLiteral("&Opphev lås"));
        // The administrator's lift throws with a message telling whom to ask. The stored J and
        // KURATOR stay, and the administrator's view gains no changes.
        EXPECT_EQ(Refusal([&] { administrator->LiftLock(); }),
                  QStringLiteral("KURATOR er fortsatt pålogget, så låsen kan ikke oppheves. Be KURATOR låse opp objektet."));
    }
    EXPECT_EQ(Stored(QStringLiteral("SELECT \"logg#laast\" || \"logg#bruker\" FROM nax_felles.bibliografi WHERE bibl_id = 2")),
              QStringLiteral("JKURATOR"));
    EXPECT_EQ(administrator->LockHolder(), QStringLiteral("KURATOR"));
    EXPECT_FALSE(administrator->HasChanges());
    // The holder's own trigger releases the lock to N.
    holder->NaxObjectLockAction1->trigger();
    EXPECT_EQ(Stored(QStringLiteral("SELECT \"logg#laast\" FROM nax_felles.bibliografi WHERE bibl_id = 2")), QStringLiteral("N"));
}

// "Lås" saves nothing: the lock is taken with the holder's unsaved edits in the open
// transaction, which "Lagre data" saves. Another user sees at once that the card is locked, and
// by whom, but not the edits.
TEST_F(BibliographyViewerTest, TheLockSavesNoEditsAndOthersSeeItAtOnce)
{
    auto holder = Viewer();
    holder->ShowObject(QStringLiteral("11"), nullptr);
    // The posted subfield edit stays in the holder's open transaction. After locking, the stored
    // card is unchanged while HasChanges and the commit action remain on.
    const QString before = StoredCard(11);
    holder->CardStructure->setCurrentItem(Node(*holder->CardStructure, QStringLiteral("[245]")));
    TOracleDataSet* subfields = holder->FrameFelt->DataSetDelfelt;
    subfields->Edit();
    subfields->FieldByName(QStringLiteral("DELFELT_TEKST"))->SetValue(QStringLiteral("Ulagret tittel"));
    subfields->Post();
    holder->NaxObjectLockAction1->trigger();
    EXPECT_TRUE(holder->NaxObjectLockAction1->isChecked());
    EXPECT_EQ(StoredCard(11), before);
    EXPECT_TRUE(holder->HasChanges());
    EXPECT_TRUE(holder->ActionCommit->isEnabled());

    auto other = Viewer(kAdministrator);
    // A viewer opened now by the administrator names the holder. Its lock action is checked but
    // disabled, new field is off, and no caption carries the unsaved title.
    other->ShowObject(QStringLiteral("11"), nullptr);
    EXPECT_EQ(other->LockHolder(), QStringLiteral("KURATOR"));
    EXPECT_EQ(other->LabelLocked->text(), QStringLiteral("Objektet er låst av KURATOR"));
    EXPECT_TRUE(other->NaxObjectLockAction1->isChecked());
    EXPECT_FALSE(other->NaxObjectLockAction1->isEnabled());
    EXPECT_FALSE(other->ActionNewField->isEnabled());
    EXPECT_FALSE(Captions(*other->CardStructure).join(QLatin1Char('|')).contains(QStringLiteral("Ulagret tittel")));

    // A user who only writes a card's fields is not taken for its holder.
    {
        // Discarding on leaving card 11 undoes both the edit and the uncommitted lock. After a
        // refresh, the other viewer finds no holder.
        Answer discard(QStringLiteral("&Forkast"));
        holder->ShowObject(QStringLiteral("6"), nullptr);
    }
    EXPECT_EQ(StoredCard(11), before);
    other->NaxObjectLockAction1->RefreshLockStatus();
    EXPECT_TRUE(other->LockHolder().isEmpty());
    // On card 6 the curator edits a subfield without locking. The administrator opening card 6
    // finds no holder and may still lock it.
    holder->CardStructure->setCurrentItem(Node(*holder->CardStructure, QStringLiteral("[245]")));
    subfields->Edit();
    subfields->FieldByName(QStringLiteral("DELFELT_TEKST"))->SetValue(QStringLiteral("Ulagret tittel"));
    subfields->Post();
    other->ShowObject(QStringLiteral("6"), nullptr);
    EXPECT_TRUE(other->LockHolder().isEmpty());
    EXPECT_TRUE(other->NaxObjectLockAction1->isEnabled());

    // Locked and saved with "Lagre data".
    holder->NaxObjectLockAction1->trigger();
    holder->ActionCommit->trigger();
    EXPECT_TRUE(StoredCard(6).contains(QStringLiteral("Ulagret tittel"))) << qPrintable(StoredCard(6));
    EXPECT_EQ(Stored(QStringLiteral("SELECT \"logg#laast\" || \"logg#bruker\" FROM nax_felles.bibliografi WHERE bibl_id = 6")),
              QStringLiteral("JKURATOR"));
    // Releases the lock on card 6.
    holder->NaxObjectLockAction1->trigger();
    EXPECT_TRUE(messages.texts.isEmpty()) << qPrintable(messages.texts.join(QLatin1Char('\n')));
}

} // namespace
