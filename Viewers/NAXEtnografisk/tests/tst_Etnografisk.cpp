#include "NAXE_Bokser.h"
#include "NAXE_EtnoCRMTreeview.h"
#include "NAXE_DataMaxPrinter.h"
#include "NAXE_Gyldigrevitapakke.h"
#include "NAXE_RedigerMnr.h"
#include "NAXE_SlaaSammen.h"
#include "NAXE_Strekkode.h"
#include "NAXE_ViewerKommandoer.h"
#include "NAXV_Etnografisk.h"
#include "NAXP_InitNAXEtnografisk.h"
#include "NAXV_Magasinhaandtering.h"
#include "NAXV_Magasintre.h"
#include "NAXV_AvsluttRevisjon.h"
#include "NAXV_MinneTabell.h"
#include "NAXV_TagMeny.h"
#include "F_ImageViewer.h"
#include "Fra_MediaGruppeEnhet.h"
#include "Fra_MiniBilde.h"
#include "F_ObjektRedigering.h"
#include "NAX_GUIController.h"
#include "NAX_MetaController.h"
#include "NAX_ImageLoader.h"
#include "NAX_CaptureOne.h"
#include "NAX_PhotoUploader.h"
#include "NaxViewerHost.h"
#include "NAX_DBListDialogs.h"
#include "NAX_DBServices.h"
#include "NAX_ExternalLinks.h"
#include "NAX_Registry.h"
#include "NAX_Dialogs.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataOperations.h"
#include "NAX_Properties.h"
#include "NAX_QueryBuilder.h"
#include "NAX_QuerySystem.h"
#include "NAX_SearchDialog.h"
#include "NAX_MetaData_Operations_Imp.h"
#include "NAX_TableNodes.h"
#include "NAX_TableObjects.h"
#include "NAX_MetaDataTable.h"
#include "NAX_Treeview.h"
#include "NAX_Treeview_Imp.h"
#include "NaxCuratorModelTest.h"
#include "NaxApplication.h"
#include "NaxTestApplication.h"
#include "NaxDemoControllers.h"
#include "NAX_StandardBrowseImplementation.h"
#include "NaxException.h"
#include "NaxGridView.h"
#include "NaxResultGrid.h"
#include "NaxSearchDialogShown.h"
#include "NaxSearchWindowTesting.h"
#include "NaxLockWatch.h"
#include "NaxTestWait.h"
#include "NaxToolButtons.h"
#include "NaxRaises.h"
#include "OracleDataSet.h"
#include "OracleTexts.h"
#include "OracleDataSetModel.h"
#include "OracleNavigator.h"
#include "OracleQuery.h"
#include "Gui/MessageDlg.h"

#include <QAction>
#include <QBuffer>
#include <QFileInfo>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QPointer>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTextCursor>
#include <gmock/gmock.h>

namespace {

using namespace NaxTest;

// Two objects whose museum numbers differ only where the other has "_", each with a term,
// and a box that was never moved; two terms a typed text with a quote or a pattern finds.
const char* const kCaseRows = R"sql(
INSERT INTO nax_etno_gjenstand_o.gjenstand (gjenstandid, museumsnr, museumsnr_tall) VALUES
  (900001, 'T_1', 1), (900002, 'TX1', 1);
INSERT INTO nax_etno_gjenstand_o.gjenstand_gjterm (gjenstandid, hid, gjenstandstermid)
SELECT g, (SELECT min(hid) FROM nax_etno_gjenstand_o.klassifikasjon), 1 FROM (VALUES (900001), (900002)) v (g);
INSERT INTO nax_etno_gjenstand_o.dwh_klassifikasjon_etno (objectid) VALUES (900001);
INSERT INTO nax_etno_gjenstand_o.gjenstandstermer (gjenstandstermid, gjenstandsterm) VALUES
  (900101, 'skaft''s ende'), (900102, 'skaftkniv');
-- Two objects of one museum number, TK/1 and TK/2, each classified in 2020 ("vevd teppe",
-- "fløyte"); TK/1 also has a classification of 2001 ("kopp"), hidden since, whose event was
-- numbered after the one of 2020, as an event moved in from another register is.
INSERT INTO nax_etno_gjenstand_o.gjenstand (gjenstandid, museumsnr, unr, museumsnr_tall, unr_tall) VALUES
  (900003, 'TK', '1', 1, 1), (900004, 'TK', '2', 1, 2);
INSERT INTO nax_etno_gjenstand_o.hendelser (hid, avsluttet, start_dato) VALUES
  (900201, '0', '2020-05-04'), (900202, '0', '2020-05-04'), (900203, '1', '2001-03-02');
INSERT INTO nax_etno_gjenstand_o.hendelse_hendelsestyper (hid, hendelsestypeid)
SELECT v.hid, t.hendelsestypeid FROM nax_etno_gjenstand_o.hendelsestyper t, (VALUES (900201), (900202), (900203)) v (hid)
 WHERE t.hendelsestype = 'klassifikasjon';
INSERT INTO nax_etno_gjenstand_o.klassifikasjon (hid) VALUES (900201), (900202), (900203);
INSERT INTO nax_etno_gjenstand_o.gjenstand_hendelse_rolle (gjenstandid, hid, rolleid, skjule)
SELECT v.g, v.hid, r.rolleid, v.skjule FROM nax_etno_gjenstand_o.rolle r,
       (VALUES (900003, 900201, NULL), (900004, 900202, NULL), (900003, 900203, 1)) v (g, hid, skjule)
 WHERE r.rolle = 'klassifisert gjenstand';
INSERT INTO nax_etno_gjenstand_o.gjenstandens_klassifikasjon (gjenstandid, hid, skjule) VALUES
  (900003, 900201, NULL), (900004, 900202, NULL), (900003, 900203, 1);
INSERT INTO nax_etno_gjenstand_o.gjenstandstermer (gjenstandstermid, gjenstandsterm, skjule) VALUES
  (900103, 'vevd teppe', NULL), (900104, 'fløyte', NULL), (900105, 'kopp', 1);
INSERT INTO nax_etno_gjenstand_o.gjenstand_gjterm (gjenstandid, hid, gjenstandstermid) VALUES
  (900003, 900201, 900103), (900004, 900202, 900104), (900003, 900203, 900105);
)sql";

constexpr int kRevisionTable = 3;

// Answers every dialog with its first button, every message box with the given answer, and
// writes their texts down.
class Messages {
public:
    explicit Messages(TModalResult boxAnswer = mrOk)
        : m_boxAnswer(boxAnswer), m_previous(SetNaxDialogHook([this](QDialog& dialog) {
            const auto* message = dialog.findChild<QLabel*>(QStringLiteral("Message"));
            texts << (message ? message->text() : dialog.windowTitle());
            const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
            if (!buttons.isEmpty())
                buttons.first()->click();
            else
                dialog.reject();
        }))
    {
    }
    ~Messages()
    {
        SetNaxDialogHook(m_previous);
        SetMessageDlgHook(m_previousBox);
    }
    QStringList texts;
    void SetAnswer(TModalResult answer) { m_boxAnswer = answer; }

private:
    TModalResult m_boxAnswer;
    TNaxDialogHook m_previous;
    TMessageDlgHook m_previousBox = SetMessageDlgHook([this](const TMessageDlgRequest& request) {
        texts << request.text;
        return m_boxAnswer;
    });
};

// The modal dialog that is up, of the type; one of another type fails the test and is closed,
// so that nothing waits for an answer that never comes.
template <class TDialog>
TDialog* Modal()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<TDialog*>(modal))
        return dialog;
    ADD_FAILURE() << "no " << TDialog::staticMetaObject.className() << " came up";
    if (auto* other = qobject_cast<QDialog*>(modal))
        other->reject();
    return nullptr;
}

// A window that holds the viewer while it lives, as the search window docks it: the rows'
// operations run with the viewer of the window they run in.
class Window : public QWidget {
public:
    explicit Window(QWidget& viewer) : m_viewer(&viewer) { viewer.setParent(this); }
    ~Window() override
    {
        if (m_viewer)
            m_viewer->setParent(nullptr);
    }

private:
    QPointer<QWidget> m_viewer;
};

// The viewer in a sub-window of the program's main window, tiled with the explorer ("Person")
// open beside it; the viewer's sub-window is the active one.
class BesideTheExplorer {
public:
    explicit BesideTheExplorer(QWidget& viewer)
        : window(new Window(viewer)), layout(new QVBoxLayout(window))
    {
        layout->addWidget(&viewer);
        main.setCentralWidget(area);
        explorer = area->addSubWindow(new QLineEdit);
        explorer->setWindowTitle(QStringLiteral("Person"));
        revision = area->addSubWindow(window);
        revision->setWindowTitle(QStringLiteral("Magasinrevisjon"));
        main.resize(1280, 900);
        main.show();
        explorer->show();
        revision->show();
        area->tileSubWindows();
        main.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        area->setActiveSubWindow(revision);
    }

    QMainWindow main;
    QMdiArea* area = new QMdiArea;
    Window* window;
    QVBoxLayout* layout;
    QMdiSubWindow* explorer;
    QMdiSubWindow* revision;
};

// A photo studio for the viewer's photographs page, in a folder of the test's own: its
// settings, and photographs developed there, which the page takes in for the object shown.
class Studio {
public:
    explicit Studio(TfraMediaGruppeEnhet_Enkel& page)
    {
        for (const char* name : {"raw", "fremkalt", "overfort"})
            QDir(m_folder.path()).mkpath(QString::fromLatin1(name));
        Write(TNaxCaptureOne::kIniFileName,
              QStringLiteral("[Main]\nRawPath=%1\nDevelopPath=%2\nTransferredPath=%3\nRawExtension=CR2\n")
                  .arg(Path("raw"), Path("fremkalt"), Path("overfort")));
        Write(TNaxCaptureOne::kUploadScriptFileName,
              QStringLiteral("<IMAGE type=\"Digital_Foto\" rec_process=\"1\" er_digital_master=\"1\" subpath=\"orig\">"
                             "\r\n</IMAGE>"));
        page.SetCaptureOne(std::make_shared<TNaxCaptureOne>(m_folder.path(), m_folder.path()));
        // "Instillinger", accepted as it stands: the page takes in from this studio.
        const TNaxDialogHook previous = SetNaxDialogHook([](QDialog& dialog) { dialog.accept(); });
        page.EditSettings();
        SetNaxDialogHook(previous);
        EXPECT_TRUE(page.HasListener());
    }
    // A developed photograph and its raw file.
    void Develop(const QString& name)
    {
        QImage picture(48, 32, QImage::Format_RGB32);
        picture.fill(Qt::darkYellow);
        QFile raw(QDir(Path("raw")).filePath(name + ".CR2"));
        ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
        raw.write(QByteArray(3000, '\x5a'));
        raw.close();
        ASSERT_TRUE(picture.save(QDir(Path("fremkalt")).filePath(name + ".tif")));
    }
    // Waits until the photograph is taken in and the viewer has shown it.
    bool TakenIn(const QString& name) const
    {
        return QTest::qWaitFor([&] { return QFileInfo::exists(QDir(Path("overfort")).filePath(name + ".tif")); }, 30000);
    }
    // Runs the action once, while a photograph comes in (its progress window is up); false
    // when none came.
    void WhileTakingIn(std::function<void()> action)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, action] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->isVisible() && window->findChild<QProgressBar*>()) {
                    m_timer.stop();
                    ran = true;
                    action();
                    return;
                }
            }
        });
        m_timer.start();
    }
    bool ran = false;

private:
    QString Path(const char* name) const { return m_folder.filePath(QString::fromLatin1(name)); }
    void Write(const QString& name, const QString& text)
    {
        QFile file(QDir(m_folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    QTemporaryDir m_folder;
    QTimer m_timer;
};

// The program's tree views and operations are installed, as it installs them at start.
class EtnografiskTest : public InstalledServicesSuite {
public:
    static void SetUpTestSuite()
    {
        NaxInstallTreeViews();
        SetUpInstalledServices(kService, QString::fromUtf8(kCaseRows));
        connection = NewCuratorConnection(kService);
        metaData = Build(-1);
    }

protected:
    static inline const QString kService = QStringLiteral("nax_etnografisk_test");

    // The package's operation handlers bound to the model, as the program binds them when it
    // links the package.
    static void BindPackageOperations(const std::shared_ptr<INAXMetaData>& model)
    {
        TestApplication application;
        application.metaData = model;
        NAXP_InitNAXEtnografisk::PackageInit().GetPackage()->RegisterOperationHandlers(application);
    }

    // The viewer of the revision view on a session of the user, docked as the search window
    // docks it, on the view's schema, in the current model with the package's operations.
    std::unique_ptr<TNAXEtnografisk> Viewer(const QString& user = kCurator,
                                            TNAX_MetaController* metaController = ViewerMetaController())
    {
        BindPackageOperations(NaxCurrentMetaData());
        const auto services = ViewerServices(kService, user, *metaData->FindTableByID(kRevisionTable));
        services->SetCurrentSchema(QStringLiteral("NAX_ETNO_GJENSTAND_O"));
        auto viewer = std::make_unique<TNAXEtnografisk>(nullptr, metaController, kRevisionTable);
        viewer->SetBrowser(std::make_shared<ServicesBrowser>(services));
        // Every question whether the object changed reaches the session.
        viewer->SetClock([time = std::chrono::steady_clock::now()]() mutable {
            time += 2 * TNaxCommonBasicObjectViewer::kModifiedCheckInterval;
            return time;
        });
        return viewer;
    }

    static QString Stored(const QString& sql) { return Connection(database().asSuperuser()).value(sql); }
    // The title of an object's photograph group, put back as it was when the test ends.
    struct GroupTitle {
        GroupTitle()
            : id(EtnografiskTest::Stored("SELECT max(gjenstandid) FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid < 900000 "
                        "AND mediagruppe_enhets_id IS NOT NULL"))
            , group(EtnografiskTest::Stored("SELECT mediagruppe_enhets_id FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = " + id))
            , before(Stored())
        {
        }
        ~GroupTitle()
        {
            Connection(database().asSuperuser())
                .execute("UPDATE nax_felles.felles__mediagruppe_enhet SET tittel = nullif('"
                         + QString(before).replace("'", "''") + "', '') WHERE mediagruppe_enhets_id = " + group);
        }
        QString Stored() const
        {
            return EtnografiskTest::Stored(
                "SELECT coalesce(tittel, '') FROM nax_felles.felles__mediagruppe_enhet WHERE mediagruppe_enhets_id = "
                + group);
        }
        // Opens the title's editor on the viewer's photographs page, with the focus in it.
        QLineEdit* Edit(TNAXEtnografisk& viewer) const
        {
            TfraMediaGruppeEnhet_Enkel* page = viewer.fraMediaGruppe;
            viewer.pcSider->setCurrentWidget(viewer.tsFotografier);
            TNaxMediaGroupGrid* grid = page->grdMediagruppeEnheter;
            auto* model = static_cast<TOracleDataSetModel*>(grid->model());
            if (!page->Master()->Locate("MEDIAGRUPPE_ENHETS_ID", group.toLongLong()))
                return nullptr;
            const QModelIndex cell = model->index(page->Master()->CurrentRow(), model->ColumnOf("TITTEL"));
            grid->setCurrentIndex(cell);
            grid->edit(cell);
            auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
            if (editor) {
                editor->setFocus();
                editor->selectAll();
            }
            return editor;
        }

        const QString id;
        const QString group;
        const QString before;
    };
    static QString Object(const QString& condition)
    {
        return Stored(QStringLiteral("SELECT min(g.gjenstandid) FROM nax_etno_gjenstand_o.gjenstand g WHERE ") + condition);
    }
    // An object whose latest revision is open ('0') or closed ('1'), with measurements.
    static QString Revised(const char* closed, const QString& also = QStringLiteral("true"))
    {
        return Object(also + QStringLiteral(" AND g.maal_hid IS NOT NULL AND EXISTS (SELECT 1 FROM nax_etno_gjenstand_o.hendelser h "
                                     "WHERE h.hid = gyldigrevitapakke.sisteklassifikasjonhid("
                                     "g.gjenstandid) AND h.avsluttet = '%1')")
                          .arg(QLatin1String(closed)));
    }
    // As Revised("0"), its measurements open to editing.
    static QString OpenMeasurements()
    {
        return Revised("0", QStringLiteral("EXISTS (SELECT 1 FROM nax_etno_gjenstand_o.hendelser m "
                                           "WHERE m.hid = g.maal_hid AND m.avsluttet = '0')"));
    }
    static QString Unrevised()
    {
        return Object(QStringLiteral("gyldigrevitapakke.sisteklassifikasjonhid(g.gjenstandid) = 0 "
                                     "AND g.gjenstandid < 900000"));
    }
    static QStringList Column(TOracleDataSet* dataSet, const QString& field)
    {
        QStringList values;
        for (int row = 0; row < dataSet->RowCount(); ++row)
            values << dataSet->RowText(row, *dataSet->FieldByName(field));
        return values;
    }
    static QString Value(TOracleDataSet* dataSet, const QString& field)
    {
        return dataSet->IsEmpty() ? QString() : dataSet->FieldByName(field)->AsString();
    }
    // Objects whose latest revision is open, from the offset on, in id order.
    static QStringList OpenRevisions(int offset, int count)
    {
        return Stored(QStringLiteral("SELECT string_agg(gjenstandid::text, ',' ORDER BY gjenstandid) FROM (SELECT "
                                     "gjenstandid FROM nax_etno_gjenstand_o.gjenstand g WHERE g.gjenstandid < 900000 AND "
                                     "EXISTS (SELECT 1 FROM nax_etno_gjenstand_o.hendelser h WHERE h.hid = "
                                     "gyldigrevitapakke.sisteklassifikasjonhid(g.gjenstandid) AND h.avsluttet = '0') "
                                     "ORDER BY gjenstandid OFFSET %1 LIMIT %2) x")
                          .arg(offset)
                          .arg(count))
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    }

    // Search windows of the revision view, each with the storage-revision viewer, on a meta
    // controller of the user's own with the package's operations, as the program opens them;
    // closed with the test.
    class RevisionWindows {
    public:
        explicit RevisionWindows(const QString& user = kCurator)
        {
            metaController = NewDemoMetaController(&m_owner, kService, user);
            auto* gui = qobject_cast<TNAXStandardGUIController*>(metaController->GetGUIController());
            NAX_ASSERT(gui);
            gui->SetOnCreateViewer([this](TNaxMetaData_Table& table) -> INAXObjectViewer* {
                return new TNAXEtnografisk(&m_owner, metaController, table.GetTableID());
            });
            metaController->SetActive(true);
            BindPackageOperations(metaController->GetMetaData());
        }
        ~RevisionWindows()
        {
            for (const QPointer<TfrmObjektRedigering>& window : m_windows)
                delete window.data();
        }
        // A new window that found the objects.
        QPointer<TfrmObjektRedigering> Open(const QStringList& ids)
        {
            auto arguments = std::make_shared<TNaxBrowseTableArguments>(
                metaController->GetMetaData()->FindTableByID(kRevisionTable), nullptr);
            QPointer<TfrmObjektRedigering> window = TfrmObjektRedigering::BrowseTable(*metaController, arguments);
            m_windows << window;
            window->SearchForIDs(ids, false);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window->IsSearching(); }, kHungAfterMs));
            return window;
        }
        std::shared_ptr<INaxOperation> Operation(const QString& name) const
        {
            return metaController->GetMetaData()->GetOperationSystem()->GetOperations()->FindByNames(
                QStringLiteral("NAX_ETNO_GJENSTAND_O"), QStringLiteral("VIEW_ETNO_MAGASINREVISJON"), name);
        }
        // The item of the window's popup menu so captioned.
        static QAction& MenuItem(TfrmObjektRedigering& window, const QString& caption)
        {
            for (QAction* item : window.popmOperationsOnRows->actions())
                if (item->text() == caption)
                    return *item;
            throw Exception(QStringLiteral("Ingen menyvalg ") + caption);
        }
        static TNAXEtnografisk* Viewer(TfrmObjektRedigering& window)
        {
            return dynamic_cast<TNAXEtnografisk*>(window.GetViewer());
        }

    private:
        // Owns the meta controller and the viewers, which outlive the windows.
        QObject m_owner;
        QList<QPointer<TfrmObjektRedigering>> m_windows;

    public:
        TNAX_DOAMetaController* metaController = nullptr;
    };
};

} // namespace

