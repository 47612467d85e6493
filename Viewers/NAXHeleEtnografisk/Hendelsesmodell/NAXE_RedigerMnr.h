#pragma once

#include "NAX_MetaDataOperations.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class INaxOracleDOADBServices;
class INaxTableObjectIterator;
class QLineEdit;
class QTableView;
class TGyldigrevitapakke;
class TOracleDataSet;

// Raises the refusal of the object operations when the services' user may not change objects
// (without the editing role they stop at once).
void KrevRettTilAaEndreGjenstander(INaxOracleDOADBServices& services);
// The same refusal, for a caller that knows already whether the user has the editing role.
void KrevRettTilAaEndreGjenstander(bool harRedigeringsrett);
// Raises the refusal of the object operations when no object is marked: an empty search result
// offers them too, and they would have nothing to show.
void KrevMarkerteGjenstander(INaxTableObjectIterator& objekter);

// "Rediger Museumsnr": the objects whose number events were made, each with its old number,
// its object term and the new number and subnumber to type. A post of the new number writes
// it to the object and its event; "Lagre" needs a number for every object, closes the new
// events and ends with OK; nothing here commits.
class TFrm_redigerMnr : public QDialog {
    Q_OBJECT
public:
    // The three texts are comma-separated lists; an empty old list leaves the old numbers
    // unread.
    TFrm_redigerMnr(QWidget* owner, const QString& gmlHids, const QString& nyeHids, const QString& ids,
                    const std::shared_ptr<INaxOracleDOADBServices>& services);
    ~TFrm_redigerMnr() override;

    void Lagre();

    TOracleDataSet* dset_objekt;
    TOracleDataSet* dset_gmlmnr;
    TOracleDataSet* dset_gjterm;
    TOracleDataSet* Dset_Mnr;
    QTableView* grid_objekt;
    QTableView* grid_gmlmnr;
    QTableView* grid_gjterm;
    QLineEdit* e_nummer;
    QLineEdit* e_unr;

private:
    void LastDetaljer();
    void ApplyMnr(QChar action, bool& applied);

    QString m_gmlHids;
    std::shared_ptr<INaxOracleDOADBServices> m_services;
    std::unique_ptr<TGyldigrevitapakke> m_pakke;
};

// The operation "etno_o_redigerMnr": new museum numbers for the selected objects, in one
// transaction of a session of its own that only OK commits; cancelling or an error leaves
// the database as it was.
class TRedigerMnrOperasjon final : public TNaxOperationBase {
public:
    TRedigerMnrOperasjon(QWidget* viewer, const std::shared_ptr<INaxOracleDOADBServices>& services);
    ~TRedigerMnrOperasjon() override;

    void Execute(INaxOperationArguments& arguments) override;

private:
    QPointer<QWidget> m_viewer;
    std::shared_ptr<INaxOracleDOADBServices> m_services;
    std::unique_ptr<TGyldigrevitapakke> m_pakke;
};
