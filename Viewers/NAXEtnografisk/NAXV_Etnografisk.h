#pragma once

#include "NAXE_DataMaxPrinter.h"
#include "NAX_CommonBasicObjectViewer.h"

#include <QList>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class INaxDBServices;
class INaxOperationArguments;
class INaxOperationHandler;
class INaxPhotoUploading_ExternalObjectViewer;
class INaxTreeview;
class INaxTreeNode;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTableView;
class QToolBar;
class TGjenstandPackage;
class TGjenstand_Package_Auto;
class TGyldigrevitapakke;
class TLaghendelser;
class TNaxEtnoHendelser_DBKobling;
class TNaxEtnoHendelsesKontrollere;
class TNaxMinneTabell;
class TNaxMuseumBarcode;
class TNaxSearchDialog;
class TOracleDataSet;
class TOracleNavigator;
class TfraMetaTreeview;
class TfraMediaGruppeEnhet_Enkel;
class TfraMiniBilde;
class Tmagasinhaandtering;

// The storage staff's revision screen for one ethnographic object. The object's current
// classification event is its revision: while it is open, its terms, types and OCM codes
// may be corrected; the measurement, condition, treatment and material groups have events
// of their own, each versioned apart. Places and people groups recorded for the object are
// marked wrong or to be printed, the object (or the box it lies in) is placed in the
// storage tree. Every change is a post or a server call in the search window's transaction;
// "Lagre" commits it, "Forkast" rolls it back.
class TNAXEtnografisk : public TNaxCommonBasicObjectViewer {
    Q_OBJECT
public:
    TNAXEtnografisk(QObject* owner, TNAX_MetaController* metaController, int tableId);
    ~TNAXEtnografisk() override;

    QString CreateNewObject() override;
    // The photographs page edits in this viewer's transaction: what is typed there is asked
    // about, saved and dropped with the rest.
    void SaveChangesQuery() override;
    void CommitChanges() override;
    void RollbackChanges() override;
    void LoadObject() override;
    void OnViewerBecomesInvisible(bool& allow) override;
    // The object as the user knows it, its museum number; the photographs page names it too.
    QString ObjectNameForUser() const override;

    // The revision container: the storage revision under way, read once per process.
    static qint64 RevisionContainerHID(INaxDBServices& services);

    bool HasEditRight() const { return m_editRight; }
    qint64 RevisionHID() const { return m_revisionHID; }
    Tmagasinhaandtering* Storage() const { return m_storage.get(); }
    TGyldigrevitapakke* RevisionPackage() const { return m_gyldigrevitapakke; }
    std::shared_ptr<INaxTreeview> StorageTree() const { return m_tree; }
    // The shown object's id as a number; 0 when none is shown.
    qint64 ObjectId() const;

    // The groups of the page that have versions of their own.
    enum class TGruppe { Klassifisering, Maal, Tilstand, Behandling, Materialer };

    // The search rows' operations, each run by the viewer of the window it runs in with a
    // handler of its own, made at the first run (it works on a session of its own).
    enum class TOperasjon { SlaaSammen, RedigerMnr, AvsluttRevisjon };
    INaxOperationHandler& Operation(TOperasjon which);
    // Runs the operation with this viewer's handler and shows what it changed here; refused
    // to a login without the editing right.
    void RunOperation(TOperasjon which, INaxOperationArguments& arguments);

    // "Ny magasinrevisjon": a new revision event that starts from the last one.
    void NewRevision();
    // The new-version buttons of the groups.
    void NewMeasurementVersion();
    void NewConditionVersion();
    void NewTreatmentVersion();
    void NewMaterialVersion();

    // The photo frames' view of this viewer: they read the shown object, refresh it after
    // linking photographs and save it.
    INaxPhotoUploading_ExternalObjectViewer* PhotoHost() const { return m_photoHost.get(); }
    // A photograph taken in for the shown object: shown at once, or, while the user types or
    // has a record in edit, as soon as the user leaves it.
    void ShowPhotographTakenIn();
    // "Vis etnokort": the scanned catalogue cards of the shown museum number.
    void ShowCatalogueCards();
    // "Se i tilveksten": the accession catalogue's web page of the shown museum number.
    void ShowAccessionPage();
    // "Vis i treeview": the object tree of the shown object.
    void ShowObjectTree();