// Each kind of object loads with its own groups and the classification's editability; an
// object without a revision never keeps what the object before it showed.
TEST_F(EtnografiskTest, LoadsEveryGroupForTheShownObject)
{
    auto viewer = Viewer();
    ASSERT_TRUE(viewer->HasEditRight());
    const struct {
        QString id;
        bool revised;
        bool classificationReadOnly;
    } cases[] = {
        {Revised("0"), true, false},
        {Unrevised(), false, true},
        {Revised("1"), true, true},
        {Unrevised(), false, true},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.id.isEmpty());
        viewer->ShowObject(c.id, nullptr);
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(viewer->RevisionHID() > 0, c.revised);
        EXPECT_EQ(viewer->OracleDataSet->ReadOnly(), c.classificationReadOnly);
        EXPECT_EQ(viewer->navGjenstand->isEnabled(), !c.classificationReadOnly);
        EXPECT_EQ(viewer->edGjenstandid->text(), c.id);
        EXPECT_EQ(Value(viewer->dset_oid, QStringLiteral("GJENSTANDID")), c.id);
        const QString measurements = Stored("SELECT maal_hid FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = " + c.id);
        EXPECT_EQ(Value(viewer->Dset_lengde, QStringLiteral("GJENSTANDID")), measurements.isEmpty() ? QString() : c.id);
        EXPECT_EQ(Value(viewer->Dset_lengde, QStringLiteral("HID")), measurements);
        if (!c.revised) {
            EXPECT_TRUE(viewer->OracleDataSet->IsEmpty());
        }
        EXPECT_EQ(Value(viewer->Dset_mnr, QStringLiteral("GJENSTANDID")), c.id);
        EXPECT_THAT(Column(viewer->Dset_allegjenstander, QStringLiteral("GJENSTANDID")), testing::Contains(c.id));
        EXPECT_EQ(viewer->Stedtabell->ReadOnly(), viewer->Stedtabell->rowCount() == 0);
        EXPECT_FALSE(viewer->IsModified());
    }
}

TEST_F(EtnografiskTest, TheSameMuseumNumberMatchesOnlyItself)
{
    auto viewer = Viewer();
    viewer->ShowObject(QStringLiteral("900001"), nullptr);
    EXPECT_EQ(Column(viewer->Dset_allegjenstander, QStringLiteral("GJENSTANDID")), QStringList {"900001"});
}

// "Gjenstander i samme mnr:" lists an object once, with the terms of its newest revision,
// also when an earlier revision's terms are still kept.
TEST_F(EtnografiskTest, TheSameMuseumNumbersObjectsShowOnceWithTheirNewestTerms)
{
    const QString id = Revised("0");
    auto viewer = Viewer();
    viewer->ShowObject(id, nullptr);
    viewer->Ac_nyMagasinHendelse->trigger();
    const auto rollBack = qScopeGuard([&] { viewer->GetDBServices()->Rollback(); });
    ASSERT_FALSE(viewer->OracleDataSet->IsEmpty()) << "the new revision took the terms over";
    viewer->Dset_allegjenstander->Close();
    viewer->Dset_allegjenstander->Open();
    EXPECT_EQ(Column(viewer->Dset_allegjenstander, QStringLiteral("GJENSTANDID")).count(id),
              Column(viewer->OracleDataSet, QStringLiteral("GJENSTANDSTERMID")).size());
}

// "Gjenstander i samme mnr:" shows each object with the terms of the classification the
// object has now, the one its "Klassifisering" page shows: never an older one, hidden since,
// whose event happens to have the higher number.
TEST_F(EtnografiskTest, TheSameMuseumNumbersObjectsShowTheTermsOfTheirLatestClassification)
{
    auto viewer = Viewer();
    viewer->ShowObject(QStringLiteral("900003"), nullptr);
    // Each row as "id term".
    const auto shown = [&] {
        QStringList rows;
        const QStringList ids = Column(viewer->Dset_allegjenstander, QStringLiteral("GJENSTANDID"));
        const QStringList terms = Column(viewer->Dset_allegjenstander, QStringLiteral("GJENSTANDSTERM"));
        for (qsizetype row = 0; row < ids.size(); ++row)
            rows << ids[row] + QLatin1Char(' ') + terms[row];
        rows.sort();
        return rows;
    };
    const QStringList expected {"900003 vevd teppe", QString::fromUtf8("900004 fløyte")};
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(Column(viewer->OracleDataSet, QStringLiteral("GJENSTANDSTERM")), QStringList {"vevd teppe"});
    viewer->ShowObject(QStringLiteral("900004"), nullptr);
    EXPECT_EQ(shown(), expected);
}

// The short texts of the screen are kept and say in words what they mean: the condition
// codes are named beside the list and in its items' tooltips, the short measurement captions
// in their tooltips, and the head grid's object id column has a caption.
TEST_F(EtnografiskTest, CodesAndShortCaptionsAreNamedInWords)
{
    auto viewer = Viewer();
    viewer->ShowObject(QStringLiteral("900001"), nullptr);
    const QString names[] = {"0 God", "1 Tilfredsstillende", "2 Dårlig", "3 Kritisk"};
    ASSERT_EQ(viewer->cbTilstandskode->count(), 4);
    for (int item = 0; item < 4; ++item) {
        EXPECT_EQ(viewer->cbTilstandskode->itemText(item), QString::number(item));
        EXPECT_EQ(viewer->cbTilstandskode->itemData(item, Qt::ToolTipRole).toString(), names[item]);
        viewer->cbTilstandskode->setCurrentIndex(item);
        EXPECT_EQ(viewer->lblTilstand->text(), names[item]);
    }
    const struct {
        const char* field;
        const char* caption;
        const char* meaning;
    } measures[] = {{"STB", "Stb", "Største bredde"}, {"STH", "Sth", "Største høyde"}, {"STL", "Stl", "Største lengde"},
                    {"STT", "Stt", "Største tykkelse"}, {"LENGDE", "L", "Lengde"}, {"DIAMETER", "Diam", "Diameter"}};
    for (const auto& measure : measures) {
        const auto* edit = viewer->findChild<QLineEdit*>(QStringLiteral("ed") + QString::fromUtf8(measure.field));
        ASSERT_NE(edit, nullptr) << measure.field;
        EXPECT_EQ(edit->toolTip(), QString::fromUtf8(measure.meaning));
        const auto labels = edit->parentWidget()->findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const QLabel* label) {
            return label->text() == QString::fromUtf8(measure.caption) && label->toolTip() == QString::fromUtf8(measure.meaning);
        })) << measure.field;
    }
    const QAbstractItemModel* head = viewer->dxdbg_gjtermer->model();
    QStringList captions;
    for (int column = 0; column < head->columnCount(); ++column) {
        if (!viewer->dxdbg_gjtermer->isColumnHidden(column))
            captions << head->headerData(column, Qt::Horizontal).toString();
    }
    captions.sort();
    EXPECT_EQ(captions, (QStringList {"Gjenstand:", "Gjenstandid:", "Mnr:", "Unr:"}));
}

// A new revision starts from the last one whatever its state: an open one is hidden, a
// closed one stays as history; none gives an empty start. It is part of the storage
// revision under way.
TEST_F(EtnografiskTest, NewRevisionAfterAnOpenAClosedAndNoRevision)
{
    const QString container = Stored("SELECT nax_etno_gjenstand_o.finnrevitahid()");
    ASSERT_NE(container, "-1");
    for (const QString& id : {Revised("0"), Revised("1"), Unrevised()}) {
        SCOPED_TRACE(id.toStdString());
        auto viewer = Viewer();
        viewer->ShowObject(id, nullptr);
        const qint64 old = viewer->RevisionHID();
        const QStringList oldTerms = Column(viewer->OracleDataSet, QStringLiteral("GJENSTANDSTERMID"));
        viewer->Ac_nyMagasinHendelse->trigger();
        const qint64 revision = viewer->RevisionHID();
        ASSERT_GT(revision, old);
        EXPECT_FALSE(viewer->OracleDataSet->ReadOnly());
        EXPECT_EQ(Column(viewer->OracleDataSet, QStringLiteral("GJENSTANDSTERMID")), oldTerms);
        EXPECT_EQ(Value(viewer->Dset_magasinhendelse, QStringLiteral("HID")), QString::number(revision));
        auto& services = *viewer->GetDBServices();
        EXPECT_EQ(services.SelectString(QStringLiteral("select del_av from hendelser where hid = :h"),
                                        {{QStringLiteral("h"), revision}}, {}),
                  container);
        if (old > 0) {
            EXPECT_EQ(services.SelectString(QStringLiteral("select coalesce(skjule, 0) from gjenstand_hendelse_rolle "
                                                           "where hid = :h and gjenstandid = :g"),
                                            {{QStringLiteral("h"), old}, {QStringLiteral("g"), id.toLongLong()}}, {}),
                      services.SelectString(QStringLiteral("select case avsluttet when '1' then '0' else '1' end "
                                                           "from hendelser where hid = :h"),
                                            {{QStringLiteral("h"), old}}, {}));
        }
        EXPECT_TRUE(viewer->IsModified());
        viewer->Rollback();
        EXPECT_EQ(viewer->RevisionHID(), old > 0 ? old : -1);
    }
}

// "Lagre" commits what another session then reads; "Forkast" undoes it and roots the tree at
// the storage again.
TEST_F(EtnografiskTest, SaveCommitsAndDiscardRollsBack)
{
    const QString id = Revised("0");
    const QString measure = "SELECT count(*) FROM nax_etno_gjenstand_o.maal m JOIN nax_etno_gjenstand_o.gjenstand g "
                            "ON g.maal_hid = m.hid WHERE g.gjenstandid = " + id;
    const QString before = Stored("SELECT maal_hid FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = " + id);
    auto viewer = Viewer();
    viewer->ShowObject(id, nullptr);
    viewer->acNyMaal->trigger();
    ASSERT_TRUE(viewer->IsModified());
    viewer->Rollback();
    EXPECT_EQ(Stored("SELECT maal_hid FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = " + id), before);
    ASSERT_TRUE(viewer->StorageTree());
    EXPECT_EQ(viewer->StorageTree()->GetRootNode()->GetNodeType()->GetName(),
              QStringLiteral("nax_etno_gjenstand#Rotnode#Magasin"));

    viewer->acNyMaal->trigger();
    const QString made = Value(viewer->dset_avsluttmaal, QStringLiteral("HID"));
    viewer->ActionCommit->trigger();
    EXPECT_EQ(Stored("SELECT maal_hid FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = " + id), made);
    EXPECT_EQ(Stored(measure), "1");
    EXPECT_FALSE(viewer->IsModified());
}

// Under the museum's locale a measurement shows the decimal comma, as the grids do, and a
// length typed with it is stored as that number.
TEST_F(EtnografiskTest, MeasurementsShowAndTakeTheLocalesDecimalSign)
{
    const QLocale before;
    const auto restoreLocale = qScopeGuard([&] { QLocale::setDefault(before); });
    QLocale::setDefault(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
    const QString id = Revised("0");
    const QString length = "SELECT lengde FROM nax_etno_gjenstand_o.maal m JOIN nax_etno_gjenstand_o.gjenstand g "
                           "ON g.maal_hid = m.hid WHERE g.gjenstandid = " + id;
    const QString stored = Stored(length);
    Connection superuser(database().asSuperuser());
    const auto set = [&](const QString& value) {
        return superuser
            .execute("UPDATE nax_etno_gjenstand_o.maal SET lengde = " + value
                     + " WHERE hid = (SELECT maal_hid FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = " + id + ")")
            .error;
    };
    ASSERT_EQ(set(QStringLiteral("58.1")), QString());
    const auto restoreLength = qScopeGuard([&] { set(stored.isEmpty() ? QStringLiteral("NULL") : stored); });

    auto viewer = Viewer();
    viewer->ShowObject(id, nullptr);
    auto* edit = viewer->findChild<QLineEdit*>(QStringLiteral("edLENGDE"));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), QStringLiteral("58,1"));
    edit->setText(QStringLiteral("58,2"));
    Q_EMIT edit->textEdited(edit->text());
    Q_EMIT edit->editingFinished();
    EXPECT_EQ(Value(viewer->Dset_lengde, QStringLiteral("LENGDE")), QStringLiteral("58.2"));
    EXPECT_EQ(edit->text(), QStringLiteral("58,2"));
    ASSERT_TRUE(viewer->IsModified());
    viewer->CommitChanges();
    EXPECT_EQ(Stored(length), QStringLiteral("58.2"));
}

