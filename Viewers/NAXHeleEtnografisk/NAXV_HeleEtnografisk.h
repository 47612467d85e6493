#pragma once

#include "NAX_CommonBasicObjectViewer.h"

#include <QList>
#include <QStringList>
#include <memory>

class IDatasethandling;
class INaxTreeNode;
class INaxTreeview;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;
class THendInfo;
class TLaghendelser;
class TNaxDragControlObject;
class TNaxEtnoDatabaseActions;
class TNaxTableObjectsDragObject;
class TOracleDataSet;
class TOracleFieldLink;
class TOracleNavigator;
class TfraMetaTreeview;
struct TOracleFieldValidation;

// The viewer of one management event (a row of "hendelser"): a loan, an exhibition, a
// report, a note, an analysis, a move, a return or a revision. It shows the event's type,
// case number, information, closed flag, persons and organisations with their roles, dates
// and ethnic groups, the fields of the event's kind, and the objects linked to the event in
// a tree; the page "Gjenstand" shows the object picked there. Objects are linked by
// dragging them from a search result onto the event panel. Everything runs on the host
// window's session, in its open transaction: only "Lagre" commits. Without the editing
// role, and on a closed event, nothing can be changed.
class TNAXV_HeleEtnografisk : public TNaxCommonBasicObjectViewer {
    Q_OBJECT
public:
    TNAXV_HeleEtnografisk(QObject* owner, TNAX_MetaController* metaController, int tableId);
    ~TNAXV_HeleEtnografisk() override;

    // New events come from the "Ny" menu only: the host's request is an internal error.
    QString CreateNewObject() override;
    void LoadObject() override;

    // The object page shows the object (none for -1).
    void LoadGjenstand(qint64 gjenstandId);
    // Chooses the dataset of "Saksnr:" and "Opplysninger:" and the kind page by the type.
    void ShowEventPage(const QString& eventType);
    // The event-kind dataset of the two fields (none: greyed, empty) and its page (none:
    // the kind pages hidden).
    void SetEventDataset(TOracleDataSet* dataSet, QWidget* page);
    // The roles persons and organisations may have in an event of the type.
    void FillRoleLists(qint64 eventTypeId);
    void SetEventReadOnly(bool readOnly);
    // The role id of a name in the pick list of the person grid or the organisation grid;
    // a name that is not there raises.
    qint64 GetPersonRoleID(const QString& role) const;
    qint64 GetOrgRoleID(const QString& role) const;

    // A new event of the type of the "Ny" menu item with the tag.
    void NyHendelse(int tag);
    // Whether a drag may be dropped on the event panel, and the drop: the dragged objects
    // linked to the event in a role the user picks.
    bool AcceptsDrag(TNaxDragControlObject* source);
    void DropObjects(TNaxTableObjectsDragObject* source);
    // Removes the object shown on the object page from the event.
    void FjernGjenstand();
    // Asks, then deletes the event row in the open transaction.
    void SlettHendelse();
    bool SlettEnabled() const;

    // The look-ups: a person, an organisation, and the place of a move, a loan or a return.
    void PersonLookup(const QString& text);
    void OrgLookup(const QString& text);
    void StedLookup(TOracleDataSet* dataSet, const std::shared_ptr<IDatasethandling>& handler, const QString& text);

    bool Avsluttet() const { return m_avsluttet; }
    bool MayEdit() const { return m_mayEdit; }
    const QString& Hendelsestype() const { return m_hendelsestype; }
    TOracleDataSet* EventDataset() const { return m_eventDataset; }
    THendInfo& HendInfo() const { return *m_hendInfo; }
    TNaxEtnoDatabaseActions* Actions() const { return m_actions; }
    const std::shared_ptr<INaxTreeview>& Treeview() const { return m_treeview; }
    const std::shared_ptr<INaxTreeNode>& RootNode() const { return m_rootNode; }
    // The object the tree's click chose.
    qint64 ValgtGjenstand() const { return m_valgtGjenstand; }
    void TreeClick();