    // The storage page's commands.
    // Reads the storage tree anew; given a place (one just acted on), shows it marked and open.
    void RefreshTree(qint64 shownPlace = 0);
    void ConnectToStorage();
    void ShowPlacement();
    void FullExpand();
    void FullCollapse();
    void Rollback();

    // Labels and boxes: the shown object's label, the label of the box or container selected
    // in the storage tree, and new boxes, which the tree then shows in their building.
    void PrintObjectLabel();
    void PrintPlaceLabel();
    void CreateBoxes();

    // The datasets, named as in the form.
    TOracleDataSet* OracleDataSet;
    TOracleDataSet* dset_gjtype;
    TOracleDataSet* dset_ocmkode;
    TOracleDataSet* Dset_lengde;
    TOracleDataSet* dset_tilstandskode;
    TOracleDataSet* dset_tilstandbeskr;
    TOracleDataSet* dset_behandling;
    TOracleDataSet* Dset_visMateriale;
    TOracleDataSet* dset_avsluttmaal;
    TOracleDataSet* dset_avsluttilstand;
    TOracleDataSet* dset_avsluttkons;
    TOracleDataSet* dset_avsluttmatr;
    TOracleDataSet* Dset_avsluttet;
    TOracleDataSet* Dset_magasinhendelse;
    TOracleDataSet* dset_hendKommentar;
    TOracleDataSet* dset_oid;
    TOracleDataSet* dset_gjstandbeskr;
    TOracleDataSet* dset_aktorer;
    TOracleDataSet* Dset_mnr;
    TOracleDataSet* Dset_allegjenstander;
    TOracleDataSet* Dset_bruksted;
    TOracleDataSet* Dset_folkegruppebruk;

    // The place and people-group tables between the last two datasets and their grids.
    TNaxMinneTabell* Stedtabell;
    TNaxMinneTabell* Folkegruppetabell;

    // Actions.
    QAction* ActionPrevious;
    QAction* ActionNext;
    QAction* ActionNew;
    QAction* ActionCommit;
    QAction* ActionRollback;
    QAction* ActionDelete;
    QAction* Ac_nyMagasinHendelse;
    QAction* ac_RefreshObjekt;
    QAction* acNyGjbeskr;
    QAction* acNyMaal;
    QAction* acNyTilstand;
    QAction* acNyBehandling;
    QAction* acNyMateriale;
    QAction* ac_knyttTilMagasin;
    QAction* ac_refreshTreet;
    QAction* ac_FullExpand;
    QAction* ac_FullCollapse;
    QAction* ac_visPlassering;
    QAction* ac_LagreMagendringer;
    QAction* ac_gjstandStrekkode;
    QAction* ac_LagStedStrekkode;
    QAction* ac_OpprettBokser;
    QAction* acVisEtnokort;
    QAction* Ac_tilveksten;

    // Controls the tests and the layout name.
    QScrollArea* sbInnhold;
    QWidget* pnlInnhold;
    QTabWidget* pcSider;
    QLineEdit* edGjenstandid;
    QLineEdit* edRevisjonsID;
    QTableView* dxdbg_gjtermer;
    QTableView* dxdbg_mnr;
    QTableView* grdGjenstand;
    QTableView* grdGjenstandstype;
    QTableView* grdOcm;
    QTableView* grdSteder;
    QTableView* grdFolkegrupper;
    QTableView* grdMateriale;
    QTableView* grdTilstandbeskr;
    QTableView* grdBehandling;
    QTableView* grdRevidertAv;
    TOracleNavigator* navGjenstand;
    TOracleNavigator* navGjenstandstype;
    TOracleNavigator* navOcm;
    TOracleNavigator* navMateriale;
    TOracleNavigator* navTilstandbeskr;
    TOracleNavigator* navBehandling;
    QComboBox* cbTilstandskode;
    QLabel* lblTilstand;
    QPlainTextEdit* mmKommentar;
    QCheckBox* chbAvsluttet;
    QCheckBox* Chb_avsluttgjbeskr;
    QPushButton* btnVisITreeview;
    TfraMetaTreeview* fraMagasin;
    TfraMiniBilde* fraMiniBilde;
    QWidget* tsFotografier;
    // The photographs page; made when the viewer gets its session.
    TfraMediaGruppeEnhet_Enkel* fraMediaGruppe = nullptr;

protected:
    void InitViewer() override;
    QObject* PendingChangesRoot() override { return m_datasett; }
    void BeforeCommit() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowWaitingPhotograph();