// A length typed and "Lagre" or "Angre" clicked at once, the caret still in the edit (a tool
// button takes no focus): the button is there from the first key; "Lagre" stores the length,
// "Angre" shows the stored one again, and nothing is left to save or undo.
TEST_F(EtnografiskTest, LagreOrAngreClickedRightAfterTypingAMeasurementActsOnIt)
{
    const QString id = OpenMeasurements();
    const QString length = "SELECT coalesce(lengde::text, '') FROM nax_etno_gjenstand_o.maal m JOIN "
                           "nax_etno_gjenstand_o.gjenstand g ON g.maal_hid = m.hid WHERE g.gjenstandid = " + id;
    const QString stored = Stored(length);
    const auto restore = [&] {
        Connection(database().asSuperuser())
            .execute("UPDATE nax_etno_gjenstand_o.maal SET lengde = nullif($1, '')::numeric WHERE hid = "
                     "(SELECT maal_hid FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = " + id + ")",
                     {stored});
    };
    const auto restoreAtEnd = qScopeGuard(restore);
    const struct {
        const char* button;
        QAction* TNAXEtnografisk::*action;
        bool stores;
    } cases[] = {{"Lagre", &TNAXEtnografisk::ActionCommit, true}, {"Angre", &TNAXEtnografisk::ActionRollback, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        auto viewer = Viewer();
        viewer->resize(1280, 900);
        viewer->show();
        viewer->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(viewer.get()));
        viewer->ShowObject(id, nullptr);
        auto* edit = viewer->findChild<QLineEdit*>(QStringLiteral("edLENGDE"));
        ASSERT_TRUE(edit);
        const QString shown = edit->text();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("31"));

        Messages messages;
        NaxTest::ClickToolButton(*viewer, viewer.get()->*c.action);
        EXPECT_EQ(Stored(length), c.stores ? QStringLiteral("31") : stored);
        EXPECT_EQ(edit->text(), c.stores ? QStringLiteral("31") : shown);
        EXPECT_FALSE(viewer->IsModified());
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();
        restore();
    }
}

// A measurement that is no number is refused in Norwegian by the name the metadata gives it,
// and stays in its edit to be put right.
TEST_F(EtnografiskTest, AMeasurementThatIsNoNumberIsRefusedByItsName)
{
    auto viewer = Viewer();
    viewer->ShowObject(OpenMeasurements(), nullptr);
    auto* edit = viewer->findChild<QLineEdit*>(QStringLiteral("edSTB"));
    ASSERT_TRUE(edit);
    Messages messages;
    edit->setText(QStringLiteral("ca 12"));
    Q_EMIT edit->textEdited(edit->text());
    Q_EMIT edit->editingFinished();
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("«ca 12» er ikke en gyldig verdi for feltet «Største bredde».")});
    EXPECT_EQ(edit->text(), QStringLiteral("ca 12"));
}

// A new version of the measurements and a width that is no number, refused on Tab. "Lagre"
// tells the refusal as the program's own, not as the database's message; "Angre" then
// discards the refused width with the new version, at once and without a save's error, and
// leaves nothing to save or undo.
TEST_F(EtnografiskTest, ARefusedMeasurementIsToldAsTheProgramsOwnAndAngreUndoesItsNewVersion)
{
    auto viewer = Viewer();
    viewer->resize(1280, 900);
    viewer->show();
    viewer->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer.get()));
    viewer->ShowObject(OpenMeasurements(), nullptr);
    Messages messages(mrIgnore);
    NaxTest::ClickToolButton(*viewer, viewer->acNyMaal);
    auto* edit = viewer->findChild<QLineEdit*>(QStringLiteral("edSTB"));
    ASSERT_TRUE(edit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("ca 12"));
    QTest::keyClick(edit, Qt::Key_Tab);
    const QString refusal = QStringLiteral("«ca 12» er ikke en gyldig verdi for feltet «Største bredde».");
    EXPECT_EQ(messages.texts, QStringList{refusal});
    messages.texts.clear();

    edit->setFocus();
    NaxTest::ClickToolButton(*viewer, viewer->ActionCommit);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Kan ikke lagre data. \r\n") + refusal + QStringLiteral("\r\n\r\n")
                                          + TNaxCommonBasicObjectViewer::kSaveErrorButtons});
    EXPECT_TRUE(viewer->IsModified()) << "ignored: the new version stays to be put right";
    messages.texts.clear();

    NaxTest::ClickToolButton(*viewer, viewer->ActionRollback);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(viewer->IsModified());
    EXPECT_NE(edit->text(), QStringLiteral("ca 12"));
}

// Moving starts from where the object or box lies: an object never moved from 0, a box from
// the place it was made in; a move to where it lies calls nothing.
TEST_F(EtnografiskTest, MoveToPlaceFindsWhereItComesFrom)
{
    auto viewer = Viewer();
    viewer->ShowObject(Revised("0"), nullptr);
    Tmagasinhaandtering& storage = *viewer->Storage();
    TGyldigrevitapakke& pakke = storage.Package();
    const QString neverMoved = Object("gyldigrevitapakke.sisteflyttehid(g.gjenstandid) = 0");
    const QString moved = Object("gyldigrevitapakke.sisteflyttehid(g.gjenstandid) > 0");
    const QString box = Stored("SELECT min(s.stedid) FROM nax_etno_gjenstand_o.sted s WHERE s.stedstype = 'BOKS' "
                               "AND s.del_av IS NOT NULL AND gyldigrevitapakke.sisteflyttehid(s.stedid) = 0");
    const QString shelf = Stored("SELECT min(stedid) FROM nax_etno_gjenstand_o.sted WHERE stedstype = 'HYLLE'");
    const QString boxPlace = Stored("SELECT del_av FROM nax_etno_gjenstand_o.sted WHERE stedid = " + box);
    const QString otherShelf
        = Stored("SELECT min(stedid) FROM nax_etno_gjenstand_o.sted WHERE stedstype = 'HYLLE' AND stedid <> " + boxPlace);
    const qint64 movedPlace = storage.GetToPlaceOfEvent(pakke.SISTEFLYTTEHID(moved).toLongLong());
    ASSERT_GT(movedPlace, 0);
    const struct {
        QString id;
        bool isPlace;
        qint64 target;
        QString from; // empty: no call
    } cases[] = {
        {neverMoved, false, shelf.toLongLong(), QStringLiteral("0")},
        {box, true, otherShelf.toLongLong(), boxPlace},
        {moved, false, movedPlace, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        pakke.FINNROLLEID(QStringLiteral("til sted"));
        storage.MoveToPlace(c.target, c.id.toLongLong(), c.isPlace);
        if (c.from.isEmpty()) {
            EXPECT_THAT(pakke.LastCall().SQL().toStdString(), testing::Not(testing::HasSubstr("FLYTTOBJECT")));
        } else {
            EXPECT_THAT(pakke.LastCall().SQL().toStdString(), testing::HasSubstr("FLYTTOBJECT"));
            EXPECT_EQ(pakke.LastCall().GetVariable(QStringLiteral("I_FRASTEDID")).toString(), c.from);
        }
    }
    viewer->Rollback();
}

// "Vis plassering" marks the object's place so that it shows without the tree's keyboard
// focus: the place is the selected node as well as the focused one.
TEST_F(EtnografiskTest, ShowingThePlacementMarksThePlaceInTheTree)
{
    auto viewer = Viewer();
    const QString moved = Object("gyldigrevitapakke.sisteflyttehid(g.gjenstandid) > 0");
    viewer->ShowObject(moved, nullptr);
    Tmagasinhaandtering& storage = *viewer->Storage();
    const qint64 place = storage.GetToPlaceOfEvent(storage.Package().SISTEFLYTTEHID(moved).toLongLong());
    viewer->ShowPlacement();
    const INaxTreeNodePtr selected = viewer->StorageTree()->GetSelectedNode();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->GetID(), QString::number(place));
    EXPECT_EQ(viewer->StorageTree()->GetFocusedNode(), selected);
}

// "Full ekspandering" opens the selected node and everything below it; its window's
// "Avbryt" (Esc, here as soon as the window shows) stops after the node itself, with nothing
// below it opened.
TEST_F(EtnografiskTest, FullExpansionOpensEverythingBelowTheNodeUnlessStopped)
{
    const std::function<bool(const INaxTreeNode&)> allOpen = [&](const INaxTreeNode& node) {
        for (int index = 0; index < node.GetChildCount(); ++index) {
            const INaxTreeNodePtr child = node.GetChild(index);
            if ((child->GetChildCount() > 0 && !child->GetExpanded()) || !allOpen(*child))
                return false;
        }
        return true;
    };
    const struct {
        const char* name;
        bool stopped;
    } cases[] = {{"whole", false}, {"stopped", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto viewer = Viewer();
        viewer->ShowObject(Object("gyldigrevitapakke.sisteflyttehid(g.gjenstandid) > 0"), nullptr);
        viewer->ShowPlacement();
        // The building the object's place is in.
        INaxTreeNode* building = viewer->StorageTree()->GetSelectedNode().get();
        ASSERT_TRUE(building);
        while (building->GetParent() && building->GetParent()->GetParent())
            building = building->GetParent();
        viewer->StorageTree()->GetRootNode()->CollapseAll();
        building->SetSelected(true);
        ASSERT_EQ(viewer->StorageTree()->GetSelectedNode().get(), building);

        struct TPressEscOnShow : QObject {
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                auto* window = qobject_cast<QWidget*>(watched);
                if (event->type() == QEvent::Show && window && window->isWindow()
                    && window->windowTitle() == QStringLiteral("Full ekspandering"))
                    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                return false;
            }
        } pressEsc;
        if (c.stopped)
            qApp->installEventFilter(&pressEsc);
        viewer->ac_FullExpand->trigger();
        qApp->removeEventFilter(&pressEsc);

        EXPECT_TRUE(building->GetExpanded());
        ASSERT_GT(building->GetChildCount(), 0);
        EXPECT_EQ(allOpen(*building), !c.stopped);
        if (c.stopped) {
            for (int index = 0; index < building->GetChildCount(); ++index)
                EXPECT_FALSE(building->GetChild(index)->GetExpanded()) << index;
        }
    }
}

// "Knytt gjenstand til magasin." reads the tree anew and leaves it open at the place the
// object went to, marked, with the object in it.
TEST_F(EtnografiskTest, APlacementLeavesTheTreeOpenAtThePlace)
{
    auto viewer = Viewer();
    const QString moved = Object("gyldigrevitapakke.sisteflyttehid(g.gjenstandid) > 0");
    viewer->ShowObject(moved, nullptr);
    viewer->ShowPlacement();
    // The place above the object's own: a real move.
    const INaxTreeNode* place = viewer->StorageTree()->GetSelectedNode().get();
    ASSERT_TRUE(place && place->GetParent() && place->GetParent()->GetParent());
    const QString target = place->GetParent()->GetID();
    const INaxTreeNode* above = place->GetParent()->GetParent();
    INaxTreeNodePtr targetNode;
    for (int i = 0; i < above->GetChildCount() && !targetNode; ++i) {
        if (above->GetChild(i)->GetID() == target)
            targetNode = above->GetChild(i);
    }
    ASSERT_TRUE(targetNode);
    viewer->StorageTree()->SelectNode(targetNode);
    const Messages messages;
    viewer->ConnectToStorage();
    const INaxTreeNodePtr shown = viewer->StorageTree()->GetSelectedNode();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->GetID(), target);
    EXPECT_EQ(viewer->StorageTree()->GetFocusedNode(), shown);
    EXPECT_TRUE(shown->GetExpanded());
    for (const INaxTreeNode* parent = shown->GetParent(); parent && parent->GetParent(); parent = parent->GetParent())
        EXPECT_TRUE(parent->GetExpanded()) << parent->GetCaption().toStdString();
    EXPECT_TRUE(shown->FindChild(moved, nullptr, 1, false)) << "the object in its new place";
    viewer->Rollback();
}

