#pragma once

#include "EtnoGjenstandGroupSettings.h"

#include <vector>

class QAction;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class QTabWidget;
class QWidget;
class TOracleDataSet;
class TOracleDataSetModel;
class TOracleNavigator;

// A grid of a group or of a relation list, with its dataset, its navigator and the row
// action beside it.
struct TEtnoGjenstandGrid {
    TOracleDataSet* dataset = nullptr;
    TOracleDataSetModel* model = nullptr;
    QTableView* grid = nullptr;
    TOracleNavigator* navigator = nullptr;
    QAction* radAction = nullptr;
};

struct TEtnoGjenstandListeWidgets : TEtnoGjenstandGrid {
    const TEtnoGjenstandListeInnstilling* innstilling = nullptr;
};

// One group's widgets. Every group has its dataset, its "Avslutt" box and its "Ny" action;
// value groups and the measurements have a grid, the description and the three
// provenance groups a memo, and the provenance groups their four relation lists.
struct TEtnoGjenstandGruppeWidgets : TEtnoGjenstandGrid {
    const TEtnoGjenstandGruppeInnstilling* innstilling = nullptr;
    QCheckBox* avslutt = nullptr;
    QAction* ny = nullptr;
    QPlainTextEdit* memo = nullptr;
    std::vector<TEtnoGjenstandListeWidgets> lister;
};

// The widgets and datasets of the editor's "Katalogisering" and "Proveniens" pages, laid
// out in the editor's empty pages. The datasets live below the pages, in the editor's
// widget tree, so that the editor's save and undo find them; they are not connected to a
// session or a select here (see TEtnoGjenstandsViewer_Auto::ConnectDatasets).
class TEtnoGjenstandGroupPages {
public:
    // oracledataset: the object's header row, whose EMISK the catalogue page shows.
    TEtnoGjenstandGroupPages(QWidget* katalogisering, QWidget* proveniens, TOracleDataSet* oracledataset);

    // In the order of EtnoGjenstandGrupper::Grupper().
    std::vector<TEtnoGjenstandGruppeWidgets>& Grupper() { return m_grupper; }
    TEtnoGjenstandGruppeWidgets& Gruppe(const QString& name);
    QTabWidget* ProveniensTabs() const { return m_proveniensTabs; }
    QLineEdit* EmiskEdit() const { return m_emisk; }

    // After a grid's dataset opened: only the configured columns show, with their captions,
    // as wide as their captions and values but at least their set widths, and in their order;
    // look-up and relation-list columns are read-only. The columns are the settings' own,
    // which outlive the grid.
    static void VisKolonner(TEtnoGjenstandGrid& grid, const std::vector<TEtnoGjenstandKolonne>& columns, bool readOnly);

private:
    static void OrdneKolonner(const TEtnoGjenstandGrid& grid, const std::vector<TEtnoGjenstandKolonne>& columns);
    QWidget* LagGruppe(TEtnoGjenstandGruppeWidgets& gruppe, QWidget* parent);
    void LagGrid(TEtnoGjenstandGrid& grid, QWidget* parent, const QString& gridName);
    QWidget* LagListe(TEtnoGjenstandGruppeWidgets& gruppe, TEtnoGjenstandListeWidgets& liste, QWidget* parent);
    QWidget* LagProveniensSide(TEtnoGjenstandGruppeWidgets& gruppe, const QString& label);

    std::vector<TEtnoGjenstandGruppeWidgets> m_grupper;
    QTabWidget* m_proveniensTabs = nullptr;
    QLineEdit* m_emisk = nullptr;
};
