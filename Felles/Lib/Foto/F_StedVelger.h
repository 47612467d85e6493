#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class INaxDBServices;
class QAction;
class QLineEdit;
class QTableView;
class TDOAQueryBuilder;
class TOracleDataSet;

// The place chosen in the picker, by its STED_ID.
using TStedValgt = std::function<void(qint64 stedId)>;

// The ten search values, kept for every opening of the picker in the process.
class TFeltverdier {
public:
    QString nasjon, fylke, kommune, lokalitet, adresse, omraade, gaardsnavn, gnr, bnr, prestegjeld;
};

// "Stedvelger": finds places of the place base STED by any of ten address fields, or makes a
// new place of what was typed, and hands the chosen place to the caller. A double click
// chooses and leaves the window open; a new place is chosen and closes it, uncommitted in
// the caller's session.
class TfrmStedVelger : public QDialog {
public:
    TfrmStedVelger(QWidget* owner, std::shared_ptr<INaxDBServices> services, TStedValgt onChosen);

    // "Utfør søk": the places matching the fields, as the grid shows them.
    void Sok();
    // The SELECT that Sok opens for the fields as they are.
    QString SokSQL() const;
    // "Legg til som nytt sted": the insert that makes a place of the filled fields.
    QString NyttStedSQL(qint64 stedId) const;
    void LeggTilSomNyttSted();
    void LesFraGjeldendeRad();
    void BlankUt();
    // The current row's place to the caller (a double click).
    void VelgGjeldende();

    void LesFelter(const TFeltverdier& verdier);
    void SkrivFelter(TFeltverdier& verdier) const;

    QLineEdit* txtNasjon;
    QLineEdit* txtFylke;
    QLineEdit* txtKommune;
    QLineEdit* txtLokalitet;
    QLineEdit* txtStedsAdresse;
    QLineEdit* txtOmraade;
    QLineEdit* txtGaardsnavn;
    QLineEdit* txtGNr;
    QLineEdit* txtBNr;
    QLineEdit* txtPrestegjeld;
    QAction* actSok;
    QAction* actBlankUt;
    QAction* actLukk;
    QAction* actNyttSted;
    QAction* actLesFraRad;
    TOracleDataSet* dsetSted;
    QTableView* gridSteder;

private:
    // The search fields by their column, in the order of the search and of a new place.
    std::array<std::pair<const char*, QLineEdit*>, 10> Felter() const;
    // The search of the fields as they are.
    void Bygg(TDOAQueryBuilder& builder) const;

    std::shared_ptr<INaxDBServices> m_services;
    TStedValgt m_onChosen;
};

// The search values the process keeps (made on first use).
TFeltverdier& StedVelgerVerdier();

// Shows the picker modally over the services' session with the kept values, and keeps what
// was typed for the next opening.
void ShowPlacePicker(const std::shared_ptr<INaxDBServices>& services, const TStedValgt& onChosen);