// Marking a place or people group wrong and to be printed at once is refused, and the tick
// stays off; a single mark reaches the server.
TEST_F(EtnografiskTest, PlaceMarksExcludeEachOther)
{
    const QString id = Object("EXISTS (SELECT 1 FROM nax_etno_gjenstand_o.v_app_objekt_gyldig_sted v WHERE "
                              "v.gjenstandid = g.gjenstandid AND v.feil = '0' AND v.strekkode = '0') AND "
                              "gyldigrevitapakke.sisteklassifikasjonhid(g.gjenstandid) > 0");
    auto viewer = Viewer();
    viewer->ShowObject(id, nullptr);
    if (viewer->OracleDataSet->ReadOnly())
        viewer->Ac_nyMagasinHendelse->trigger();
    TNaxMinneTabell& places = *viewer->Stedtabell;
    ASSERT_GT(places.rowCount(), 0);
    const QModelIndex wrong = places.index(0, places.Felt(QStringLiteral("feil")));
    const QModelIndex print = places.index(0, places.Felt(QStringLiteral("strekkode")));
    Messages messages;
    EXPECT_TRUE(places.setData(wrong, Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(places.setData(print, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(places.Tekst(0, QStringLiteral("strekkode")), "0");
    EXPECT_EQ(messages.texts, QStringList {"Det er krysset av for at dette er feil sted."});
    auto& services = *viewer->GetDBServices();
    EXPECT_EQ(services.SelectString(QStringLiteral("select feil from v_app_objekt_gyldig_sted where gjenstandid = :g "
                                                   "and stedid = :s and bruksid = :b"),
                                    {{QStringLiteral("g"), id.toLongLong()},
                                     {QStringLiteral("s"), places.Verdi(0, QStringLiteral("stedid"))},
                                     {QStringLiteral("b"), places.Verdi(0, QStringLiteral("bruksid"))}},
                                    {}),
              "1");
    viewer->Rollback();
}

// The guest sees everything and changes nothing: no revision, version or drag starts.
TEST_F(EtnografiskTest, TheGuestChangesNothing)
{
    auto viewer = Viewer(kGuest);
    ASSERT_FALSE(viewer->HasEditRight());
    viewer->ShowObject(Revised("0"), nullptr);
    EXPECT_TRUE(viewer->OracleDataSet->ReadOnly());
    EXPECT_TRUE(viewer->Dset_lengde->ReadOnly());
    EXPECT_TRUE(viewer->Stedtabell->CheckReadOnly());
    for (QAction* action : {viewer->Ac_nyMagasinHendelse, viewer->ActionNew, viewer->acNyMaal, viewer->acNyTilstand,
                            viewer->acNyBehandling, viewer->acNyMateriale, viewer->ac_knyttTilMagasin,
                            viewer->ac_gjstandStrekkode, viewer->ac_LagStedStrekkode, viewer->ac_OpprettBokser})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    viewer->NewRevision();
    viewer->NewMeasurementVersion();
    EXPECT_FALSE(viewer->IsModified());
    TMyLocalTreeEvents events(viewer.get());
    TNaxTreeview_StartDragEventArgs args;
    EXPECT_THROW(events.StartDrag(viewer->StorageTree().get(), nullptr, args), EAbort);
    EXPECT_EQ(args.GetDragObject(), nullptr);
}

// Only boxes and moving containers are dragged; any other place on the path to an object
// is refused by the name of its kind.
TEST_F(EtnografiskTest, APlaceThatIsNoBoxIsRefusedByItsKindsName)
{
    auto viewer = Viewer();
    viewer->ShowObject(Object("gyldigrevitapakke.sisteflyttehid(g.gjenstandid) > 0 AND EXISTS (SELECT 1 FROM "
                              "nax_etno_gjenstand_o.view_etno_magasinrevisjon v WHERE v.gjenstandid = g.gjenstandid "
                              "AND v.mag_reol IS NOT NULL)"),
                       nullptr);
    viewer->ShowPlacement();
    QStringList path;
    for (const INaxTreeNode* node = viewer->StorageTree()->GetSelectedNode().get(); node; node = node->GetParent())
        path << node->GetID();
    const QHash<QString, QString> captions{{"OMRAADE", "Område"}, {"MAGASIN", "Magasin"}, {"SEKSJON", "Seksjon"},
                                           {"REOL", "Reol"},       {"HYLLE", "Hylle"}};
    TMyLocalTreeEvents events(viewer.get());
    QStringList refused;
    for (INaxTreeNodePtr node = viewer->StorageTree()->GetRootNode(); node;) {
        INaxTreeNodePtr next;
        for (int i = 0; i < node->GetChildCount() && !next; ++i) {
            if (path.contains(node->GetChild(i)->GetID()))
                next = node->GetChild(i);
        }
        node = next;
        const QString type = node ? node->GetProperties().GetValue(QStringLiteral("Stedstype")).toString() : QString();
        if (!captions.contains(type))
            continue;
        viewer->StorageTree()->SetFocusedNode(node);
        TNaxTreeview_StartDragEventArgs args;
        EXPECT_THAT([&] { events.StartDrag(viewer->StorageTree().get(), nullptr, args); },
                    testing::ThrowsMessage<Exception>(testing::StrEq(("Kan ikke flytte stedsnoder av type: " + captions[type]).toStdString())));
        refused << type;
    }
    EXPECT_TRUE(refused.contains("REOL")) << refused.join(' ').toStdString();
}

// A search value matches a warehouse text as the whole of it or as one of its "/" parts,
// ignoring case, with "%" as a wildcard; a box is named with its place type.
TEST_F(EtnografiskTest, MagasinRevConstraintMatchesWholeTextsAndParts)
{
    TNaxMetaData_Table* view = metaData->FindTableByID(kRevisionTable);
    TNaxQueryBuilder builder(metaData, view);
    builder.EnsureState(kNaxQueryStateConstraints);
    const auto root = builder.GetRootTableNode();
    if (root->GetAlias().isEmpty())
        root->SetAlias(QStringLiteral("t1"));
    auto viewer = Viewer();
    INaxDBServices& services = *viewer->GetDBServices();
    const struct {
        const char* field;
        const char* column;
        const char* value;
        const char* text;
        bool match;
    } cases[] = {
        {"MUSEUMSNR", "museumsnr", "12", "12", true},
        {"MUSEUMSNR", "museumsnr", "12", "12/5", true},
        {"MUSEUMSNR", "museumsnr", "12", "5/12", true},
        {"MUSEUMSNR", "museumsnr", " 12 ", "5/12/7", true},
        {"MUSEUMSNR", "museumsnr", "12", "123", false},
        {"MUSEUMSNR", "museumsnr", "12", "5/123/7", false},
        {"MUSEUMSNR", "museumsnr", "1%", "5/17", true},
        {"MUSEUMSNR", "museumsnr", "ab", "5/AB", true},
        {"MUSEUMSNR", "museumsnr", "o'k", "o'k", true},
        {"MUSEUMSNR", "museumsnr", "o'k", "ok", false},
        {"MAG_BOKS", "mag_plassering", "A1", "Bygg,BYGNING/A1,BOKS", true},
        {"MAG_BOKS", "mag_plassering", "A1", "A1,BOKS/H1,HYLLE", true},
        {"MAG_BOKS", "mag_plassering", "A1", "Bygg,BYGNING/A1,BOKS/H1,HYLLE", true},
        {"MAG_BOKS", "mag_plassering", "A1", "A1,BYGNING/B2,BOKS", false},
        {"MAG_BYGNING", "mag_plassering", "A1", "A1,BYGNING/B2,BOKS", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value + " in " + c.text);
        Connection(database().asSuperuser())
            .execute(QStringLiteral("UPDATE nax_etno_gjenstand_o.dwh_klassifikasjon_etno SET %1 = $1 WHERE objectid = 900001")
                         .arg(QString::fromLatin1(c.column)),
                     {QString::fromUtf8(c.text)});
        const TMagasinRevConstraint constraint(root, QString::fromUtf8(c.value),
                                               view->MustFindFieldByName(QString::fromLatin1(c.field)));
        const QString sql = QStringLiteral("select count(*) from view_etno_magasinrevisjon %1 where %1.gjenstandid = 900001 "
                                           "and ")
                                .arg(root->GetAlias())
            + constraint.GetSQLConstraint();
        EXPECT_EQ(services.SelectInteger(sql, -1), c.match ? 1 : 0) << sql.toStdString();
    }

    // The OCM text is looked up among the texts of the current classification's codes.
    const QString ocm = Stored("SELECT min(o.ocmtekst) FROM nax_etno_gjenstand_o.gjenstand_ocm go JOIN nax_etno_gjenstand_o.ocm o "
                               "ON o.ocmid = go.ocmid JOIN nax_etno_gjenstand_o.gjenstand g ON g.gjenstandid = go.gjenstandid "
                               "AND g.klassifikasjon_hid = go.hid");
    const TMagasinRevConstraint byText(root, ocm.toUpper(), view->MustFindFieldByName(QStringLiteral("OCMTEKST")));
    EXPECT_GT(services.SelectInteger(QStringLiteral("select count(*) from view_etno_magasinrevisjon %1 where ")
                                             .arg(root->GetAlias())
                                         + byText.GetSQLConstraint(),
                                     -1),
              0);

    // A field outside the warehouse cannot be searched this way.
    const TMagasinRevConstraint other(root, QStringLiteral("1"), view->MustFindFieldByName(QStringLiteral("GJENSTANDID")));
    EXPECT_THROW(other.GetSQLConstraint(), Exception);

    // A saved query reads its constraint back.
    builder.GetConstraints()->Add(std::make_shared<TMagasinRevConstraint>(
        root, QStringLiteral("A1"), view->MustFindFieldByName(QStringLiteral("MAG_BOKS"))));
    const QString saved = builder.SaveToXML();
    EXPECT_THAT(saved.toStdString(), testing::HasSubstr("MagasinRev"));
    EXPECT_THAT(BuildSQLFromQueryXML(metaData, kRevisionTable, saved).toStdString(),
                testing::HasSubstr("A1,BOKS/%"));
}

// Closing the revisions of the marked rows asks first, naming the operation and the number of
// objects; it is all or nothing, and commits on its own session; the viewer showing one of
// them shows it closed.
TEST_F(EtnografiskTest, ClosingRevisionsIsAllOrNothing)
{
    Messages messages(mrYes);
    const QString openRevisions = "SELECT string_agg(gjenstandid::text, ',' ORDER BY gjenstandid) FROM ("
                                  "SELECT gjenstandid FROM nax_etno_gjenstand_o.gjenstand g WHERE EXISTS (SELECT 1 FROM "
                                  "nax_etno_gjenstand_o.hendelser h WHERE h.hid = gyldigrevitapakke."
                                  "sisteklassifikasjonhid(g.gjenstandid) AND h.avsluttet = '0') ORDER BY gjenstandid LIMIT 10) x";
    const QStringList ids = Stored(openRevisions).split(',');
    ASSERT_EQ(ids.size(), 10);
    TNaxMetaData_Table* view = metaData->FindTableByID(kRevisionTable);
    const auto run = [&](const QString& user, const QStringList& objects) {
        auto viewer = Viewer(user);
        TAvsluttMagasinRevisjonOperasjon operation(viewer->GetDBServices());
        auto targets = std::make_shared<TNaxSimpleTableObjectIterator>();
        for (const QString& id : objects)
            targets->AddObject(view, id);
        TNaxOperationArguments arguments(TNaxOperationType(0), nullptr, targets);
        operation.Execute(arguments);
    };
    const QString closedSql = "SELECT count(*) FROM nax_etno_gjenstand_o.gjenstand g JOIN nax_etno_gjenstand_o.hendelser h "
                              "ON h.hid = gyldigrevitapakke.sisteklassifikasjonhid(g.gjenstandid) "
                              "WHERE h.avsluttet = '1' AND g.gjenstandid IN (" + ids.join(',') + ")";
    QStringList failing = ids;
    failing[3] = QStringLiteral("99999999");
    EXPECT_THROW(run(kCurator, failing), Exception);
    EXPECT_EQ(Stored(closedSql), "0");
    EXPECT_THROW(run(kGuest, ids), Exception);
    EXPECT_EQ(Stored(closedSql), "0");

    auto viewer = Viewer();
    viewer->ShowObject(ids.first(), nullptr);
    ASSERT_FALSE(viewer->chbAvsluttet->isChecked());
    const auto operation = viewer->GetTable().GetMetaData()->GetOperationSystem()->GetOperations()->FindByNames(
        QStringLiteral("NAX_ETNO_GJENSTAND_O"), QStringLiteral("VIEW_ETNO_MAGASINREVISJON"),
        QStringLiteral("etno_o_avsluttMagasinrevisjon"));
    ASSERT_TRUE(operation && operation->GetHandler());
    // An object on two rows of the view is one object.
    auto targets = std::make_shared<TNaxSimpleTableObjectIterator>();
    for (const QString& id : ids + QStringList{ids.first()})
        targets->AddObject(view, id);
    Window window(*viewer);
    TNaxOperationArguments arguments(TNaxOperationType(0), nullptr, targets, &window);
    arguments.SetOperation(operation);
    messages.texts.clear();
    messages.SetAnswer(mrNo);
    operation->GetHandler()->Execute(arguments);
    EXPECT_EQ(Stored(closedSql), "0") << "No closes nothing";
    messages.SetAnswer(mrYes);
    operation->GetHandler()->Execute(arguments);
    EXPECT_EQ(messages.texts,
              QStringList(2, "Er du sikker på at du ønsker å utføre operasjonen «" + operation->GetTitle() + "» på 10 gjenstander?"));
    EXPECT_EQ(Stored(closedSql), "10");
    EXPECT_TRUE(viewer->chbAvsluttet->isChecked());
    EXPECT_FALSE(viewer->navGjenstand->isEnabled());
}

// The shown object's label: a new barcode id is committed before the label, the server's,
// reaches the configured printer; the storage page's label needs a node.
TEST_F(EtnografiskTest, PrintsTheObjectLabelOnTheConfiguredPrinter)
{
    QTemporaryDir sink;
    const QString key = RegistryKeyToSettingsGroup(kTilvekstKey) + QLatin1Char('/') + TNaxDataMaxPrinter::kPrinterValue;
    OpenUserRegistry()->setValue(key, QStringLiteral("file:") + sink.path());
    const auto restore = qScopeGuard([&] { OpenUserRegistry()->remove(key); });
    const QString object = Object(QStringLiteral("g.gjenstandid < 900000 AND NOT "
                                                 "(gyldigrevitapakke.sjekkomstrekkodefinnes(g.gjenstandid)).function_result"));
    ASSERT_FALSE(object.isEmpty());
    const Messages messages;
    auto viewer = Viewer();
    viewer->ShowObject(object, nullptr);
    ASSERT_TRUE(viewer->ac_gjstandStrekkode->isEnabled());
    viewer->ac_gjstandStrekkode->trigger();

    const QString barcode = Stored("SELECT o_strekkodeid FROM gyldigrevitapakke.sjekkomstrekkodefinnes(" + object + ")");
    ASSERT_FALSE(barcode.isEmpty()) << "the new barcode id is committed";
    const QStringList jobs = QDir(sink.path()).entryList(QDir::Files);
    ASSERT_EQ(jobs.size(), 1);
    QFile job(QDir(sink.path()).filePath(jobs.first()));
    ASSERT_TRUE(job.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(job.readAll()),
              Stored("SELECT gyldigrevitapakke.lagstrekkodelapp(" + barcode + ", " + object +
                     ", gyldigrevitapakke.getstrekkodeobjekttype(" + object + "))"));

    viewer->StorageTree()->ClearSelection();
    try {
        viewer->PrintPlaceLabel();
        ADD_FAILURE() << "a label without a node";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), kIngenStrekkodeNode);
    }
}

// A new barcode id is committed with the viewer's other changes: the user is asked first, and
// "Nei" leaves both unsaved and prints nothing.
TEST_F(EtnografiskTest, TheLabelAsksBeforeSavingOtherChanges)
{
    QTemporaryDir sink;
    const QString key = RegistryKeyToSettingsGroup(kTilvekstKey) + QLatin1Char('/') + TNaxDataMaxPrinter::kPrinterValue;
    OpenUserRegistry()->setValue(key, QStringLiteral("file:") + sink.path());
    const auto restore = qScopeGuard([&] { OpenUserRegistry()->remove(key); });
    const QString object = Revised("0", QStringLiteral("g.gjenstandid < 900000 AND NOT "
                                                       "(gyldigrevitapakke.sjekkomstrekkodefinnes(g.gjenstandid)).function_result"));
    ASSERT_FALSE(object.isEmpty());
    const QString barcode = "SELECT o_strekkodeid FROM gyldigrevitapakke.sjekkomstrekkodefinnes(" + object + ")";
    const QString measures = "SELECT maal_hid FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = " + object;
    const QString before = Stored(measures);
    Messages messages(mrNo);
    auto viewer = Viewer();
    viewer->ShowObject(object, nullptr);
    viewer->acNyMaal->trigger();
    ASSERT_TRUE(viewer->IsModified());
    viewer->ac_gjstandStrekkode->trigger();
    EXPECT_EQ(messages.texts, QStringList("Du har endringer som ikke er lagret. De lagres sammen med den nye "
                                          "strekkodeid-en. Vil du lagre endringene og skrive strekkode?"));
    EXPECT_EQ(Stored(barcode), QString());
    EXPECT_EQ(Stored(measures), before);
    EXPECT_TRUE(viewer->IsModified());
    EXPECT_TRUE(QDir(sink.path()).entryList(QDir::Files).isEmpty());

    messages.SetAnswer(mrYes);
    viewer->ac_gjstandStrekkode->trigger();
    EXPECT_NE(Stored(barcode), QString());
    EXPECT_NE(Stored(measures), before);
    EXPECT_EQ(QDir(sink.path()).entryList(QDir::Files).size(), 1);
}

// New boxes are committed and their building is focused in the storage tree.
TEST_F(EtnografiskTest, NewBoxesAreCommittedAndShownInTheirBuilding)
{
    const QString building = Stored("SELECT min(s.stedid) FROM nax_etno_gjenstand_o.sted s JOIN "
                                    "nax_etno_gjenstand_o.etno_oppsett o ON o.navn = 'magasinbygning' "
                                    "AND o.verdi = s.stedtekst WHERE s.stedstype = 'BYGNING'");
    ASSERT_FALSE(building.isEmpty());
    const QString countSql = "SELECT count(*) FROM nax_etno_gjenstand_o.sted";
    const int before = Stored(countSql).toInt();
    const Messages messages;
    auto viewer = Viewer();
    viewer->ShowObject(Revised("0"), nullptr);
    QTimer::singleShot(0, viewer.get(), [] {
        auto* dialog = qobject_cast<Tfrm_strekkoder*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->e_antall->setText(QStringLiteral("2"));
        dialog->CBox_type->setCurrentText(QStringLiteral("Boks"));
        dialog->BitBtn1->click();
    });
    viewer->ac_OpprettBokser->trigger();
    EXPECT_EQ(Stored(countSql).toInt(), before + 2);
    const INaxTreeNodePtr focused = viewer->StorageTree()->GetFocusedNode();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->GetID(), building);
    EXPECT_TRUE(focused->GetExpanded());
    // Each place and object in the building is listed once.
    QStringList listed;
    for (int i = 0; i < focused->GetChildCount(); ++i)
        listed << focused->GetChild(i)->GetNodeType()->GetName() + QLatin1Char(':') + focused->GetChild(i)->GetID();
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(listed.removeDuplicates(), 0) << listed.join(QLatin1Char(' ')).toStdString();
    // The building is reached along its path: no other place of the store was read for it.
    const INaxTreeNodePtr root = viewer->StorageTree()->GetRootNode();
    for (int i = 0; i < root->GetChildCount(); ++i) {
        const INaxTreeNodePtr place = root->GetChild(i);
        if (place->GetID() != building) {
            EXPECT_EQ(place->GetChildCount(), 0) << place->GetCaption().toStdString();
        }
    }
}

// The objects a merge made go to the list named in "Lagre nyopprettede objekter til liste",
// which starts in the user's navigator directory: a new name makes a pick list of the table
// there, the name of a list adds to it, and the list saved into opens. Cancelling leaves the
// objects made, in no list.
TEST_F(EtnografiskTest, MergedObjectsGoToTheNamedListWhichOpens)
{
    QObject owner;
    TNAX_DOAMetaController* metaController = NewDemoMetaController(&owner, kService);
    metaController->SetActive(true);
    TNAXStandardBrowseImplementation browser;
    QStringList opened;
    browser.RegisterListOpener([&](TNAX_MetaController& shownBy, const std::shared_ptr<INaxDBList>& list) {
        EXPECT_EQ(&shownBy, metaController);
        opened << list->GetName();
    });
    const auto previous = RegisteredStandardBrowseImplementation();
    SetRegisteredStandardBrowseImplementation(std::shared_ptr<INaxStandardBrowseImplementation>(&browser, [](auto*) {}));
    const auto restore = qScopeGuard([&] { SetRegisteredStandardBrowseImplementation(previous); });

    auto viewer = Viewer(kCurator, metaController);
    viewer->ShowObject(Revised("0"), nullptr);
    const auto operation = viewer->GetTable().GetMetaData()->GetOperationSystem()->GetOperations()->FindByNames(
        QStringLiteral("NAX_ETNO_GJENSTAND_O"), QStringLiteral("VIEW_ETNO_MAGASINREVISJON"),
        QStringLiteral("etno_o_slaaSammenObjekter"));
    ASSERT_TRUE(operation && operation->GetHandler());
    const QString navigator
        = Stored("SELECT katalog_id FROM nax_felles.lister__katalog WHERE katalogtype = 'NAVIGATOR' AND usr = 'KURATOR'");
    const QString listSql = "SELECT l.katalog_id || '/' || l.tabell_id || ':' || (SELECT string_agg(d.objekt_id::text, "
                            "',' ORDER BY d.objekt_id) FROM nax_felles.lister__listedata d WHERE d.liste_id = l.liste_id) "
                            "FROM nax_felles.lister__liste l WHERE l.namn = ";
    const struct {
        const char* museumsnr;
        const char* list; // empty: cancelled
        int members;
    } cases[] = {{"TEST-V1", "Nye etter sammenslåing", 2}, {"TEST-V2", "Nye etter sammenslåing", 4}, {"TEST-V3", "", 0}};
    int offset = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.museumsnr);
        const QString source = Stored(QStringLiteral("SELECT gjenstandid FROM nax_etno_gjenstand_o.gjenstand WHERE "
                                                     "gjenstandid < 900000 AND status IS DISTINCT FROM 'erstattet' "
                                                     "ORDER BY gjenstandid DESC OFFSET %1 LIMIT 1").arg(offset++));
        auto targets = std::make_shared<TNaxSimpleTableObjectIterator>();
        targets->AddObject(&viewer->GetTable(), source);
        Window window(*viewer);
        TNaxOperationArguments arguments(TNaxOperationType(0), nullptr, targets, &window);
        QString title, directory;
        // The list dialog comes up once the merge is done, which the server does while the
        // merge form waits below its progress window.
        QTimer listDialog;
        listDialog.setInterval(10);
        QTimer::singleShot(0, viewer.get(), [&] {
            auto* form = Modal<TFrmSlaaSammenGjenstander>();
            if (!form)
                return;
            form->grid_nyeMnr->setRowCount(2);
            for (int row = 0; row < 2; ++row) {
                form->grid_nyeMnr->setItem(row, 0, new QTableWidgetItem(QString::fromLatin1(c.museumsnr)));
                form->grid_nyeMnr->setItem(row, 1, new QTableWidgetItem(QString::number(row + 1)));
            }
            QObject::connect(&listDialog, &QTimer::timeout, [&] {
                auto* window = qobject_cast<TNaxDBListDialogWindow*>(QApplication::activeModalWidget());
                if (!window)
                    return;
                listDialog.stop();
                title = window->windowTitle();
                directory = qobject_cast<QComboBox*>(window->findChild<QLabel*>("LookInLabel")->buddy())->currentText();
                if (QString(c.list).isEmpty()) {
                    window->reject();
                    return;
                }
                qobject_cast<QLineEdit*>(window->findChild<QLabel*>("NameLabel")->buddy())->setText(QString::fromUtf8(c.list));
                window->findChild<QPushButton*>("OkButton")->click();
            });
            listDialog.start();
            try {
                form->Lagre();
            } catch (const Exception& e) {
                ADD_FAILURE() << e.message().toStdString();
                form->reject();
            }
        });
        operation->GetHandler()->Execute(arguments);

        EXPECT_EQ(title, "Lagre nyopprettede objekter til liste");
        EXPECT_EQ(directory, "Navigator");
        const QString made = Stored("SELECT string_agg(gjenstandid::text, ',' ORDER BY gjenstandid) FROM "
                                    "nax_etno_gjenstand_o.gjenstand WHERE museumsnr = '" + QString(c.museumsnr) + "'");
        ASSERT_EQ(made.count(',') + 1, 2) << "the merge is done whatever becomes of the list";
        if (QString(c.list).isEmpty()) {
            EXPECT_EQ(opened.size(), 2) << "nothing more opened";
            EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) FROM nax_felles.lister__listedata d JOIN "
                                            "nax_etno_gjenstand_o.gjenstand g ON g.gjenstandid = d.objekt_id "
                                            "WHERE d.tabell_id = %1 AND g.museumsnr = '%2'")
                                 .arg(kRevisionTable)
                                 .arg(QString::fromLatin1(c.museumsnr))),
                      "0");
            continue;
        }
        const QString stored = Stored(listSql + "'" + QString::fromUtf8(c.list) + "'");
        EXPECT_EQ(stored.section(':', 0, 0), navigator + "/" + QString::number(kRevisionTable));
        const QStringList members = stored.section(':', 1).split(',');
        EXPECT_EQ(members.size(), c.members);
        for (const QString& id : made.split(','))
            EXPECT_TRUE(members.contains(id)) << id.toStdString();
        EXPECT_EQ(opened.last(), QString::fromUtf8(c.list));
    }
    EXPECT_EQ(opened.size(), 2);
}

