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
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {

using namespace NaxTest;

// Answers the save question with a button by its caption.
class Answer {
public:
    explicit Answer(const QString& button)
        : m_previous(SetNaxDialogHook([this, button](QDialog& dialog) {
            asked << dialog.windowTitle();
            for (QPushButton* candidate : dialog.findChildren<QPushButton*>()) {
                if (candidate->text() == button) {
                    candidate->click();
                    return;
                }
            }
            dialog.reject();
        }))
    {
    }
    ~Answer() { SetNaxDialogHook(m_previous); }
    QStringList asked;

private:
    TNaxDialogHook m_previous;
};

// A browser that counts the moves to the next result.
class CountingBrowser : public ServicesBrowser {
public:
    using ServicesBrowser::ServicesBrowser;
    bool Next(bool) override
    {
        ++nexts;
        return true;
    }
    int nexts = 0;
};

class BibliographyViewerTest : public CuratorModelTest {
public:
    static void SetUpTestSuite()
    {
        SetUpCuratorModel(kService, -1);
        owner = new QObject;
        controller = NewDemoMetaController(owner, kService);
        controller->SetActive(true);
    }
    static void TearDownTestSuite()
    {
        delete owner;
        CuratorModelTest::TearDownTestSuite();
    }

protected:
    static inline const QString kService = QStringLiteral("nax_bibliography_viewer_test");
    // The lock action reads the lock columns through the meta controller.
    static inline QObject* owner = nullptr;
    static inline TNAX_DOAMetaController* controller = nullptr;

    std::unique_ptr<TBibliographyViewer> Viewer(const QString& user = kCurator)
    {
        auto services = ViewerServices(kService, user, *metaData->FindTableByID(40));
        auto viewer = std::make_unique<TBibliographyViewer>(nullptr, controller, 40);
        browser = std::make_shared<CountingBrowser>(services);
        viewer->SetBrowser(browser);
        return viewer;
    }
    static QString Stored(const QString& sql) { return Connection(database().asSuperuser()).value(sql); }
    static QStringList Captions(const QTreeWidget& tree)
    {
        QStringList captions;
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it)
            captions << (*it)->text(0);
        return captions;
    }
    static QTreeWidgetItem* Node(const QTreeWidget& tree, const QString& prefix)
    {
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it) {
            if ((*it)->text(0).startsWith(prefix))
                return *it;
        }
        return nullptr;
    }

    std::shared_ptr<CountingBrowser> browser;
    MessageRecorder messages;
};

TEST_F(BibliographyViewerTest, ShowsTheCardAsTreeLinesAndFields)
{
    auto viewer = Viewer();
    viewer->ShowObject(QStringLiteral("1"), nullptr);
    const QStringList captions = Captions(*viewer->CardStructure);
    ASSERT_EQ(captions.size(), 6);
    EXPECT_EQ(captions[0], QStringLiteral("Berg, Johan: Masker og makt"));
    EXPECT_EQ(captions[1], QStringLiteral("[100] Berg, Johan"));
    EXPECT_TRUE(viewer->FrameHoved->Memo->toPlainText().startsWith(QStringLiteral("100 1B $a Berg, Johan")));
    viewer->CardStructure->setCurrentItem(Node(*viewer->CardStructure, QStringLiteral("[245]")));
    EXPECT_EQ(viewer->FrameFelt->lblFeltnamn->text(), QStringLiteral("Tittel og ansvarsangivelse"));
    EXPECT_EQ(viewer->FrameFelt->cboInd1->currentData().toString(), QStringLiteral("1"));
    EXPECT_EQ(viewer->FrameFelt->DataSetDelfelt->RowCount(), 2);
    EXPECT_EQ(viewer->FieldCodeMenu->actions().first()->text(), QStringLiteral("[20] ISBN"));

    QList<QUrl> opened;
    const TExternalLinkOpener previous = SetExternalLinkOpener([&](const QUrl& link) { opened << link; });
    emit viewer->FrameFelt->Label1->linkActivated(TFrameBibliografiFelt::kNormarcUrl);
    SetExternalLinkOpener(previous);
    EXPECT_EQ(opened, QList<QUrl> {QUrl(TFrameBibliografiFelt::kNormarcUrl)});
}

