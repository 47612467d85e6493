#pragma once

#include "NAXE_DataMaxPrinter.h"
#include "NAX_CommonBasicObjectViewer.h"

#include <QString>
#include <memory>

class IDatasethandling;
class IHendInfo;
class INaxTreeNode;
class INaxTreeview;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolBar;
class QToolButton;
class QWidget;
class TGjenstandPackage;
class TGjenstand_Package_Auto;
class TGyldigrevitapakke;
class THendInfo;
class TLaghendelser;
class TNaxEtnoDatabaseActions;
class TNaxEtnoHendelser_DBKobling;
class TNaxEtnoHendelsesKontrollere;
class TOracleDataSet;
class TOracleFieldLink;
class TOracleNavigator;
class TfraMetaTreeview;

// The viewer of one accession (a row of "innkomster"): a reception, a deposit or a loan to
// the museum. The upper part shows the accession: who delivered and received it, when, its
// note, case number, deposit or loan number with the depositing organisation, documents and
// whether it is closed. The page "Gjenstand" shows one of its objects at a time, picked in the
// accession's object tree, with its accession number, date, storage manager, description,
// measures, condition, treatment, further fate, museum number, collection manager and
// documents; beside it the storage tree, where the object is placed, boxes are made and
// labels printed. Every edit goes through the save layer in the host window's transaction:
// only "Lagre" (or the object's save button) commits. Without the editing role, and on a
// closed accession, nothing can be changed.
class TEtnoMottaksviewer : public TNaxCommonBasicObjectViewer {
    Q_OBJECT
public:
    TEtnoMottaksviewer(QObject* owner, TNAX_MetaController* metaController, int tableId);
    ~TEtnoMottaksviewer() override;

    // The host's new object: an accession made by the server, shown read-only below.
    QString CreateNewObject() override;
    void LoadObject() override;
    // Saves, then lists a newly saved object of the accession in its tree.
    void CommitChanges() override;
    void OnViewerBecomesInvisible(bool& allow) override;

    void LoadGjenstand(qint64 gjenstandId);
    void UpdateEditState();
    void SetMottakReadOnly(bool readOnly);
    void SetGjenstandReadOnly(bool readOnly);
    void EnableGjenstandButtons(bool enable);
    void SetDepLaanEditable(bool editable);
    void setMnrfieldWhite(bool white);
    bool MnrApen() const { return m_mnrApen; }

    // The workflows of the accession: a new accession of the "Ny" menu's tag (1 reception,
    // 2 deposit, 3 loan), a new object in it, saving or undoing the shown object.
    void NyInnkomst(int tag);
    void NyGjenstand();
    void LagreGjenstand();
    void AngreGjenstand();
    // Ticking "Avslutt mottak:": both parts read-only at once; the save closes the accession.
    void AvsluttMottak();

    // The storage page.
    void PlasserGjenstand();
    void VisPlassering();
    void InitMagasinTree();
    void FullEkspandering();
    void OpprettBokser();
    void SkrivStedStrekkode();
    void SkrivGjenstandStrekkode();

    // The object picked in the accession tree.
    void TreeClick();
    // Asks, then deletes the accession row in the open transaction.
    void SlettInnkomst();
    bool SlettEnabled() const;

    // The look-ups of the page: the control's button looks for everything ("%"), typing for
    // the typed text.
    void MottakerLookup(const QString& text);
    void OrgLookup(const QString& text);
    void MagasinforvalterLookup(const QString& text);
    void TilstandsbeskrLookup(const QString& text);
    void TilstandsaktorLookup(const QString& text);
    void BehandlingLookup(const QString& text);
    void KonservatorLookup(const QString& text);
    void SamlingsansLookup(const QString& text);

    bool HasEditRight() const { return m_editRight; }
    bool MottakEditable() const { return m_mottakEditable; }
    bool GjenstandEditable() const { return m_gjenstandEditable; }
    // Whether InitViewer got through: a user missing in "person" gets a disabled viewer.
    bool SetUp() const { return m_setUp; }
    const QString& PersonNavn() const { return m_personNavn; }
    qint64 PersonAktorId() const { return m_personAktorId; }
    QString Innkomsttype() const;
    THendInfo& HendInfo() const { return *m_hendInfo; }
    TLaghendelser* Laghendelser() const { return m_laghendelser; }
    TNaxEtnoDatabaseActions* Actions() const { return m_actions; }
    TNaxEtnoHendelsesKontrollere* Kontrollere() const { return m_kontrollere.get(); }
    const std::shared_ptr<INaxTreeview>& Treeview() const { return m_treeview; }
    const std::shared_ptr<INaxTreeNode>& RootNode() const { return m_rootNode; }
    const std::shared_ptr<INaxTreeview>& MagasinTreeview() const { return m_magasinTreeview; }
    // The dataset "Saksnr:" and "Nr:" show now (none for "Nr:" of a reception).
    TOracleDataSet* SaksnrDataset() const;
    TOracleDataSet* NrDataset() const;

