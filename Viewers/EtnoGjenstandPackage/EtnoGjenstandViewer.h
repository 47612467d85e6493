#pragma once

#include "EtnoGjenstandEditorAccess.h"
#include "NAX_CommonBasicObjectViewer.h"
#include "OracleVariables.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class IDatasethandling;
class IHendInfo;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTimer;
class QToolButton;
class TEtnoGjenstandsViewer_Auto;
class TGjenstandPackage;
class TGjenstand_Package_Auto;
class TLaghendelser;
class TNaxEtnoHendelser_DBKobling;
class TNaxEtnoHendelsesKontrollere;
class TOracleDataSet;
class TOracleField;
class TOracleNavigator;
class TViewerHandler;
struct TOracleFieldValidation;

// The editor of one museum object. The header, the management page and the object's
// condition and observation events are handled here, through the save layer and the event
// package; the sixteen versioned property groups of the catalogue and provenance pages are
// wired by TEtnoGjenstandsViewer_Auto and versioned by their event controllers. Every
// dataset, package call and handler runs on the host window's session, in its open
// transaction: only "Lagre" commits.
class TEtnoGjenstand : public TNaxCommonBasicObjectViewer, public INaxEtnoGjenstandEditor {
    Q_OBJECT
    Q_PROPERTY(bool ErTilstandAvsluttet READ ErTilstandAvsluttet)
    Q_PROPERTY(bool ErObsAvsluttet READ ErObsAvsluttet)
public:
    TEtnoGjenstand(QObject* owner, TNAX_MetaController* metaController, int tableId);
    ~TEtnoGjenstand() override;

    QString CreateNewObject() override;
    void LoadObject() override;

    // The condition event is closed or missing; the observation event is closed.
    bool ErTilstandAvsluttet() const { return m_erTilstandAvsluttet; }
    bool ErObsAvsluttet() const { return m_erObsAvsluttet; }
    // The viewer found its user among the persons and works; without that it shows nothing.
    bool Usable() const { return m_usable; }
    const QString& PersonNavn() const { return m_personNavn; }
    qint64 PersonAktorid() const { return m_personAktorid; }
    IHendInfo& HendInfo() const { return *m_hendInfo; }
    TNaxEtnoHendelsesKontrollere* Kontrollere() const { return m_kontrollere.get(); }

    // INaxEtnoGjenstandEditor
    std::shared_ptr<INaxOracleDOADBServices> GetOracleDBServices() override;
    TLaghendelser* GetLaghendelser() override { return m_laghendelser; }
    TGjenstand_Package_Auto* GetGjenstand_Package_Auto() override { return m_gjenstandPackageAuto; }
    int GetGjenstandID() override;
    TOracleDataSet* GetDset_gjenstand() override { return Dset_gjenstand; }
    TOracleDataSet* GetOracledataset() override { return Oracledataset; }
    bool HarRedigeringsrett() override { return m_harRedigeringsrett; }
    QWidget* GetKatalogiseringPage() override { return tsKatalogisering; }
    QWidget* GetProveniensPage() override { return tsProveniens; }
    QWidget* GetEditorWidget() override { return this; }

    // The state of the actions, as the timer refreshes it.
    void UpdateActions();

    // The database actions.
    QAction* ActionNew = nullptr;
    QAction* ActionCommit = nullptr;
    QAction* ActionRollback = nullptr;
    QAction* ActionDelete = nullptr;
    QAction* ActionPrevious = nullptr;
    QAction* ActionNext = nullptr;

    TOracleDataSet* Oracledataset = nullptr;
    TOracleDataSet* Dset_gjenstand = nullptr;
    TOracleDataSet* dset_overfortdato = nullptr;
    TOracleDataSet* dset_utlaan = nullptr;
    TOracleDataSet* dset_utlaanttil = nullptr;
    TOracleDataSet* dset_utlaansign = nullptr;
    TOracleDataSet* dset_utlaansted = nullptr;
    TOracleDataSet* dset_historikk = nullptr;
    TOracleDataSet* dset_utfortAv = nullptr;
    TOracleDataSet* dset_gjenfinningDato = nullptr;
    TOracleDataSet* dset_gjenfinningSign = nullptr;
    TOracleDataSet* dset_avsluttobs = nullptr;
    TOracleDataSet* dset_AnnenBeskrHid = nullptr;
    TOracleDataSet* dset_tilstandsbeskr = nullptr;
    TOracleDataSet* dset_tilstandstid = nullptr;
    TOracleDataSet* dset_aktorTilstand = nullptr;
    TOracleDataSet* dset_avsluttilstand = nullptr;
    TOracleDataSet* dset_behandling = nullptr;
    TOracleDataSet* dset_konsdato = nullptr;
    TOracleDataSet* dset_konservator = nullptr;

    QTabWidget* PageControl = nullptr;
    QTabWidget* pcObjekt = nullptr;
    QWidget* tsKatalogisering = nullptr;
    QWidget* tsProveniens = nullptr;
    QWidget* tsForvaltning = nullptr;
    QLineEdit* edSaksnr = nullptr;
    QPlainTextEdit* memoOpplysninger = nullptr;
    QCheckBox* DBCheckBox1 = nullptr;     // "Ikke til stede:"
    QCheckBox* DBCheckBox2 = nullptr;     // "Avslutt observasjonen:"
    QCheckBox* dbchbox_tilstand = nullptr; // "Avslutt tilstandsbeskrivelsen:"
    QDateEdit* dxdbgd_obsdato = nullptr;
    QLineEdit* dxdbgbutton_obsaktor = nullptr;
    QComboBox* DBComboTilstandskode = nullptr;
    QLabel* lblTilstand = nullptr;
    QPlainTextEdit* dbMemoTilstandskom = nullptr;
    QDateEdit* dxdbgdate_tilstandsdato = nullptr;
    QToolButton* tb_tilstandInsert = nullptr;
    QToolButton* ToolButton2 = nullptr; // save the condition
    QToolButton* ToolButton5 = nullptr; // undo
    TOracleNavigator* DBNavigator1 = nullptr; // condition descriptions
    TOracleNavigator* DBNavigator2 = nullptr; // condition actors

public Q_SLOTS:
    void ActionPreviousExecute();
    void ActionNextExecute();
    void ActionDeleteExecute();
    void ActionCommitExecute();
    void ActionRollbackExecute();
    void ActionNewExecute();

