#pragma once

#include "NAX_CommonBasicObjectViewer.h"

#include <QList>
#include <QPair>

class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class TNaxEtnoDatabaseActions;
class TOracleDataSet;

// Displays one museum object (a row of "gjenstand"): a summary beside one sub-page per kind
// of the object's current events. It edits nothing of its own: it loads detail datasets by
// the object id and the HIDs of the object's events, showing only events whose link rows
// are not hidden, and every control is read-only. Besides the standard actions, "Slett"
// deletes the object row in the open transaction, for users with the editing role.
class TNAXEtnoObjektViewer : public TNaxCommonBasicObjectViewer {
    Q_OBJECT
public:
    TNAXEtnoObjektViewer(QObject* owner, TNAX_MetaController* metaController, int tableId);

    // The resource texts of the actions, as the other ethnographic viewers have them.
    void SetActionTexts();
    QString CreateNewObject() override;
    void LoadObject() override;
    // Asks (a remembered answer counts) and deletes the object row in the open transaction.
    void SlettObjekt();
    bool SlettEnabled() const;

    TNaxEtnoDatabaseActions* Actions() const { return m_actions; }

    // The object row, and the details that follow it.
    TOracleDataSet* OracleDataset;
    TOracleDataSet* dset_innkomst;
    TOracleDataSet* dset_klasshid;
    TOracleDataSet* dset_maal;
    TOracleDataSet* dset_annenbeskr;
    TOracleDataSet* dset_identify;
    TOracleDataSet* dset_prod;
    TOracleDataSet* dset_typiskbruk;
    TOracleDataSet* dset_faktiskbruk;
    TOracleDataSet* dset_konservering;
    TOracleDataSet* dset_ukjent;
    TOracleDataSet* dset_gjterm;
    TOracleDataSet* dset_gjtype;
    TOracleDataSet* dset_ocm;
    TOracleDataSet* dset_variant;
    TOracleDataSet* dset_rolleklassaktor;
    TOracleDataSet* dset_rolleklassted;
    TOracleDataSet* dset_rolleklasstid;
    TOracleDataSet* dset_materiale;
    TOracleDataSet* dset_farge;
    TOracleDataSet* dset_gjstandbeh;
    TOracleDataSet* dset_senr;
    TOracleDataSet* dset_jnoref;
    TOracleDataSet* dset_tilhorer;
    TOracleDataSet* dset_innkomstaktor;
    TOracleDataSet* dset_innkomststed;
    TOracleDataSet* dset_andregjstand;

    QTabWidget* pcSider;
    QLineEdit* edGjenstandid;
    QPlainTextEdit* mmFaktiskBruk;
    QTableView* grdAndreGjenstander;

protected:
    void InitViewer() override;
    QObject* PendingChangesRoot() override { return m_datasett; }
    QString ObjectNameForUser() const override;

private:
    using TKolonner = QList<QPair<QString, QString>>;

    TOracleDataSet* NyttDatasett(const QString& name, const QString& sql, TOracleDataSet* master,
                                 const QString& masterField, const QString& detailVariable);
    TOracleDataSet* Hendelse(const QString& name, const QString& eventTable, const QString& linkTable,
                             bool summaryForm, const QString& moreColumns = {});
    void LagDatasett();
    void LagSkjerm();
    QWidget* Side(const QString& caption);
    QLineEdit* Felt(QFormLayout* form, const QString& label, TOracleDataSet* dataSet, const QString& field);
    QPlainTextEdit* Memo(QWidget* parent, TOracleDataSet* dataSet, const QString& field);
    QTableView* Rutenett(QWidget* parent, TOracleDataSet* dataSet, const TKolonner& columns);
    void VisGjenstandid();

    // The datasets, apart from the widgets: leaving an object looks for changes here only.
    QObject* m_datasett;
    TNaxEtnoDatabaseActions* m_actions = nullptr;
    bool m_mayDelete = false;
};