    // The datasets, named as in the form.
    TOracleDataSet* OracleDataSet;
    TOracleDataSet* dset_time;
    TOracleDataSet* dset_person;
    TOracleDataSet* dset_hasnote;
    TOracleDataSet* dset_mottaker;
    TOracleDataSet* dset_avsluttmottak;
    TOracleDataSet* dset_org;
    TOracleDataSet* dset_depp;
    TOracleDataSet* dset_laant;
    TOracleDataSet* dset_dokument;
    TOracleDataSet* dset_gjenstand;
    TOracleDataSet* dset_aksesjon;
    TOracleDataSet* dset_tilvekstdato;
    TOracleDataSet* dset_magasinforvalter;
    TOracleDataSet* dset_maal;
    TOracleDataSet* dset_gjbeskr;
    TOracleDataSet* dset_tilstandskodeKomm;
    TOracleDataSet* dset_tilstandsbeskr;
    TOracleDataSet* dset_tilstandaktor;
    TOracleDataSet* dset_konserveringshendelse;
    TOracleDataSet* dset_behandling;
    TOracleDataSet* dset_konservatoraktor;
    TOracleDataSet* dset_samlingsansVurdering;
    TOracleDataSet* dset_dokumentasjonGjstand;

    // The accession's controls.
    QMenu* mnuNy;
    QWidget* pnlTreeview;
    QWidget* pnlMagasinTreeview;
    TfraMetaTreeview* fraTreeview;
    TfraMetaTreeview* fraMagasin;
    QLineEdit* dbe_hid;
    QLineEdit* DBEdit1;
    QLineEdit* edSaksnr;
    QPlainTextEdit* memoInnkomst;
    QTableView* grdInnlevertAv;
    QTableView* grdMottaker;
    QLineEdit* edInnleveringsdato;
    QCheckBox* cbAvsluttMottak;
    QLineEdit* edNr;
    QLineEdit* edOrganisasjon;
    QTableView* grdDokument;
    TOracleNavigator* navInnlevertAv;
    TOracleNavigator* navMottaker;
    TOracleNavigator* navTid;
    TOracleNavigator* navDokument;

    // The object page's controls.
    QTabWidget* pcGjenstand;
    QAction* ActionNyGjenstand;
    QToolButton* tb_lagregjenstand;
    QToolButton* tb_angregjenstand;
    QToolButton* tbUtenAksjon;
    QLineEdit* edGjenstandid;
    QLineEdit* edMottaksnr;
    QLineEdit* edMottaksdato;
    QLineEdit* edMagasinforvalter;
    QPlainTextEdit* memoGjbeskr;
    QCheckBox* Chb_avsluttgjbeskr;
    QAction* acNyGjbeskr;
    QTableView* grdMaal;
    QCheckBox* chkAvsluttMaalHendelse;
    QAction* acNyttMaal;
    QComboBox* cbTilstandskode;
    QLabel* lblTilstand;
    QPlainTextEdit* memoTilstandskommentar;
    QTableView* grdTilstandsbeskr;
    TOracleNavigator* navTilstandsbeskr;
    QLineEdit* edBeskrevetAv;
    QCheckBox* ChBoxTilstand;
    QAction* acNyTilstand;
    QTableView* grdBehandling;
    TOracleNavigator* navBehandling;
    QLineEdit* edBehandletAv;
    QCheckBox* chboxKonservering;
    QAction* acNyKonservering;
    QComboBox* cbVidereSkjebne;
    QLineEdit* edMuseumsnr;
    QLineEdit* edUnr;
    QLineEdit* edSamlingsansvarlig;
    QTableView* grdDokumentGjstand;
    TOracleNavigator* navDokumentGjstand;
    QPushButton* btnVisPlassering;
    QPushButton* btnRefresh;
    QPushButton* btnFullEkspandering;
    QPushButton* btnOpprettBokser;
    QPushButton* btnSkrivStrekkodeSted;
    QPushButton* btnPlasser;
    QPushButton* btnSkrivStrekkodeGjenstand;