// A new museum number given to the shown object is shown as soon as the form is saved.
TEST_F(EtnografiskTest, TheNewMuseumNumberIsShownAtOnce)
{
    // Away from the first objects, whose numbers other tests read.
    const QString object = Stored("SELECT gjenstandid FROM nax_etno_gjenstand_o.gjenstand WHERE museumsnr_hid IS NOT NULL "
                                  "AND gjenstandid < 900000 ORDER BY gjenstandid DESC OFFSET 50 LIMIT 1");
    ASSERT_FALSE(object.isEmpty());
    auto viewer = Viewer();
    viewer->ShowObject(object, nullptr);
    ASSERT_NE(Value(viewer->Dset_mnr, QStringLiteral("MUSEUMSNR")), QStringLiteral("TEST-N1"));
    const auto operation = viewer->GetTable().GetMetaData()->GetOperationSystem()->GetOperations()->FindByNames(
        QStringLiteral("NAX_ETNO_GJENSTAND_O"), QStringLiteral("VIEW_ETNO_MAGASINREVISJON"),
        QStringLiteral("etno_o_redigerMnr"));
    ASSERT_TRUE(operation && operation->GetHandler());
    auto targets = std::make_shared<TNaxSimpleTableObjectIterator>();
    targets->AddObject(&viewer->GetTable(), object);
    Window window(*viewer);
    TNaxOperationArguments arguments(TNaxOperationType(0), nullptr, targets, &window);
    QTimer::singleShot(0, viewer.get(), [&] {
        auto* form = Modal<TFrm_redigerMnr>();
        if (!form)
            return;
        form->Dset_Mnr->Edit();
        form->Dset_Mnr->FieldByName(QStringLiteral("nummer"))->SetAsString(QStringLiteral("TEST-N1"));
        form->Dset_Mnr->FieldByName(QStringLiteral("unr"))->SetAsString(QString());
        form->Dset_Mnr->Post();
        form->Lagre();
    });
    operation->GetHandler()->Execute(arguments);
    ASSERT_EQ(Stored("SELECT museumsnr FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = " + object), "TEST-N1");
    EXPECT_EQ(Value(viewer->Dset_mnr, QStringLiteral("MUSEUMSNR")), QStringLiteral("TEST-N1"));
}

// The operations that change objects come with the package: a model it was linked to offers
// them on the search rows before any revision viewer opened, whoever logged on. Run by the
// guest, who may not change objects, each is refused with the message before it asks or
// writes anything of its own (the drastic form and the all-rows question come first), and
// nothing is written.
TEST_F(EtnografiskTest, EveryLoginIsOfferedTheObjectOperationsAndTheGuestIsRefused)
{
    RevisionWindows windows(kGuest);
    QStringList offered;
    const auto applicable = windows.metaController->GetMetaData()->GetOperationSystem()->GetOperations()->GetApplicableOperations(
        nullptr, nullptr, windows.metaController->GetMetaData()->FindTableByID(kRevisionTable), kNaxOperationOnRows);
    for (int i = 0; applicable && i < applicable->GetCount(); ++i)
        offered << applicable->GetItem(i)->GetName();
    EXPECT_THAT(offered, testing::IsSupersetOf({"etno_o_slaaSammenObjekter", "etno_o_redigerMnr",
                                                "etno_o_avsluttMagasinrevisjon"}));

    const QStringList ids = OpenRevisions(30, 2);
    ASSERT_EQ(ids.size(), 2);
    QPointer<TfrmObjektRedigering> window = windows.Open(ids);
    ASSERT_TRUE(RevisionWindows::Viewer(*window));
    const QString everyObjectAndEvent = "SELECT md5(string_agg(r, '|' ORDER BY r)) FROM (SELECT g::text r FROM "
                                        "nax_etno_gjenstand_o.gjenstand g UNION ALL SELECT h::text FROM "
                                        "nax_etno_gjenstand_o.hendelser h) x";
    const QString before = Stored(everyObjectAndEvent);
    const QString refused = QStringLiteral("Du har ikke rettighet til å endre gjenstander.");
    const struct {
        const char* item;
        QStringList messages;
    } cases[] = {
        {"Slå sammen objekter", {"Bekreft *DRASTISK* operasjon", refused}},
        {"Rediger museumsnummer", {refused}},
        {"Avslutt magasinrevisjon  (Markerte rader)", {refused}},
        {"Avslutt magasinrevisjon  (Alle rader)",
         {"Operasjon: Avslutt magasinrevisjon\nAntall rader: " + QString::number(window->ResultDataSet()->RecordCount())
              + "\n\nUtføre operasjonen på alle radene i resultatsettet? (Det kan ta *LANG* tid, om det er mange rader)",
          refused}},
    };
    Messages messages(mrYes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        messages.texts.clear();
        MarkRows(*window, ids);
        // As the popup menu runs its items.
        NaxApplication::RunUserAction([&] {
            window->HandleOperationOnRowsPopupMenuClick(RevisionWindows::MenuItem(*window, QString::fromUtf8(c.item)));
        });
        EXPECT_EQ(messages.texts, c.messages);
    }
    EXPECT_EQ(Stored(everyObjectAndEvent), before);
}

// The head shows the stamp of the shown object's photograph, never the one of the object
// shown before; "Vis etnokort" pages the cards of the shown museum number.
TEST_F(EtnografiskTest, ShowsTheObjectsStampAndCatalogueCards)
{
    const QString photographed = Object("g.mediagruppe_enhets_id IS NOT NULL");
    ASSERT_FALSE(photographed.isEmpty()) << "the demo's first objects have photographs";
    const QImage placeholder = NaxUnknownPicture();
    auto viewer = Viewer();
    const struct {
        QString id;
        bool picture;
    } cases[] = {{photographed, true}, {Object("g.mediagruppe_enhets_id IS NULL"), false}, {photographed, true},
                 {QStringLiteral("900001"), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        viewer->ShowObject(c.id, nullptr);
        EXPECT_EQ(viewer->fraMiniBilde->Thumbnail()->pixmap().toImage() != placeholder, c.picture);
        EXPECT_EQ(viewer->PhotoHost()->GetObjectID(), c.id);
        EXPECT_TRUE(viewer->PhotoHost()->HasObject());
    }

    // 900001 has no cards: the message names its number and nothing is shown.
    EXPECT_THAT([&] { viewer->ShowCatalogueCards(); }, Raises("Vi fant ingen bildefiler å vise for musnr: T_1"));
    const QString withCards = Object("gyldigrevitapakke.finnetnokortmediafiler(g.museumsnr) IS NOT NULL");
    ASSERT_FALSE(withCards.isEmpty());
    viewer->ShowObject(withCards, nullptr);
    ASSERT_TRUE(viewer->acVisEtnokort->isEnabled());
    viewer->acVisEtnokort->trigger();
    const QString cards = Stored("SELECT gyldigrevitapakke.finnetnokortmediafiler(museumsnr) FROM "
                                 "nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = " + withCards);
    QStringList shown;
    for (qint64 id : GetImageViewer(false)->MediaFileIds())
        shown << QString::number(id) + '#';
    EXPECT_EQ(shown.join(QString()), cards);
    delete GetImageViewer(false);
}

// "Se i tilveksten" (tool bar, popup menu, Ctrl+T) opens the accession catalogue's page of the
// shown number in upper case, or says that no address is set up; "Vis i treeview", shown
// only when Ctrl is held as the viewer is set up, opens the object tree of the shown id.
TEST_F(EtnografiskTest, TheAccessionPageAndTheObjectTreeAreReached)
{
    QStringList opened;
    const TExternalLinkOpener previousOpener
        = SetExternalLinkOpener([&](const QUrl& url) { opened << url.toString(QUrl::FullyEncoded); });
    const QString key = RegistryKeyToSettingsGroup(kTilvekstKey) + QLatin1Char('/') + kTilvekstServerValue;
    const auto restore = qScopeGuard([&] {
        SetExternalLinkOpener(previousOpener);
        OpenUserRegistry()->remove(key);
    });
    auto viewer = Viewer();
    EXPECT_FALSE(viewer->btnVisITreeview->isVisibleTo(viewer.get()));
    viewer->ShowObject(QStringLiteral("900001"), nullptr);
    EXPECT_TRUE(viewer->actions().contains(viewer->Ac_tilveksten));
    EXPECT_TRUE(viewer->findChild<QToolBar*>(QStringLiteral("tbVerktoy"))->actions().contains(viewer->Ac_tilveksten));
    EXPECT_EQ(viewer->Ac_tilveksten->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
    EXPECT_EQ(viewer->Ac_tilveksten->toolTip(), QStringLiteral("Åpner tilvekstkatalogen i brukerens default HTML fremviser"));

    EXPECT_THAT([&] { viewer->ShowAccessionPage(); },
                testing::ThrowsMessage<Exception>(testing::HasSubstr(
                    (QStringLiteral("tilvekstens nettsider er ikke satt opp (verdien \"Tilvekstserver\" i gruppen "
                                    "\"Etnografisk\" i NAX-innstillingene dine, filen ")
                     + OpenUserRegistry()->fileName() + QStringLiteral(")."))
                        .toStdString())));
    EXPECT_TRUE(opened.isEmpty());
    const QString number = Stored("SELECT museumsnr FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = 2");
    viewer->ShowObject(QStringLiteral("2"), nullptr);
    OpenUserRegistry()->setValue(key, QStringLiteral("https://tilvekst.example.no/"));
    viewer->Ac_tilveksten->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().startsWith(QStringLiteral("https://tilvekst.example.no/"))) << opened.first().toStdString();
    EXPECT_TRUE(opened.first().endsWith(QString::fromUtf8(QUrl::toPercentEncoding(number.toUpper()))))
        << opened.first().toStdString() << " " << number.toStdString();

    // Ctrl held while the viewer is set up.
    QWidget focus;
    focus.show();
    QTest::keyPress(&focus, Qt::Key_Control, Qt::ControlModifier);
    auto withCtrl = Viewer();
    QTest::keyRelease(&focus, Qt::Key_Control);
    ASSERT_TRUE(withCtrl->btnVisITreeview->isVisibleTo(withCtrl.get()));
    withCtrl->ShowObject(QStringLiteral("2"), nullptr);
    int runs = 0;
    const TNaxDialogHook previous = SetNaxDialogHook([&](QDialog& dialog) {
        ++runs;
        dialog.accept();
    });
    const auto giveBack = qScopeGuard([&] { SetNaxDialogHook(previous); });
    withCtrl->btnVisITreeview->click();
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(EtnoCRMTreeview().Treeview());
    EXPECT_EQ(EtnoCRMTreeview().Treeview()->GetRootNode()->GetID(), QStringLiteral("2"));
}

// A photograph dropped on the stamp of an object with unsaved changes: linking it writes the
// object's row (its first photograph becomes the default), which would wait for the viewer's
// own lock for ever (a lock timeout here). The viewer offers to save its changes first.
TEST_F(EtnografiskTest, APhotographDroppedOnAChangedObjectOffersToSaveFirst)
{
    const QByteArray options = qgetenv("PGOPTIONS");
    qputenv("PGOPTIONS", "-c lock_timeout=3000");
    const auto restore = qScopeGuard([&] { qputenv("PGOPTIONS", options); });
    const QString id = QStringLiteral("900002"); // without a photograph
    const QString group = Stored("SELECT min(mediagruppe_enhets_id) FROM nax_felles.felles__mediagruppe_enhet "
                                 "WHERE NOT (frimerkebilde IS NULL)");
    const QString comment = Stored("SELECT quote_nullable(tilstandskommentar) FROM nax_etno_gjenstand_o.gjenstand "
                                   "WHERE gjenstandid = " + id);
    const auto cleanUp = qScopeGuard([&] {
        Connection superuser(database().asSuperuser());
        superuser.execute("DELETE FROM nax_felles.felles__mediagruppe_eobjekt WHERE tabell_id = 1 AND rad_id = " + id);
        superuser.execute("UPDATE nax_etno_gjenstand_o.gjenstand SET mediagruppe_enhets_id = NULL, tilstandskommentar = "
                          + comment + " WHERE gjenstandid = " + id);
    });
    auto viewer = Viewer();
    viewer->ShowObject(id, nullptr);
    viewer->GetDBServices()->ExecSQL(
        "update nax_etno_gjenstand_o.gjenstand set tilstandskommentar = 'ulagret' where gjenstandid = " + id, false);

    Messages messages(mrYes);
    viewer->fraMiniBilde->LinkMediagrupper({group});
    EXPECT_EQ(messages.texts, QStringList({"Er du sikker på at du ønsker å koble dette fotografiet til dette kortet?",
                                           "Objektet er endret. Vil du lagre endringer?"}));
    EXPECT_EQ(Stored("SELECT tilstandskommentar || ' ' || mediagruppe_enhets_id FROM nax_etno_gjenstand_o.gjenstand "
                     "WHERE gjenstandid = " + id),
              "ulagret " + group);
}

// A photograph taken in unasked while the user types in a window of their own, with the
// explorer open beside it: that window keeps the activation and the focus, and what is typed
// while the photograph comes in reaches it.
TEST_F(EtnografiskTest, ATakeInLeavesTheFocusWhereTheUserTypes)
{
    const QString id = Stored("SELECT max(gjenstandid) FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid < 900000");
    auto viewer = Viewer();
    BesideTheExplorer program(*viewer);
    auto* search = new QLineEdit(program.window);
    program.layout->insertWidget(0, search);
    viewer->ShowObject(id, nullptr);
    Studio studio(*viewer->fraMediaGruppe);
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("Hansen"));

    Messages messages(mrYes);
    studio.WhileTakingIn([&] { QTest::keyClicks(search, QStringLiteral(" og Olsen")); });
    studio.Develop(QStringLiteral("Fokus"));
    ASSERT_TRUE(studio.TakenIn(QStringLiteral("Fokus")));
    EXPECT_TRUE(studio.ran) << "typed while the photograph came in";
    EXPECT_TRUE(QTest::qWaitForWindowActive(&program.main));
    EXPECT_EQ(program.area->activeSubWindow(), program.revision);
    EXPECT_EQ(QApplication::focusWidget(), search);
    EXPECT_EQ(search->text(), QStringLiteral("Hansen og Olsen"));
}

