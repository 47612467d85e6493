#pragma once

#include <QChar>
#include <QString>
#include <memory>
#include <vector>

class QAction;
class QObject;
class QWidget;
class INaxEtnoGjenstandEditor;
class TEtnoGjenstandGroupPages;
struct TEtnoGjenstandGruppeWidgets;
class TGjenstand_Package_Auto;
class TLaghendelser;
class TNaxEtnoHendelser_DBKobling;
class TNaxEtnoHendelsesKontroller;
class TNaxEtnoHendelsesKontrollere;
class TNaxSearchDialog;
class TOracleDataSet;
struct TEtnoGjenstandGrid;
struct TEtnoGjenstandOppslag;
enum class TEtnoGjenstandListe;

// The wiring of the object editor's sixteen versioned property groups on "Katalogisering"
// and "Proveniens": their pages, datasets, grids, look-ups, row actions and Insert key, and
// their event controllers. The editor makes it during its InitViewer and calls, once each
// and in this order, ConnectDatasets and CreateControllers.
class TEtnoGjenstandsViewer_Auto {
public:
    // Lays the groups out on the editor's two pages and makes the shared pick dialog.
    explicit TEtnoGjenstandsViewer_Auto(INaxEtnoGjenstandEditor* editor);
    ~TEtnoGjenstandsViewer_Auto();
    TEtnoGjenstandsViewer_Auto(const TEtnoGjenstandsViewer_Auto&) = delete;
    TEtnoGjenstandsViewer_Auto& operator=(const TEtnoGjenstandsViewer_Auto&) = delete;

    // The groups' datasets follow the object row (the editor's Dset_gjenstand) and open.
    void ConnectDatasets(TOracleDataSet* gjenstand);
    // Makes the sixteen controllers, adds them to the editor's list (which owns them) and
    // keeps a reference to each.
    void CreateControllers(TNaxEtnoHendelsesKontrollere* kontrollere, TNaxEtnoHendelser_DBKobling* kobling);

    // The Insert key in a group's grid: runs the row action when it is enabled, else offers
    // a new version of the group first.
    void HandleInsertViaKeyboard(TNaxEtnoHendelsesKontroller* kontroller, QAction* radAction);

    INaxEtnoGjenstandEditor* GetEditor() const { return m_editor; }
    TLaghendelser* GetLaghendelser() const;
    TGjenstand_Package_Auto* GetGjenstand_Package_Auto() const;
    int GetGjenstandID() const;
    TNaxSearchDialog* GetSearchDialog() const { return m_searchDialog.get(); }
    TEtnoGjenstandGroupPages* GetPages() const { return m_pages.get(); }

private:
    void KobleRadAction(size_t gruppeIndex, TEtnoGjenstandGrid& grid, const TEtnoGjenstandOppslag* oppslag);
    // The row action: an empty row to type into, or a row of the key picked in the dialog.
    void LeggTilRad(const TEtnoGjenstandGrid& grid, const TEtnoGjenstandOppslag* oppslag);
    // The apply event of a value group: its rows go through the group's package routines.
    void ApplyVerdi(size_t gruppeIndex, TOracleDataSet* dataset, QChar action, bool& applied, QString& newRowId);
    // The apply event of a relation list: a new row links the group's event.
    void ApplyListe(size_t gruppeIndex, TEtnoGjenstandListe liste, TOracleDataSet* dataset, QChar action, bool& applied,
                    QString& newRowId);
    void BeskrivelseAfterPost();
    // Opens every group's datasets that are closed (the object row opened again).
    void AapneGrupper();
    const TEtnoGjenstandGruppeWidgets* GruppeOf(TNaxEtnoHendelsesKontroller* kontroller) const;

    INaxEtnoGjenstandEditor* m_editor;
    // The receiver of the wiring's connections: they end with it.
    std::unique_ptr<QObject> m_context;
    std::unique_ptr<TNaxSearchDialog> m_searchDialog;
    std::unique_ptr<TEtnoGjenstandGroupPages> m_pages;
    bool m_connected = false;
    // By group, in the order of the settings; the editor's controller list owns them.
    std::vector<TNaxEtnoHendelsesKontroller*> m_kontrollere;
};