    // The condition: a new condition description, its save and undo buttons, leaving the
    // code and the comment, and closing it.
    void tb_tilstandInsertClick();
    void ToolButton2Click();
    void ToolButton5Click();
    void DBComboTilstandskodeExit();
    void dbMemoTilstandskomExit();

    // The history row under the cursor: its case number and note.
    void dxdbg_historikkChangeNode();

    // The look-up buttons of the condition's terms and actors and of the observation's
    // signature.
    void dxdbg_tilstandsbeskrTILSTANDSBESKRIVELSEButtonClick();
    void dxdbg_aktortilstandNAVNButtonClick();
    void dxdbgbutton_obsaktorButtonClick();

public:
    // The observation's editors: "Ikke til stede:" ticked or unticked, a date or a
    // signature entered.
    void DBCheckBox1Click(TOracleFieldValidation& validation);
    void dxdbgd_obsdatoValidate(TOracleFieldValidation& validation);
    void dxdbgbutton_obsaktorValidate(TOracleFieldValidation& validation);

protected:
    void InitViewer() override;
    // The object by its museum number and sub-number.
    QString ObjectNameForUser() const override;

private:
    // "Forrige" and "Neste": offered while the editor has a browser to move in.
    void UpdateBrowseActions();
    void BuildForm();
    QWidget* BuildHeader();
    QWidget* BuildForvaltning();
    void CreateDatasets();
    void ConnectEditors();
    TOracleDataSet* NewDataSet(const QString& name, const QString& sql, bool readOnly,
                               const QList<QPair<QString, TOracleVariableType>>& variables,
                               TOracleDataSet* master = nullptr, const QString& masterFields = {});

    void SetTilstandReadOnly(bool readOnly);
    void SetObsReadOnly(bool readOnly);
    // Reopens a dataset with its variables set.
    static void Reopen(TOracleDataSet* dataset, const QList<QPair<QString, QVariant>>& variables);
    static void OpenDetails(TOracleDataSet* master);
    // Opens the datasets of a wave together, in one round trip, then the closed details of
    // those and what next gives for the wave's number, until nothing is left to open.
    static void OpenInWaves(QList<TOracleDataSet*> wave, const std::function<QList<TOracleDataSet*>(int)>& next);
    // The object's datasets, each read once, and the state of its observation and condition.
    void LoadDatasets(const QString& id);

    // The hooks of the management page (see ConnectEditors).
    void AvsluttValidate(TOracleFieldValidation& validation, TOracleDataSet* flags, TOracleDataSet* times);
    // The look-up of a cell: refused on a closed event, else the handler's search box with
    // the typed text ("%" for the button).
    void Lookup(TOracleDataSet* dataset, const QString& textField, const QString& text, bool closed,
                const QString& closedMessage, bool needsEvent, const QString& hid,
                const std::shared_ptr<IDatasethandling>& handler);
    void TilstandsbeskrLookup(const QString& text);
    void TilstandsaktorLookup(const QString& text);
    void ObsaktorLookup(const QString& text);
    void TilstandskodeEllerKommentarExit(const QString& field, const QVariant& value);
    // The condition's rows are written for the condition that the object row names, and
    // with it: editing them checks and locks the object row first, which finds a new
    // condition that another user made meanwhile.
    void EditObjectRowWithCondition();
    // Another user changed or deleted what is shown: once the refused action is over, the
    // object is read again, unless this user's changes are open (they stay, to be saved
    // or undone).
    void ReadAgainAfterAnotherUsersChange();
    // A row with today's date, and one with the logged-on person, posted through their handlers.
    void InsertToday(TOracleDataSet* dates);
    void InsertMe(TOracleDataSet* actors);

    bool m_usable = false;
    bool m_loading = false;
    bool m_readAgainQueued = false;
    bool m_harRedigeringsrett = false;
    bool m_erTilstandAvsluttet = true;
    bool m_erObsAvsluttet = false;
    QString m_personNavn;
    qint64 m_personAktorid = 0;

    std::shared_ptr<IHendInfo> m_hendInfo;
    std::unique_ptr<TViewerHandler> m_viewerHandler;
    std::shared_ptr<IDatasethandling> m_observasjon;
    std::shared_ptr<IDatasethandling> m_tilstandsbeskr;
    std::shared_ptr<IDatasethandling> m_tilstandsdato;
    std::shared_ptr<IDatasethandling> m_observasjonsdato;
    std::shared_ptr<IDatasethandling> m_observasjonssaktor;
    std::shared_ptr<IDatasethandling> m_tilstandsaktor;
    TLaghendelser* m_laghendelser = nullptr;
    TGjenstandPackage* m_gjenstandPackage = nullptr;
    TGjenstand_Package_Auto* m_gjenstandPackageAuto = nullptr;
    std::unique_ptr<TNaxEtnoHendelser_DBKobling> m_kobling;
    std::unique_ptr<TNaxEtnoHendelsesKontrollere> m_kontrollere;
    std::unique_ptr<TEtnoGjenstandsViewer_Auto> m_auto;
    QTimer* m_actionTimer = nullptr;
};