// A window manager that leaves the activation where it is when a window shows that takes no
// focus, as the ones on the studio workstations do: the test platform gives every window it
// shows the activation, and the window that lost it closes its cell editor.
class NoActivationByWindowsThatTakeNoFocus final : public QObject {
public:
    NoActivationByWindowsThatTakeNoFocus() { qApp->installEventFilter(this); }
    ~NoActivationByWindowsThatTakeNoFocus() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::FocusOut || static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
            return false;
        // The platform tells of the activation only later, when the window may be gone again.
        const QWidget* active = QApplication::activeWindow();
        return !active || !active->isVisible() || active->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
    }
};

// A photograph arriving while a title is typed on the photographs page, with the explorer
// open beside: nothing is asked in the middle of the typing (a question took the keys typed
// on), what was typed stays, and the viewer's window keeps the activation; the photograph
// shows with the save or the undo of the title, which read the object again, or with Esc in
// the title's editor, which leaves nothing to save.
TEST_F(EtnografiskTest, APhotographArrivingWhileATitleIsTypedWaitsForItsSaveOrUndo)
{
    const GroupTitle title;
    const struct {
        const char* action;
        QAction* TNAXEtnografisk::*button;
        bool saves;
    } cases[] = {{"Lagre", &TNAXEtnografisk::ActionCommit, true},
                 {"Angre", &TNAXEtnografisk::ActionRollback, false},
                 {"Esc", nullptr, false}};
    const NoActivationByWindowsThatTakeNoFocus windowManager;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        const QString before = title.Stored();
        auto viewer = Viewer();
        BesideTheExplorer program(*viewer);
        viewer->ShowObject(title.id, nullptr);
        Studio studio(*viewer->fraMediaGruppe);
        const QPointer<QLineEdit> editor = title.Edit(*viewer);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QStringLiteral("Teppe sett forfra m"));
        TOracleDataSet* photographs = viewer->fraMediaGruppe->Master();
        const int shown = photographs->RowCount();

        Messages messages(mrYes);
        const QString name = QStringLiteral("Tittel") + QString::fromLatin1(c.action);
        studio.Develop(name);
        ASSERT_TRUE(studio.TakenIn(name));
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&program.main));
        EXPECT_EQ(program.area->activeSubWindow(), program.revision);
        EXPECT_EQ(photographs->RowCount(), shown) << "read again while the title was typed";
        ASSERT_EQ(QApplication::focusWidget(), editor);
        EXPECT_EQ(editor->text(), QStringLiteral("Teppe sett forfra m"));

        if (c.button)
            (viewer.get()->*c.button)->trigger();
        else
            QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return photographs->RowCount() == shown + 1; }, 5000));
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
        EXPECT_EQ(title.Stored(), c.saves ? QStringLiteral("Teppe sett forfra m") : before);
        EXPECT_EQ(photographs->RowCount(), shown + 1);
    }
}

// The stamp in the head is the object's default photograph: the photographs page's "Lagre"
// after "Sett Default Foto" or "Slett Foto" shows the one stored.
TEST_F(EtnografiskTest, ThePhotographsPagesLagreRedrawsTheStamp)
{
    const QString id = QStringLiteral("900002");
    const auto stamp = [](QColor colour) {
        QImage image(24, 18, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "png");
        return Stored("INSERT INTO nax_felles.felles__mediagruppe_enhet (tittel, frimerkebilde) VALUES ('Frimerke', "
                      "ROW(ROW(lo_from_bytea(0, '\\x" + QString::fromLatin1(bytes.toHex())
                      + "'), NULL, NULL, NULL, NULL, 1), NULL, NULL, NULL, NULL, NULL, NULL, NULL)::ordsys.ordimage) "
                        "RETURNING mediagruppe_enhets_id");
    };
    const QString green = stamp(Qt::darkGreen), red = stamp(Qt::red);
    const auto cleanUp = qScopeGuard([&] {
        Connection superuser(database().asSuperuser());
        superuser.execute("DELETE FROM nax_felles.felles__mediagruppe_eobjekt WHERE tabell_id = 1 AND rad_id = " + id);
        superuser.execute("UPDATE nax_etno_gjenstand_o.gjenstand SET mediagruppe_enhets_id = NULL WHERE gjenstandid = " + id);
    });
    for (const QString& group : {green, red})
        Connection(database().asSuperuser()).execute("CALL media_file_utilities.add_mediagruppe_til_eobjekt(1, " + id + ", " + group + ")");
    // What a viewer that reads the object anew shows.
    const auto stored = [&] {
        auto fresh = Viewer();
        fresh->ShowObject(id, nullptr);
        return fresh->fraMiniBilde->Thumbnail()->pixmap().toImage();
    };
    auto viewer = Viewer();
    viewer->ShowObject(id, nullptr);
    TfraMediaGruppeEnhet_Enkel* page = viewer->fraMediaGruppe;
    const QImage greenStamp = viewer->fraMiniBilde->Thumbnail()->pixmap().toImage();
    EXPECT_EQ(greenStamp, stored());

    Messages messages(mrYes);
    ASSERT_TRUE(page->Master()->Locate("MEDIAGRUPPE_ENHETS_ID", red.toLongLong()));
    page->acSettDefault->trigger();
    page->acLagre->trigger();
    const QImage redStamp = viewer->fraMiniBilde->Thumbnail()->pixmap().toImage();
    EXPECT_NE(redStamp, greenStamp);
    EXPECT_EQ(redStamp, stored());

    ASSERT_TRUE(page->Master()->Locate("MEDIAGRUPPE_ENHETS_ID", red.toLongLong()));
    page->acSlettFoto->trigger();
    page->acLagre->trigger();
    EXPECT_NE(viewer->fraMiniBilde->Thumbnail()->pixmap().toImage(), redStamp);
    EXPECT_EQ(viewer->fraMiniBilde->Thumbnail()->pixmap().toImage(), stored());
}

// The panel fills the viewer where it fits and scrolls only where it does not: below the
// search grid of the client's first window the whole width is shown, the stamp included.
TEST_F(EtnografiskTest, ThePanelFitsTheViewerAndScrollsWhereItCannot)
{
    auto viewer = Viewer();
    viewer->show();
    const struct {
        QSize size;
        bool scrollsAcross;
        bool scrollsDown;
    } cases[] = {
        {{1600, 1400}, false, false},
        {{780, 420}, false, true},
        {{260, 200}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.size.width()) + "x" + testing::PrintToString(c.size.height()));
        viewer->resize(c.size);
        // The resize, then the layout it asks for.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QWidget* viewport = viewer->sbInnhold->viewport();
        EXPECT_EQ(viewer->sbInnhold->horizontalScrollBar()->isVisible(), c.scrollsAcross);
        EXPECT_EQ(viewer->sbInnhold->verticalScrollBar()->isVisible(), c.scrollsDown);
        EXPECT_EQ(viewer->pnlInnhold->width() > viewport->width(), c.scrollsAcross);
        EXPECT_EQ(viewer->pnlInnhold->height() > viewport->height(), c.scrollsDown);
        if (!c.scrollsAcross) {
            EXPECT_EQ(viewer->pnlInnhold->width(), viewport->width());
            const QRect stamp(viewer->fraMiniBilde->mapTo(viewport, QPoint()), viewer->fraMiniBilde->size());
            EXPECT_TRUE(viewport->rect().contains(stamp)) << stamp.x() << "+" << stamp.width();
        }
    }
}

// A text typed into a term's cell picks the one term it finds, quotes and patterns as typed;
// no hit or several leave the choice to the dialog, and a cancelled choice keeps the row.
TEST_F(EtnografiskTest, TypedTextPicksTheTermItFinds)
{
    const QString id = Revised("0", QStringLiteral("EXISTS (SELECT 1 FROM nax_etno_gjenstand_o.gjenstand_gjterm t "
                                                   "WHERE t.gjenstandid = g.gjenstandid AND t.hid = g.klassifikasjon_hid)"));
    auto viewer = Viewer();
    viewer->ShowObject(id, nullptr);
    TOracleDataSet* terms = viewer->OracleDataSet;
    ASSERT_FALSE(terms->IsEmpty());
    auto* model = static_cast<TOracleDataSetModel*>(viewer->grdGjenstand->model());
    int column = 0;
    while (model->Field(column)->FieldName().compare(QStringLiteral("GJENSTANDSTERM"), Qt::CaseInsensitive) != 0)
        ++column;
    const QString first = Value(terms, QStringLiteral("GJENSTANDSTERMID"));
    // A typed word is the whole term, in any case; a part of it is found only by the user's
    // own "%" patterns. Nothing or several found: the dialog, cancelled here.
    const struct {
        const char* typed;
        const char* picked; // empty: the row keeps its term
        bool shown;
    } cases[] = {
        {"aftkniv", "", true},
        {"SKAFTKNIV", "900102", false},
        {"skaft's ende", "900101", false},
        {"SKAFTK%", "900102", false},
        {"%'S E%", "900101", false},
        {"skaftkni", "", true},
        {"skaft%", "", true},
        {"   ", "", false},
    };
    auto* dialog = viewer->findChild<TNaxSearchDialog*>(QStringLiteral("sd_OracleDataSet"));
    ASSERT_TRUE(dialog);
    QString expected = first;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Messages messages;
        bool shown = false;
        QTimer::singleShot(0, [&] {
            shown = dialog->Window()->isVisible();
            if (shown)
                dialog->Window()->reject();
        });
        model->setData(model->index(0, column), QString::fromUtf8(c.typed), Qt::EditRole);
        QCoreApplication::processEvents();
        if (*c.picked)
            expected = QString::fromLatin1(c.picked);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(Value(terms, QStringLiteral("GJENSTANDSTERMID")), expected);
        EXPECT_EQ(model->data(model->index(0, column)).toString(),
                  viewer->GetDBServices()->SelectString(
                      QStringLiteral("select gjenstandsterm from gjenstandstermer where gjenstandstermid = :t"),
                      {{QStringLiteral("t"), expected.toLongLong()}}, QString()))
            << "the row shows its term at once";
        EXPECT_EQ(terms->State(), dsBrowse);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
        // The link rows of the revision follow the row.
        auto& services = *viewer->GetDBServices();
        for (const char* table : {"gjenstand_gjterm", "klassifikasjon_gjterm"}) {
            EXPECT_EQ(services.SelectInteger(QStringLiteral("select count(*) from %1 where hid = :h and gjenstandstermid = :t")
                                                 .arg(QString::fromLatin1(table)),
                                             {{QStringLiteral("h"), viewer->RevisionHID()},
                                              {QStringLiteral("t"), expected.toLongLong()}},
                                             -1),
                      1)
                << table;
        }
    }
    EXPECT_NE(expected, first);
    viewer->Rollback();
}