    TOracleDataSet* OracleDataSet;
    TOracleDataSet* dset_hendtype;
    TOracleDataSet* dset_personrolle;
    TOracleDataSet* dset_orgrolle;
    TOracleDataSet* dset_folkegrrolle;
    TOracleDataSet* dset_time;
    TOracleDataSet* dset_utlaan;
    TOracleDataSet* dset_utlaantilsted;
    TOracleDataSet* dset_utstilling;
    TOracleDataSet* dset_rapport;
    TOracleDataSet* dset_notat;
    TOracleDataSet* dset_flytting;
    TOracleDataSet* dset_tilsted;
    TOracleDataSet* dset_tilbakelevering;
    TOracleDataSet* dset_tilbakeSted;
    TOracleDataSet* dset_konservering;
    TOracleDataSet* dset_fotografering;
    TOracleDataSet* dset_gjenstand;
    TOracleDataSet* dset_mnr;
    TOracleDataSet* dset_gjterm;
    TOracleDataSet* dset_ocm;
    TOracleDataSet* dset_gjtype;

    QWidget* pnlHendelse;
    QWidget* pnlTreeview;
    QMenu* mnuNy;
    QLineEdit* dbe_hid;
    QLineEdit* dbe_hendtype;
    QLineEdit* edSaksnr;
    QPlainTextEdit* memoOpplysninger;
    QCheckBox* cbAvsluttet;
    QTableView* dxdbg_rollenavn;
    QTableView* dxdbg_orgrolle1;
    QTableView* dxdbg_tid;
    QTableView* dxDBGrid1;
    QTableView* dxdbg_folkegruppe;
    TOracleNavigator* navPerson;
    TOracleNavigator* navOrg;
    TOracleNavigator* navTid;
    TOracleNavigator* navFolkegruppe;
    QTabWidget* pcHendelse;
    QWidget* tsUtlaan;
    QWidget* tsUtstilling;
    QWidget* tsRapport;
    QWidget* tsNotat;
    QWidget* tsFlytting;
    QWidget* tsTilbakelevering;
    QLineEdit* edUtlaantTilSted;
    QLineEdit* edTilSted;
    QLineEdit* edMottakssted;
    QTabWidget* pcGjenstand;
    QToolButton* tbFjernGjenstand;
    TfraMetaTreeview* fraTreeview;

    // The handlers, in the order they are made.
    std::shared_ptr<IDatasethandling> m_personaktor;
    std::shared_ptr<IDatasethandling> m_orgaktor;
    std::shared_ptr<IDatasethandling> m_dato;
    std::shared_ptr<IDatasethandling> m_tilSted;
    std::shared_ptr<IDatasethandling> m_utlaanTilSted;
    std::shared_ptr<IDatasethandling> m_tilbakeSted;

protected:
    void InitViewer() override;
    QObject* PendingChangesRoot() override { return m_datasett; }
    QString ObjectNameForUser() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TOracleDataSet* NyttDatasett(const QString& name, const QString& sql, const QString& variable, bool readOnly);
    void LagDatasett();
    void LagSkjerm();
    QWidget* LagHendelsespanel();
    QWidget* LagGjenstandsside();
    void KobleFelter();
    void CreateHandlers();
    void SetActionTexts();
    // Binds "Saksnr:" and "Opplysninger:" to the dataset, or to none.
    void BindEventFields(TOracleDataSet* dataSet);
    // The link roles of objects in the event's type; asks when there are several.
    qint64 ChooseRole();
    // The kind of the shown event by its type text.
    bool ErType(const char* type) const;
    // The lookups' common step: refused on a closed event, else the handler's search box
    // with the typed text ("%" for the button).
    bool Lookup(TOracleDataSet* dataSet, const QString& field, const QString& text, IDatasethandling& handler);
    void RolleValidate(TOracleFieldValidation& validation, TOracleDataSet* dataSet, bool person);
    void AvsluttetValidate(TOracleFieldValidation& validation);
    void SetSisteSted(TOracleDataSet* places);
    qint64 HendelsestypeId() const;

    QObject* m_datasett;
    TNaxEtnoDatabaseActions* m_actions = nullptr;
    std::shared_ptr<THendInfo> m_hendInfo;
    TLaghendelser* m_laghendelser = nullptr;
    std::shared_ptr<INaxTreeview> m_treeview;
    std::shared_ptr<INaxTreeNode> m_rootNode;
    TOracleDataSet* m_eventDataset = nullptr;
    TOracleFieldLink* m_saksnrLink = nullptr;
    TOracleFieldLink* m_opplysningerLink = nullptr;
    QString m_hendelsestype;
    QStringList m_roller;
    QList<qint64> m_rolleIder;
    qint64 m_valgtGjenstand = -1;
    bool m_avsluttet = false;
    bool m_mayEdit = false;
};