    // A reference dataset of the page: its link tables and column as the revision package
    // names them, its pick dialog, and its group's closing dataset (none for the revision).
    using TAddRoutine = void (TGyldigrevitapakke::*)(const QVariant&, const QVariant&, const QVariant&,
                                                     const QVariant&, const QVariant&);
    struct TReferanse {
        TOracleDataSet* dataSet = nullptr;
        TAddRoutine addRoutine = nullptr;
        QString objectTable;
        QString eventTable;
        QString idColumn;
        TOracleDataSet* closing = nullptr;
        QString missing;
        QString closed;
        TNaxSearchDialog* dialog = nullptr;
    };

    void LagReferanser();
    bool ReferenceGroupOpen(const TReferanse& reference);
    bool MayPick(const TReferanse& reference);
    void PickReference(TReferanse& reference);
    void PickTyped(TReferanse& reference, const QString& text);
    void WritePick(TReferanse& reference);
    void ApplyReference(const TReferanse& reference, QChar action, bool& applied, QString& newRowId);

    TOracleDataSet* NyttDatasett(const QString& name, const QStringList& sql);
    void LagDatasett();
    void LagSkjerm();
    QWidget* LagKlassifisering();
    QWidget* LagMagasin();
    QAction* NyAction(const QString& name, const QString& caption, const QString& hint, std::function<void()> run);

    void BindDatasets();
    void Reopen(TOracleDataSet* dataSet, std::initializer_list<std::pair<const char*, QVariant>> variables);
    // A group is read-only when asked so or when the user may not edit.
    void SetGroupReadOnly(TGruppe gruppe, bool readOnly);
    void FillTable(TOracleDataSet* view, TNaxMinneTabell* table);
    bool ToggleMark(TNaxMinneTabell* table, int row, const QString& field, const QString& value, bool place);
    void UpdateActions();
    void RememberDesignSize();
    void PanelResized();
    QString MuseumNumber() const;
    // The group's closing dataset's hid, and whether a new version may be made at all.
    qint64 OldGroupHID(TOracleDataSet* closing) const;
    void CheckAndHide(qint64 oldHID, bool hide);
    // The newest event of the group's type linked to the object row "g", hidden or not: a
    // version another user makes is always a newer one.
    static QString NewestEvent(TGruppe gruppe);
    // Each group's newest event, as the object is read.
    void ReadNewestEvents(INaxDBServices& services, qint64 id);
    // Before a new version of the group: no other user may hold the object or have made a
    // version of the group since it was read (own versions since are counted as read).
    // Refused, the object is read again unless the user has open changes of their own.
    void RequireUnchanged(TGruppe gruppe);
    void ReadAgainAfterAnotherUser();
    void PrintLabel(const QVariant& id);
    void SaveToList(const QStringList& ids);

    QObject* m_datasett;
    bool m_editRight = false;
    qint64 m_revisionHID = -1;
    int m_designHeight = 0;
    int m_designWidth = 0;
    std::unique_ptr<Tmagasinhaandtering> m_storage;
    std::shared_ptr<INaxTreeview> m_tree;
    TNaxDataMaxPrinter m_printer;
    std::shared_ptr<INaxPhotoUploading_ExternalObjectViewer> m_photoHost;
    bool m_photographWaiting = false;
    TGyldigrevitapakke* m_gyldigrevitapakke = nullptr;
    TLaghendelser* m_laghendelser = nullptr;
    TNaxMuseumBarcode* m_barcode = nullptr;
    TGjenstandPackage* m_gjenstandPackage = nullptr;
    TGjenstand_Package_Auto* m_gjenstandPackageAuto = nullptr;
    std::unique_ptr<TNaxEtnoHendelser_DBKobling> m_kobling;
    std::unique_ptr<TNaxEtnoHendelsesKontrollere> m_kontrollere;
    std::vector<std::unique_ptr<TReferanse>> m_referanser;
    std::array<std::shared_ptr<INaxOperationHandler>, 3> m_operasjoner;
    std::map<TGruppe, qint64> m_newestEvents;
    // A pick writes its row: the insert it makes is not another pick.
    bool m_picking = false;
};