// A tag wraps the comment's selection, or stands empty at the caret; the tags are read once,
// in their order, and a comment that may not be written takes none.
TEST_F(EtnografiskTest, TagsWrapTheCommentsSelection)
{
    const QString id = Object("EXISTS (SELECT 1 FROM nax_etno_gjenstand_o.hendelser h WHERE "
                              "h.hid = g.gjenstandsbeskrivelse_hid AND h.avsluttet = '0') AND g.gjenstandid < 900000");
    Connection(database().asSuperuser())
        .execute("UPDATE nax_etno_gjenstand_o.gjenstandsbeskrivelser b SET beskrivelse = 'rød maske' FROM "
                 "nax_etno_gjenstand_o.gjenstand g WHERE g.gjenstandsbeskrivelse_hid = b.hid AND g.gjenstandid = "
                 + id);
    const QStringList tags = Stored("SELECT string_agg(navn, '|' ORDER BY sorteringsnr) FROM "
                                    "nax_etno_gjenstand_o.kommentar_tag")
                                 .split('|');
    ASSERT_FALSE(tags.isEmpty());
    TTagPopupMenu& menu = TTagPopupMenu::Instance();
    const struct {
        const char* user;
        int from;
        int to;
        const char* text; // null: no tag is offered
    } cases[] = {
        {"kurator", 0, 3, "<%1>rød</%1> maske"},
        {"kurator", 4, 4, "rød <%1></%1>maske"},
        {"gjest", 0, 3, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        auto viewer = Viewer(QString::fromLatin1(c.user));
        viewer->show();
        viewer->ShowObject(id, nullptr);
        QCoreApplication::processEvents();
        QPlainTextEdit* memo = viewer->mmKommentar;
        ASSERT_EQ(memo->toPlainText(), QString::fromUtf8("rød maske"));
        QTextCursor cursor(memo->document());
        cursor.setPosition(c.from);
        cursor.setPosition(c.to, QTextCursor::KeepAnchor);
        memo->setTextCursor(cursor);
        Q_EMIT memo->customContextMenuRequested(QPoint());
        QStringList captions;
        for (QAction* item : menu.actions())
            captions << item->text();
        EXPECT_EQ(captions, tags);
        ASSERT_EQ(menu.actions().first()->isEnabled(), c.text != nullptr);
        if (c.text) {
            menu.actions().first()->trigger();
            EXPECT_EQ(memo->toPlainText(), QString::fromUtf8(c.text).arg(tags.first()));
            EXPECT_EQ(viewer->dset_gjstandbeskr->State(), dsEdit);
        }
        menu.hide();
        viewer->Rollback();
    }
}

// Attribute rows go through the revision: a new one is made in it, an emptied one removed, a
// value the revision holds already refused by the server's first sentence; each marks the
// user as classifier and keeps the warehouse text.
TEST_F(EtnografiskTest, AttributeRowsGoThroughTheRevision)
{
    const QString id = Revised("0");
    auto viewer = Viewer();
    viewer->ShowObject(id, nullptr);
    Tmagasinhaandtering& storage = *viewer->Storage();
    const qint64 revision = viewer->RevisionHID();
    ASSERT_EQ(storage.GetCurrentClassificationHID(), revision);
    auto oracle = std::dynamic_pointer_cast<INaxOracleDOADBServices>(viewer->GetDBServices());
    TOracleDataSet rows;
    rows.SetSession(oracle->GetSession());
    rows.SetSQL(QStringLiteral("select a.rowid, a.attributtid, a.attributtnavn, a.attributtverdi, a.hid from attributter a "
                               "where a.hid = :hid and a.attributtnavn = 'ocmkode' and a.attributtverdi like '99%'"));
    rows.DeclareVariable(QStringLiteral("HID"), otInteger);
    rows.DeclareVariable(QStringLiteral("ID"), otInteger);
    rows.SetVariable(QStringLiteral("HID"), revision);
    rows.SetVariable(QStringLiteral("ID"), id.toLongLong());
    rows.SetOnApplyRecord([&](TOracleDataSet* dataSet, QChar action, bool& applied, QString& rowId) {
        storage.ApplyAttributeRow(*dataSet, action, rowId, applied);
    });
    rows.Open();
    INaxDBServices& services = *viewer->GetDBServices();
    const auto stored = [&] {
        return services.SelectString(QStringLiteral("select string_agg(attributtverdi, '/' order by attributtverdi) from "
                                                    "attributter where hid = :h and attributtnavn = 'ocmkode' and "
                                                    "attributtverdi like '99%'"),
                                     {{QStringLiteral("h"), revision}}, QString());
    };
    const auto warehouse = [&] {
        return services.SelectString(QStringLiteral("select ocmkode from dwh_klassifikasjon_etno where objectid = :g"),
                                     {{QStringLiteral("g"), id.toLongLong()}}, QString());
    };
    const auto add = [&](const char* value) {
        rows.Append();
        rows.FieldByName(QStringLiteral("ATTRIBUTTNAVN"))->SetAsString(QStringLiteral("ocmkode"));
        rows.FieldByName(QStringLiteral("ATTRIBUTTVERDI"))->SetAsString(QString::fromLatin1(value));
        rows.Post();
    };
    add("991");
    EXPECT_EQ(stored(), "991");
    // The new row is read back by the row id it was given, so that a later edit writes it.
    ASSERT_FALSE(rows.RowId().isEmpty());
    EXPECT_EQ(services.SelectString(QStringLiteral("select attributtverdi from attributter where rowid = :r"),
                                    {{QStringLiteral("r"), rows.RowId()}}, {}),
              "991");
    EXPECT_THAT(warehouse().toStdString(), testing::HasSubstr("991"));
    EXPECT_GT(services.SelectInteger(QStringLiteral("select count(*) from hendelse_aktor_rolle ha, rolle r, person p "
                                                    "where ha.hid = :h and r.rolleid = ha.rolleid and r.rolle = "
                                                    "'ble klassifisert av' and p.aktorid = ha.aktorid and p.username = "
                                                    "'KURATOR'"),
                                     {{QStringLiteral("h"), revision}}, -1),
              0);
    try {
        add("991");
        ADD_FAILURE() << "a value the revision holds was taken twice";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Denne typen er allerede registrert."));
    }
    rows.Cancel();
    rows.Close();
    rows.Open();
    ASSERT_EQ(rows.RecordCount(), 1);
    rows.Edit();
    rows.FieldByName(QStringLiteral("ATTRIBUTTVERDI"))->SetAsString(QStringLiteral("992"));
    rows.Post();
    EXPECT_EQ(stored(), "992");
    EXPECT_THAT(warehouse().toStdString(), testing::Not(testing::HasSubstr("991")));
    rows.Edit();
    rows.FieldByName(QStringLiteral("ATTRIBUTTVERDI"))->SetAsString(QString());
    rows.Post();
    EXPECT_EQ(stored(), "");
    add("993");
    rows.Delete();
    EXPECT_EQ(stored(), "");
    EXPECT_THAT(warehouse().toStdString(), testing::Not(testing::HasSubstr("993")));
    viewer->Rollback();
}

// The revision's saved searches in the project directory read back as "MagasinRev" searches
// and find the objects of the box and the museum number they are named by.
TEST_F(EtnografiskTest, TheRevisionsSavedSearchesFindTheirObjects)
{
    auto viewer = Viewer();
    INaxDBServices& services = *viewer->GetDBServices();
    const struct {
        const char* name;
        const char* objects; // %1: the value the search is named by
    } cases[] = {
        {"Boks %", "SELECT count(*) FROM nax_etno_gjenstand_o.dwh_klassifikasjon_etno WHERE "
                   "nax_etno_gjenstand_o.magasin_del(mag_plassering, 'BOKS') = '%1'"},
        {"Museumsnummer %", "SELECT count(*) FROM nax_etno_gjenstand_o.dwh_klassifikasjon_etno WHERE museumsnr = '%1'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString list = QStringLiteral(" FROM nax_felles.lister__liste l JOIN nax_felles.lister__katalog k USING "
                                            "(katalog_id) WHERE k.namn = 'Magasinrevisjonen' AND l.tabell_id = %1 AND "
                                            "l.namn LIKE '%2'")
                                 .arg(kRevisionTable)
                                 .arg(QString::fromLatin1(c.name));
        const QString saved = Stored(QStringLiteral("SELECT sporring") + list);
        ASSERT_THAT(saved.toStdString(), testing::HasSubstr("MagasinRev"));
        QString value = Stored(QStringLiteral("SELECT l.namn") + list);
        if (value.startsWith(QStringLiteral("Museumsnummer ")))
            value.remove(0, 14);
        const qint64 expected = Stored(QString::fromLatin1(c.objects).arg(value)).toLongLong();
        EXPECT_GT(expected, 0) << value.toStdString();
        const QString sql = BuildSQLFromQueryXML(metaData, kRevisionTable, saved);
        EXPECT_EQ(services.SelectInteger(QStringLiteral("select count(*) from (") + sql + QStringLiteral(") q"), -1),
                  expected)
            << sql.toStdString();
    }
}

// Each of the six references is picked in its dialog, which shows the columns the user
// chooses by and no id, onto the shown row (a new row when the grid is empty), linked to the
// object and the event in the group's event; the row shows the link row of that event; a
// deleted row takes both links away.
TEST_F(EtnografiskTest, SixPicksLinkAndUnlinkTheirReferences)
{
    const QString id = Revised("0");
    auto viewer = Viewer();
    viewer->ShowObject(id, nullptr);
    for (QAction* action : {viewer->Ac_nyMagasinHendelse, viewer->acNyTilstand, viewer->acNyBehandling, viewer->acNyMateriale})
        action->trigger();
    const struct {
        QTableView* grid;
        TOracleDataSet* dataSet;
        const char* references;
        const char* text;
        const char* idColumn;
        const char* shown;
        const char* objectLinks;
        const char* eventLinks;
        const char* shownInDialog;
        QStringList captions; // of the dialog's columns
    } cases[] = {
        {viewer->grdGjenstand, viewer->OracleDataSet, "gjenstandstermer", "gjenstandsterm", "gjenstandstermid",
         "GJENSTANDSTERM", "gjenstand_gjterm", "klassifikasjon_gjterm", "true", {"Gjenstandsterm"}},
        {viewer->grdGjenstandstype, viewer->dset_gjtype, "gjenstandstyper", "gjtype", "gjtypeid", "GJTYPE",
         "gjenstand_gjenstandstype", "klassifikasjon_gjenstandstype", "true", {"Gjenstandstype"}},
        {viewer->grdOcm, viewer->dset_ocmkode, "ocm", "ocmkode", "ocmid", "OCMKODE", "gjenstand_ocm", "klassifikasjon_ocm",
         "true", {"ocm-kode", "ocm-tekst"}},
        {viewer->grdTilstandbeskr, viewer->dset_tilstandbeskr, "tilstandsbeskrivelser", "tilstandsbeskrivelse",
         "tilstandsbeskrid", "TILSTANDSBESKRIVELSE", "gjenstand_tilstand", "annen_beskrivelse_tilstand",
         "skjule is null", {"tilstandsbeskrivelse"}},
        {viewer->grdBehandling, viewer->dset_behandling, "behandlinger", "behandling", "behandlingid", "BEHANDLING",
         "gjenstand_behandling", "konservering_behandling", "true", {"Behandling"}},
        {viewer->grdMateriale, viewer->Dset_visMateriale, "materialer", "materiale", "matrid", "MATERIALE",
         "gjenstand_materiale", "annen_beskrivelse_materiale", "coalesce(skjule, 0) = 0",
         {"Materiale", "Materialtype", "Materialeelement"}},
    };
    INaxDBServices& services = *viewer->GetDBServices();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.references);
        TOracleDataSet& dataSet = *c.dataSet;
        const qint64 hid = dataSet.GetVariable(QStringLiteral("HID")).toLongLong();
        ASSERT_GT(hid, 0);
        const QString idColumn = QString::fromLatin1(c.idColumn);
        const auto links = [&](const char* table, const QVariant& reference) {
            return services.SelectInteger(QStringLiteral("select count(*) from %1 where hid = :h and %2 = :r%3")
                                              .arg(QString::fromLatin1(table), idColumn,
                                                   table == c.objectLinks ? QStringLiteral(" and gjenstandid = :g")
                                                                          : QString()),
                                          table == c.objectLinks
                                              ? TZyBindValues {{QStringLiteral("h"), hid},
                                                               {QStringLiteral("r"), reference.toLongLong()},
                                                               {QStringLiteral("g"), id.toLongLong()}}
                                              : TZyBindValues {{QStringLiteral("h"), hid},
                                                               {QStringLiteral("r"), reference.toLongLong()}},
                                          -1);
        };
        // A value the group does not hold, that the dialog's search finds.
        const QString text = services.SelectString(
            QStringLiteral("select min(%1) from %2 where %1 = lower(%1) and %5 and %3 not in "
                           "(select %3 from %4 where gjenstandid = :g and hid = :h)")
                .arg(QString::fromLatin1(c.text), QString::fromLatin1(c.references), idColumn,
                     QString::fromLatin1(c.objectLinks), QString::fromLatin1(c.shownInDialog)),
            {{QStringLiteral("g"), id.toLongLong()}, {QStringLiteral("h"), hid}}, QString());
        ASSERT_FALSE(text.isEmpty());
        const bool update = !dataSet.IsEmpty();
        const int rows = dataSet.RecordCount();
        const QVariant old = update ? dataSet.FieldByName(idColumn)->Value() : QVariant();
        auto* dialog = viewer->findChild<TNaxSearchDialog*>(QStringLiteral("sd_") + dataSet.objectName());
        ASSERT_TRUE(dialog);
        QVariant picked;
        QStringList captions;
        QTimer::singleShot(0, [&] {
            dialog->SearchEdit()->setText(text);
            dialog->Action()->trigger();
            captions = ShownCaptions(*dialog);
            if (dialog->DataSet()->RecordCount() > 0)
                picked = dialog->GetValue(idColumn);
            dialog->Window()->done(mrOk);
        });
        Q_EMIT c.grid->doubleClicked(c.grid->model()->index(0, 0));
        ASSERT_TRUE(picked.isValid());
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(dataSet.RecordCount(), update ? rows : 1);
        EXPECT_EQ(dataSet.FieldByName(idColumn)->AsString(), picked.toString());
        // The grid shows the pick at once, before anything is saved.
        auto* model = static_cast<TOracleDataSetModel*>(c.grid->model());
        EXPECT_EQ(model->data(model->index(model->RowOf(dataSet.CurrentRow()), model->ColumnOf(QString::fromLatin1(c.shown))))
                      .toString(),
                  services.SelectString(QStringLiteral("select %1 from %2 where %3 = :r")
                                            .arg(QString::fromLatin1(c.text), QString::fromLatin1(c.references), idColumn),
                                        {{QStringLiteral("r"), picked.toLongLong()}}, QString()));
        EXPECT_EQ(links(c.objectLinks, picked), 1);
        EXPECT_EQ(links(c.eventLinks, picked), 1);
        // The row is the new link row of this event, not the one the update took away.
        EXPECT_EQ(dataSet.RowId(),
                  services.SelectString(QStringLiteral("select rowid from %1 where gjenstandid = :g and hid = :h and %2 = :r")
                                            .arg(QString::fromLatin1(c.objectLinks), idColumn),
                                        {{QStringLiteral("g"), id.toLongLong()}, {QStringLiteral("h"), hid},
                                         {QStringLiteral("r"), picked.toLongLong()}},
                                        QString()));
        if (update) {
            EXPECT_EQ(links(c.objectLinks, old), 0);
            EXPECT_EQ(links(c.eventLinks, old), 0);
        }
        dataSet.Delete();
        EXPECT_EQ(links(c.objectLinks, picked), 0);
        EXPECT_EQ(links(c.eventLinks, picked), 0);
    }
    viewer->Rollback();
}

// An editing login that is no person yet becomes one at its first load, committed there and
// then only: later loads keep what is pending, and no second person is made.
TEST_F(EtnografiskTest, AnEditingLoginBecomesAPersonOnce)
{
    const QString login = QStringLiteral("nax_kast_%1").arg(QCoreApplication::applicationPid());
    const QString password = QString::number(QRandomGenerator::system()->generate64(), 16);
    Connection superuser(database().asSuperuser());
    ASSERT_EQ(superuser.execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(login, password)).error, QString());
    const auto dropped = qScopeGuard([&] { superuser.execute(QStringLiteral("DROP ROLE %1").arg(login)); });
    ASSERT_EQ(superuser.execute(QStringLiteral("DO $$ DECLARE r text; BEGIN FOR r IN SELECT g.rolname FROM pg_auth_members m "
                                     "JOIN pg_roles g ON g.oid = m.roleid JOIN pg_roles u ON u.oid = m.member "
                                     "WHERE u.rolname = 'kurator' LOOP EXECUTE format('GRANT %I TO %I', r, '%1'); "
                                     "END LOOP; END $$")
                                    .arg(login))
                  .error,
              QString());
    ASSERT_EQ(superuser
                  .execute(QStringLiteral("INSERT INTO nax_felles.lister__brukarar (usr, namn) VALUES (upper($1), 'Kari Kast')"),
                           {login})
                  .error,
              QString());
    // The login's password in a password file of its own beside the cluster's.
    QTemporaryDir folder;
    QFile passwords(folder.filePath(QStringLiteral("pgpass")));
    QFile cluster(QFile::decodeName(qgetenv("PGPASSFILE")));
    ASSERT_TRUE(cluster.open(QIODevice::ReadOnly));
    ASSERT_TRUE(passwords.open(QIODevice::WriteOnly));
    passwords.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    passwords.write(cluster.readAll().trimmed() + "\n*:*:*:" + login.toUtf8() + ":" + password.toUtf8() + "\n");
    passwords.close();
    const QByteArray previous = qgetenv("PGPASSFILE");
    qputenv("PGPASSFILE", QFile::encodeName(passwords.fileName()));
    const auto restored = qScopeGuard([&] { qputenv("PGPASSFILE", previous); });

    const QString persons = QStringLiteral("SELECT count(*) || ':' || coalesce(min(navn), '') FROM nax_felles.person WHERE "
                                           "username = upper('%1')")
                                .arg(login);
    const QString id = Revised("0");
    {
        auto viewer = Viewer(login);
        ASSERT_TRUE(viewer->HasEditRight());
        EXPECT_EQ(Stored(persons), "0:");
        viewer->ShowObject(id, nullptr);
        EXPECT_EQ(Stored(persons), "1:Kari Kast");
        const QString before = Stored("SELECT maal_hid FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = " + id);
        viewer->acNyMaal->trigger();
        viewer->LoadObject();
        EXPECT_TRUE(viewer->IsModified());
        EXPECT_EQ(Stored("SELECT maal_hid FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = " + id), before);
        viewer->Rollback();
    }
    auto again = Viewer(login);
    again->ShowObject(id, nullptr);
    EXPECT_EQ(Stored(persons), "1:Kari Kast");
    again.reset();
    superuser.execute(QStringLiteral("DELETE FROM nax_felles.person WHERE username = upper($1)"), {login});
}

