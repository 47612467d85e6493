#pragma once

#include "NAX_MetaDataOperations.h"

#include <QDialog>
#include <functional>
#include <memory>

class INaxOracleDOADBServices;
class QLabel;
class QTableView;
class QTableWidget;
class TGyldigrevitapakke;
class TOracleDataSet;

// "Endre antall objekter": the objects to replace, and the museum numbers and subnumbers of
// the objects to make from them, typed or copied from the old ones. "Lagre hele
// operasjonen." has the server replace the objects and commits; a failure rolls back, is
// shown and leaves the form open for a correction.
class TFrmSlaaSammenGjenstander : public QDialog {
    Q_OBJECT
public:
    // The ids of the existing objects, numbers already; emptyRows empty rows to type into.
    TFrmSlaaSammenGjenstander(const QStringList& ids, int emptyRows,
                              const std::shared_ptr<INaxOracleDOADBServices>& services, QWidget* parent = nullptr);
    ~TFrmSlaaSammenGjenstander() override;

    // "<=": every existing number, in its order, appended to the new list.
    void KopierAlle();
    // "<-": the current existing number appended that many times.
    void KopierGjeldende(int antall);
    // "+": an empty row at the end, its number's editor open, so that the keys typed right
    // after the click land there.
    void NyRad();
    // "Lagre hele operasjonen.": ends with OK once the objects were made and committed.
    void Lagre();
    // The ids of the objects made, each followed by "#".
    const QString& HarLaget() const { return m_harLaget; }

    TOracleDataSet* Dset_gmlMnr;
    QTableView* grid_gmlMnr;
    QTableWidget* grid_nyeMnr;
    QLabel* l_antall;

private:
    // The row, in the sorted list, where the pair went.
    int LeggTil(const QString& museumsnr, const QString& unr);
    void VisAntall();

    std::shared_ptr<INaxOracleDOADBServices> m_services;
    std::unique_ptr<TGyldigrevitapakke> m_pakke;
    QString m_harLaget;
};

// The operation "etno_o_slaaSammenObjekter": replaces the selected objects by those typed, on
// a session of its own, and hands the ids of the objects made to saveToList (the host's
// "Lagre nyopprettede objekter til liste"), which the merge does not wait for: the objects
// stay made whatever becomes of the list.
class TSlaaSammenOperasjon final : public TNaxOperationBase {
public:
    using TLagreTilListe = std::function<void(const QStringList& ids)>;
    TSlaaSammenOperasjon(const std::shared_ptr<INaxOracleDOADBServices>& services, TNaxMetaData_Table* table,
                         TLagreTilListe saveToList);

    void Execute(INaxOperationArguments& arguments) override;

private:
    std::shared_ptr<INaxOracleDOADBServices> m_services;
    TNaxMetaData_Table* m_table;
    TLagreTilListe m_saveToList;
};