TEST_F(BibliographyViewerTest, NewCardsAndFieldsNumberFromZeroAndAreSavedOrDiscarded)
{
    auto viewer = Viewer();
    // In an emptied view the first card is 0 (the emptying rolled back afterwards).
    auto services = browser->GetDBServices();
    services->ExecSQL(QStringLiteral("delete from v_bibliografi"), false);
    viewer->NewCard();
    EXPECT_EQ(viewer->CurrentCard(), 0);
    services->Rollback();

    viewer->ShowObject(QStringLiteral("1"), nullptr);
    viewer->NewField(500);
    EXPECT_EQ(viewer->CardStructure->currentItem()->text(0), QStringLiteral("[500] Nytt felt"));
    TOracleDataSet* subfields = viewer->FrameFelt->DataSetDelfelt;
    subfields->Append();
    subfields->FieldByName(QStringLiteral("DELFELTKODE"))->SetValue(QStringLiteral("a"));
    subfields->FieldByName(QStringLiteral("DELFELT_TEKST"))->SetValue(QStringLiteral("Med register"));
    subfields->Post();
    EXPECT_EQ(viewer->CardStructure->currentItem()->text(0), QStringLiteral("[500] Med register"));
    EXPECT_EQ(subfields->FieldByName(QStringLiteral("GRPNR_DELFELT"))->AsInteger(), 0);
    EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) FROM nax_felles.bibl_litt_felt WHERE bibl_id = 1 AND feltkode = 500")),
              QStringLiteral("0"));

    // A subfield the key refuses keeps its node focused.
    QTreeWidgetItem* field = viewer->CardStructure->currentItem();
    subfields->Append();
    subfields->FieldByName(QStringLiteral("DELFELTKODE"))->SetValue(QStringLiteral("q"));
    subfields->FieldByName(QStringLiteral("DELFELT_TEKST"))->SetValue(QStringLiteral("x"));
    EXPECT_ANY_THROW(viewer->CardStructure->setCurrentItem(viewer->CardStructure->topLevelItem(0)));
    EXPECT_EQ(viewer->CardStructure->currentItem(), field);
    subfields->Cancel();

    // "&Avbryt" keeps the card and its edits; "&Lagre" stores them.
    {
        Answer cancel(QStringLiteral("&Avbryt"));
        EXPECT_THROW(viewer->ShowObject(QStringLiteral("2"), nullptr), EAbort);
        EXPECT_EQ(cancel.asked, QStringList {QStringLiteral("Seddel er endret")});
    }
    EXPECT_EQ(viewer->CurrentCard(), 1);
    {
        Answer save(QStringLiteral("&Lagre"));
        viewer->ShowObject(QStringLiteral("2"), nullptr);
    }
    EXPECT_EQ(Stored(QStringLiteral("SELECT delfelt_tekst FROM nax_felles.bibl_litt_delfelt WHERE bibl_id = 1 AND feltkode = 500")),
              QStringLiteral("Med register"));

    // Undo shows the stored card again.
    viewer->NewField(500);
    viewer->Rollback();
    EXPECT_EQ(Captions(*viewer->CardStructure).filter(QStringLiteral("[500]")).size(), 0);
}

TEST_F(BibliographyViewerTest, DeletesGoFieldFirstThenTheCardAndMoveOn)
{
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
    viewer->DeleteFocusedNode();
    EXPECT_EQ(browser->nexts, 1);
    viewer->Commit();
    EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) FROM nax_felles.bibliografi WHERE bibl_id = 90")), QStringLiteral("0"));
}

TEST_F(BibliographyViewerTest, LocksAreTheHoldersAndTheGuestWritesNothing)
{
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
        Answer discard(QStringLiteral("&Forkast"));
        viewer->ShowObject(QStringLiteral("4"), nullptr);
    }
    viewer->NaxObjectLockAction1->SetLocked(true);
    EXPECT_EQ(viewer->NaxObjectLockAction1->GetLockingUser(), QStringLiteral("KURATOR"));
    viewer->NaxObjectLockAction1->trigger();
    EXPECT_EQ(Stored(QStringLiteral("SELECT \"logg#laast\" FROM nax_felles.bibliografi WHERE bibl_id = 4")),
              QStringLiteral("N"));

    auto guest = Viewer(kGuest);
    guest->ShowObject(QStringLiteral("0"), nullptr);
    EXPECT_EQ(Captions(*guest->CardStructure).first(), QStringLiteral("Haugen, Ingrid: Flettede kurver fra Vest-Afrika"));
    EXPECT_ANY_THROW(guest->NewField(500));
    EXPECT_ANY_THROW(guest->NewCard());
}

} // namespace