// The page "Fotografier" shows the object's photographs; the viewer binds the frame without an
// upload handler, so "Nytt Foto" stays off, and the frame's "Sett Default Foto" is left for
// the viewer's "Lagre".
TEST_F(EtnografiskTest, ThePhotographsPageShowsTheObjectsPhotographs)
{
    const QString photographed = Object("g.mediagruppe_enhets_id IS NOT NULL");
    auto viewer = Viewer();
    viewer->ShowObject(photographed, nullptr);
    ASSERT_TRUE(viewer->fraMediaGruppe);
    EXPECT_EQ(viewer->pcSider->tabText(viewer->pcSider->indexOf(viewer->tsFotografier)), QStringLiteral("Fotografier"));
    EXPECT_EQ(QString::number(viewer->fraMediaGruppe->Master()->RecordCount()),
              Stored("SELECT count(*) FROM nax_felles.felles__mediagruppe_eobjekt WHERE tabell_id = 1 AND rad_id = " + photographed));
    EXPECT_FALSE(viewer->fraMediaGruppe->acNyttFoto->isEnabled());
    EXPECT_TRUE(viewer->fraMediaGruppe->acSettDefault->isEnabled());
    viewer->ShowObject(QStringLiteral("900001"), nullptr);
    EXPECT_EQ(viewer->fraMediaGruppe->Master()->RecordCount(), 0);
    EXPECT_FALSE(viewer->fraMediaGruppe->acSettDefault->isEnabled());
}

// Two users start a new revision, or a new measurement version, of one object. The second,
// after the first has saved, is refused, shown the first one's version and overwrites
// nothing; while the first has not saved, the second is refused at once instead of waiting,
// told who holds the object.
TEST_F(EtnografiskTest, ASecondUsersNewVersionOfTheSameObjectIsRefused)
{
    const QString id = Revised("0");
    ASSERT_FALSE(id.isEmpty());
    const struct {
        const char* group;
        void (TNAXEtnografisk::*make)();
        const char* column;
        qint64 (*shown)(TNAXEtnografisk&);
    } cases[] = {
        {"revisjon", &TNAXEtnografisk::NewRevision, "klassifikasjon_hid", [](TNAXEtnografisk& v) { return v.RevisionHID(); }},
        {"mål", &TNAXEtnografisk::NewMeasurementVersion, "maal_hid",
         [](TNAXEtnografisk& v) { return Value(v.dset_avsluttmaal, QStringLiteral("HID")).toLongLong(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        const QString pointer = QStringLiteral("SELECT %1 FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = %2")
                                    .arg(QLatin1String(c.column), id);
        auto first = Viewer();
        auto second = Viewer();
        first->ShowObject(id, nullptr);
        second->ShowObject(id, nullptr);
        ((*first).*c.make)();
        first->CommitChanges();
        const QString saved = Stored(pointer);
        ASSERT_EQ(QString::number(c.shown(*first)), saved);

        try {
            ((*second).*c.make)();
            FAIL() << "the second user's version overwrote the first's";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), OracleText(TOracleTextRole::RecordChangedBy).arg("KURATOR"));
        }
        EXPECT_EQ(Stored(pointer), saved);
        EXPECT_EQ(c.shown(*second), c.shown(*first)) << "the object is read again";
        EXPECT_FALSE(second->IsModified());

        // Now the second starts one and has not saved: the first is refused without waiting.
        ((*second).*c.make)();
        try {
            ((*first).*c.make)();
            ADD_FAILURE() << "two versions at once";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Objektet er låst av KURATOR")) << "the holder is named";
        }
        EXPECT_EQ(QString::number(c.shown(*first)), saved);
        second->Rollback();
        EXPECT_EQ(Stored(pointer), saved);
    }
}

// What any login can do with the keys of an object's row (its table's oid and its id, which
// are no secret) keeps nobody from a new revision, and names nobody as its holder: the
// guest's key held alone, and a thousand more, do not make "Ny magasinrevisjon" wait; with
// the key held shared, or the row's mark asked for, the guest is not named in the curator's
// refusal while another user's session holds the object, and that user is.
TEST_F(EtnografiskTest, NoOtherLoginHoldsBackANewRevisionOrIsNamedAsItsHolder)
{
    const QString id = Revised("0");
    ASSERT_FALSE(id.isEmpty());
    // The guest runs each of the routines on the keys of the objects from the id up to the
    // second value, and stays connected.
    const auto guestTakes = [&](Connection& guest, const QStringList& routines, int more) {
        for (const QString& routine : routines)
            guest.execute(QStringLiteral("SELECT count(%1) FROM nax_etno_gjenstand_o.gjenstand g "
                                         "WHERE g.gjenstandid BETWEEN %2 AND %2 + %3")
                              .arg(routine, id)
                              .arg(more));
        return guest.value(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    };
    {
        Connection guest(database().as(kGuest));
        const int backend = guestTakes(guest, {QStringLiteral("pg_advisory_lock(g.tableoid::integer, g.gjenstandid::integer)")}, 1000);
        auto viewer = Viewer();
        viewer->ShowObject(id, nullptr);
        const qint64 before = viewer->RevisionHID();
        {
            const LockWatch watch(database(), backend);
            viewer->NewRevision();
            EXPECT_FALSE(watch.Blocked()) << "the curator waited for the guest";
        }
        EXPECT_NE(viewer->RevisionHID(), before) << "a new revision";
        viewer->Rollback();
    }

    Connection guest(database().as(kGuest));
    guestTakes(guest, {QStringLiteral("pg_advisory_lock_shared(g.tableoid::integer, g.gjenstandid::integer)"),
                       QStringLiteral("nax_felles.nax_hold_row(g.tableoid, g.gjenstandid)")},
               0);
    auto holder = Viewer(kAdministrator);
    holder->ShowObject(id, nullptr);
    holder->NewRevision();
    auto viewer = Viewer();
    viewer->ShowObject(id, nullptr);
    try {
        viewer->NewRevision();
        ADD_FAILURE() << "two revisions at once";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Objektet er låst av NAXADMIN"));
    }
    holder->Rollback();
}

// Every search window of the revision view runs the rows' operations with its own viewer:
// closing revisions shows them closed in the window they ran in, not in another showing the
// same object; with the other window closed, the first one's operations still reach its
// viewer.
TEST_F(EtnografiskTest, OperationsRunWithTheViewerOfTheirWindow)
{
    const QStringList ids = OpenRevisions(10, 2);
    ASSERT_EQ(ids.size(), 2);
    RevisionWindows windows;
    QPointer<TfrmObjektRedigering> first = windows.Open({});
    QPointer<TfrmObjektRedigering> second = windows.Open({});
    const auto viewer = &RevisionWindows::Viewer;
    ASSERT_TRUE(viewer(*first) && viewer(*second));
    const auto operation = windows.Operation(QStringLiteral("etno_o_avsluttMagasinrevisjon"));
    ASSERT_TRUE(operation);
    // The window finds the object and shows it; the user runs the operation on its marked row.
    const auto show = [&](TfrmObjektRedigering& window, const QString& id) {
        window.SearchForIDs({id}, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.IsSearching(); }, kHungAfterMs));
        viewer(window)->ShowObject(id, nullptr);
        ASSERT_FALSE(viewer(window)->chbAvsluttet->isChecked());
    };
    Messages messages(mrYes);
    const auto closeRevisions = [&](TfrmObjektRedigering& window, const QString&) {
        window.grid1->View()->selectAll();
        QAction item(operation->GetTitle());
        item.setData(operation->GetNumber());
        window.HandleOperationOnRowsPopupMenuClick(item);
    };

    show(*first, ids[0]);
    show(*second, ids[0]);
    closeRevisions(*first, ids[0]);
    EXPECT_EQ(Stored("SELECT h.avsluttet FROM nax_etno_gjenstand_o.hendelser h WHERE h.hid = "
                     "gyldigrevitapakke.sisteklassifikasjonhid(" + ids[0] + ")"),
              "1");
    EXPECT_TRUE(viewer(*first)->chbAvsluttet->isChecked()) << "the window the operation ran in shows it";
    EXPECT_FALSE(viewer(*second)->chbAvsluttet->isChecked()) << "the other window is not read again";

    second->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, kHungAfterMs));
    show(*first, ids[1]);
    closeRevisions(*first, ids[1]);
    EXPECT_TRUE(viewer(*first)->chbAvsluttet->isChecked());
}

// Closing revisions asks once: on the marked rows with the number of objects; on every row of
// the result with the operation and the number of rows before the words every such question
// has, and the operation asks no more.
TEST_F(EtnografiskTest, ClosingRevisionsAsksOnceNamingTheOperationAndTheCount)
{
    const QStringList ids = OpenRevisions(20, 3);
    ASSERT_EQ(ids.size(), 3);
    RevisionWindows windows;
    QPointer<TfrmObjektRedigering> window = windows.Open(ids);
    const int rows = window->ResultDataSet()->RecordCount();
    ASSERT_GE(rows, 3);
    const QString closed = "SELECT count(*) FROM nax_etno_gjenstand_o.gjenstand g JOIN nax_etno_gjenstand_o.hendelser h "
                           "ON h.hid = gyldigrevitapakke.sisteklassifikasjonhid(g.gjenstandid) WHERE h.avsluttet = '1' "
                           "AND g.gjenstandid IN (" + ids.join(',') + ")";
    const struct {
        const char* item;
        QStringList marked;
        QString question;
        const char* closed;
    } cases[] = {
        {"Avslutt magasinrevisjon  (Markerte rader)", {ids[0]},
         "Er du sikker på at du ønsker å utføre operasjonen «Avslutt magasinrevisjon» på 1 gjenstand?", "1"},
        {"Avslutt magasinrevisjon  (Alle rader)", {},
         "Operasjon: Avslutt magasinrevisjon\nAntall rader: " + QString::number(rows)
             + "\n\nUtføre operasjonen på alle radene i resultatsettet? (Det kan ta *LANG* tid, om det er mange rader)",
         "3"},
    };
    Messages messages(mrYes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        messages.texts.clear();
        MarkRows(*window, c.marked);
        window->HandleOperationOnRowsPopupMenuClick(RevisionWindows::MenuItem(*window, QString::fromUtf8(c.item)));
        EXPECT_EQ(messages.texts, QStringList{c.question});
        EXPECT_EQ(Stored(closed), c.closed);
    }
}

// New museum numbers show in the search's rows as soon as the form is saved; the marked rows,
// the current row and the scroll position stay.
TEST_F(EtnografiskTest, NewMuseumNumbersShowInTheSearchRowsAtOnce)
{
    // Away from the last objects, whose numbers other tests change.
    const QStringList ids = Stored("SELECT string_agg(gjenstandid::text, ',' ORDER BY gjenstandid) FROM (SELECT gjenstandid "
                                   "FROM nax_etno_gjenstand_o.gjenstand WHERE museumsnr_hid IS NOT NULL AND gjenstandid < "
                                   "900000 ORDER BY gjenstandid DESC OFFSET 100 LIMIT 60) x")
                                .split(',');
    ASSERT_EQ(ids.size(), 60);
    RevisionWindows windows;
    QPointer<TfrmObjektRedigering> window = windows.Open(ids);
    window->resize(900, 500);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    TOracleDataSet* result = window->ResultDataSet();
    const TOracleField* number = result->FindField(QStringLiteral("MUSEUMSNR"));
    ASSERT_TRUE(number) << "the revision search shows the museum number";
    QScrollBar* scroll = window->grid1->View()->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    ASSERT_GT(scroll->value(), 0) << "the result is longer than the grid";
    const QStringList renumbered{ids[57], ids[58]};
    MarkRows(*window, renumbered);
    const int current = result->CurrentRow();
    const QModelIndexList marked = window->grid1->View()->selectionModel()->selectedRows();
    const int scrolled = scroll->value();
    const auto numberOf = [&](const QString& id) {
        for (int row = 0; row < result->RowCount(); ++row)
            if (result->RowText(row, *window->GetKeyField()) == id)
                return result->RowText(row, *number);
        return QString();
    };
    const QString untouched = numberOf(ids[56]);

    QTimer::singleShot(0, window.data(), [&] {
        auto* form = Modal<TFrm_redigerMnr>();
        if (!form)
            return;
        for (form->dset_objekt->First(); !form->dset_objekt->Eof(); form->dset_objekt->Next()) {
            form->Dset_Mnr->Edit();
            form->Dset_Mnr->FieldByName(QStringLiteral("nummer"))->SetAsString(
                QStringLiteral("RAD-") + form->dset_objekt->FieldByName(QStringLiteral("gjenstandid"))->AsString());
            form->Dset_Mnr->FieldByName(QStringLiteral("unr"))->SetAsString(QString());
            form->Dset_Mnr->Post();
        }
        form->Lagre();
    });
    window->HandleOperationOnRowsPopupMenuClick(RevisionWindows::MenuItem(*window, QStringLiteral("Rediger museumsnummer")));
    for (const QString& id : renumbered) {
        ASSERT_EQ(Stored("SELECT museumsnr FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = " + id), "RAD-" + id);
        EXPECT_EQ(numberOf(id), "RAD-" + id);
    }
    EXPECT_EQ(numberOf(ids[56]), untouched);
    EXPECT_EQ(window->grid1->View()->selectionModel()->selectedRows(), marked);
    EXPECT_EQ(result->CurrentRow(), current);
    EXPECT_EQ(scroll->value(), scrolled);
}

// The object display finds the terms of a classification by the event they were given in:
// after "Ny magasinrevisjon" it finds the terms the revision took over from the last one, and
// after a pick the picked term, whether it replaced a term or was the revision's first.
TEST_F(EtnografiskTest, TheObjectDisplayFindsTheTermsOfANewRevisionAndOfAPickInIt)
{
    for (const QString& id : {Revised("0"), Unrevised()}) {
        SCOPED_TRACE(id.toStdString());
        ASSERT_FALSE(id.isEmpty());
        auto viewer = Viewer();
        viewer->ShowObject(id, nullptr);
        const bool revised = viewer->RevisionHID() > 0;
        viewer->Ac_nyMagasinHendelse->trigger();
        INaxDBServices& services = *viewer->GetDBServices();
        // Each shown classification of the object with the terms given in it, as the display
        // looks them up; and the revision's terms as its grid shows them.
        const auto displayed = [&] {
            return services.SelectString(
                QStringLiteral("select string_agg(k.hid || ':' || t.gjenstandsterm, ',' order by k.hid, t.gjenstandsterm) "
                               "from gjenstandens_klassifikasjon k join gjenstand_gjterm gg on gg.gjenstandid = "
                               "k.gjenstandid and gg.klasshid = k.hid join gjenstandstermer t on t.gjenstandstermid = "
                               "gg.gjenstandstermid where k.skjule is null and k.gjenstandid = :g"),
                {{QStringLiteral("g"), id.toLongLong()}}, QString());
        };
        const auto revision = [&] {
            QStringList terms = Column(viewer->OracleDataSet, QStringLiteral("GJENSTANDSTERM"));
            terms.sort();
            for (QString& term : terms)
                term.prepend(QString::number(viewer->RevisionHID()) + QLatin1Char(':'));
            return terms.join(QLatin1Char(','));
        };
        EXPECT_EQ(revision().isEmpty(), !revised);
        EXPECT_EQ(displayed(), revision());

        QTimer::singleShot(0, [&] {
            auto* dialog = viewer->findChild<TNaxSearchDialog*>(QStringLiteral("sd_OracleDataSet"));
            dialog->SearchEdit()->setText(QStringLiteral("skaftkniv"));
            dialog->Action()->trigger();
            dialog->Window()->done(mrOk);
        });
        Q_EMIT viewer->grdGjenstand->doubleClicked(viewer->grdGjenstand->model()->index(0, 0));
        EXPECT_THAT(revision().toStdString(), testing::HasSubstr(":skaftkniv"));
        EXPECT_EQ(displayed(), revision());
        viewer->Rollback();
    }
}