    // The save handlers, in the order they are made.
    std::shared_ptr<IDatasethandling> m_mottaker;
    std::shared_ptr<IDatasethandling> m_mottak;
    std::shared_ptr<IDatasethandling> m_leverte;
    std::shared_ptr<IDatasethandling> m_levertdato;
    std::shared_ptr<IDatasethandling> m_aksesjonsnr;
    std::shared_ptr<IDatasethandling> m_tilvekstdato;
    std::shared_ptr<IDatasethandling> m_magasinforvalter;
    std::shared_ptr<IDatasethandling> m_tilstandsbeskr;
    std::shared_ptr<IDatasethandling> m_konservering;
    std::shared_ptr<IDatasethandling> m_konservator;
    std::shared_ptr<IDatasethandling> m_samlingsans;
    std::shared_ptr<IDatasethandling> m_mnr;
    std::shared_ptr<IDatasethandling> m_totalvurdering;
    std::shared_ptr<IDatasethandling> m_deponering;
    std::shared_ptr<IDatasethandling> m_laan;
    std::shared_ptr<IDatasethandling> m_depfraOrg;
    std::shared_ptr<IDatasethandling> m_depfraPerson;
    std::shared_ptr<IDatasethandling> m_tilstandsaktor;
    std::shared_ptr<IDatasethandling> m_dokumentHendelse;
    std::shared_ptr<IDatasethandling> m_dokumentGjstand;

protected:
    void InitViewer() override;
    QObject* PendingChangesRoot() override { return m_datasett; }
    QString ObjectNameForUser() const override;
    // The accession's time and actors copied to the shown object, in the save's one commit.
    void BeforeCommit() override;

private:
    TOracleDataSet* NyttDatasett(const QString& name, const QString& sql, const QString& variable,
                                 TOracleDataSet* master = nullptr, const QString& masterField = {});
    void LagDatasett();
    void SetActorSql();
    void LagSkjerm();
    QWidget* LagInnkomstpanel();
    QWidget* LagGjenstandsside();
    void KobleFelter();
    void CreateHandlers();
    void CreateKontrollere();
    void SetActionTexts();
    void FindLoggedOnPerson();
    // The datasets of the accession's own rows (not its objects).
    QList<TOracleDataSet*> Innkomstrader() const;
    // Reads the accession's own rows and binds "Saksnr:" and "Nr:" by its type.
    void LesInnkomst(const QString& id);
    // The accession read again after an edit of it was refused because another user changed
    // it, unless the user has changes of this viewer not yet saved.
    void LesInnkomstEtterEndring();
    // Binds "Saksnr:" and "Nr:" to the fields of the datasets (none: unbound).
    void BindSaksnr(TOracleDataSet* dataSet, const QString& field);
    void BindNr(TOracleDataSet* dataSet, const QString& field);
    // The look-ups' common step: the dataset in edit state with the text in its field, then
    // the handler's search box.
    // A cancelled box leaves the dataset as it was before.
    void Lookup(TOracleDataSet* dataSet, const QString& field, const QString& hidField, const QString& hid,
                const QString& text, IDatasethandling& handler);
    // The look-up of an actor of the accession in the role of the handler; the dataset is
    // read again afterwards.
    void InnkomstaktorLookup(TOracleDataSet* dataSet, const QString& field, IDatasethandling& handler, const QString& text);
    // The HID of a group's event row ("-1" without one), kept in the event info by the setter.
    QString GruppeHID(const TOracleDataSet* hendelse, void (IHendInfo::*setHid)(const QString&));
    void ShowObjectTree();
    // The accession's tree read again, with the shown object focused; the object itself is
    // not loaded again.
    void ShowObjectInTree();
    // A deliverer typed by a name that persons already have: the user picks one of them or
    // chooses a new person; a cancel is the silent abort with the row still being typed.
    void PickKnownDeliverer();
    void HoldMnrReadOnly();
    QString ObjektId() const;
    void PrintLabel(const QVariant& id);
    // A text of the object row; empty when none is shown.
    QString Gjenstandsfelt(const QString& field) const;

    QObject* m_datasett;
    TNaxEtnoDatabaseActions* m_actions = nullptr;
    std::shared_ptr<THendInfo> m_hendInfo;
    TLaghendelser* m_laghendelser = nullptr;
    TGjenstandPackage* m_gjenstandPackage = nullptr;
    TGjenstand_Package_Auto* m_gjenstandPackageAuto = nullptr;
    TGyldigrevitapakke* m_gyldigrevitapakke = nullptr;
    std::unique_ptr<TNaxEtnoHendelser_DBKobling> m_kobling;
    std::unique_ptr<TNaxEtnoHendelsesKontrollere> m_kontrollere;
    std::shared_ptr<INaxTreeview> m_treeview;
    std::shared_ptr<INaxTreeNode> m_rootNode;
    std::shared_ptr<INaxTreeview> m_magasinTreeview;
    TNaxDataMaxPrinter m_printer;
    TOracleFieldLink* m_saksnrLink = nullptr;
    TOracleFieldLink* m_nrLink = nullptr;
    TOracleDataSet* m_saksnrDataset = nullptr;
    TOracleDataSet* m_nrDataset = nullptr;
    QString m_personNavn;
    qint64 m_personAktorId = 0;
    bool m_editRight = false;
    bool m_setUp = false;
    bool m_mottakEditable = false;
    bool m_gjenstandEditable = false;
    bool m_loadingTree = false;
    bool m_mnrApen = false;
    // An object was placed in the storage tree since the last save: the tree shows what is
    // not stored yet, and an undo has it read again.
    bool m_plasseringUlagret = false;
};
