#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <Qt>
#include <functional>
#include <memory>

class INaxDBServices;
class QAbstractItemView;
class QComboBox;
class QLabel;
class QTableView;
class TOracleDataSet;
class TOracleDataSetModel;
class QUrl;
class QWidget;
class TGyldigrevitapakke;

// Small commands that the ethnographic viewers and their dialogs share.

// The registry key and value of the accession catalogue's web server, for example
// "https://tilvekst.museum.no"; a deployment setting of each workstation.
inline const QString kTilvekstKey = QStringLiteral("\\Software\\NAX\\Etnografisk");
inline const QString kTilvekstServerValue = QStringLiteral("Tilvekstserver");

// The catalogue page of a museum number under a server's base address. The number is
// upper-cased, loses its first character when it holds "QVJ" (those numbers are catalogued
// without their prefix), and is percent-encoded, so that "&" or "#" in it cannot change the
// address. A base address that is not http(s) is refused with a message.
QUrl TilvekstSideAdresse(const QString& baseAddress, const QString& museumsnr);
// Opens the catalogue page of the number in the user's browser, with the base address from
// the registry; an unset or unusable address is refused with a message and opens nothing.
void VisTilvekstSide(const QString& museumsnr);

// Names the condition codes of a list ("0" to "3") as the searches name them ("1
// Tilfredsstillende"), from the server's list of codes: each item's tooltip, and the label
// beside the list, which names the chosen code. The items stay the codes the object holds.
void NavngiTilstandskoder(QComboBox* liste, QLabel* navn, const std::shared_ptr<INaxDBServices>& services);

// What a measurement field's short caption ("Stb", "L") means ("Største bredde", "Lengde");
// empty for a field whose caption says it in full.
QString MaalForklaring(const QString& felt);
// The measurement fields' short column captions explained in their headers' tooltips.
void ForklarMaal(TOracleDataSetModel* model);

// The image viewer's list of media files (ids each followed by "#"), passed in by the
// caller.
using TShowMediaFileList = std::function<void(const std::shared_ptr<INaxDBServices>& services, const QString& ids)>;
// Shows the scanned catalogue cards of a museum number; a number without cards is refused
// with a message that names it, and nothing is shown.
void VisEtnokort(TGyldigrevitapakke* pakke, const QString& museumsnr, const std::shared_ptr<INaxDBServices>& services,
                 const TShowMediaFileList& showMediaFileList);

// A dataset in edit or insert state; open with a row.
bool NaxEditing(const TOracleDataSet* dataSet);
bool NaxHasRow(const TOracleDataSet* dataSet);
// The integer of a text; 0 when it is none.
qint64 NaxIdOf(const QString& text);

// Focuses the grid on its first visible column.
void FocusFirstGridColumn(QAbstractItemView* grid);
// Tab and Shift+Tab in a grid's key-down event: Tab moves to the next visible column and
// leaves the grid for the form's next control only from the last; Shift+Tab mirrors it from
// the first; a grid with one visible column is never left. A handled key becomes 0.
void GridTabKey(QAbstractItemView* grid, int& key, Qt::KeyboardModifiers shift, QWidget* form);
// Lets GridTabKey handle the grid's Tab keys from now on.
void InstallGridTabKey(QAbstractItemView* grid, QWidget* form);

// A read-only grid of the dataset that shows only the given fields (name, caption), with
// their captions; every reopen of the dataset runs the same select, so the columns stay.
QTableView* NaxFieldGrid(QWidget* parent, TOracleDataSet* dataSet, const QList<QPair<QString, QString>>& columns);
// Makes the cells of a field of a dataset's grid a look-up: the button looks for everything
// ("%"), a typed text for itself; the look-up writes the row, not the typed value.
void InstallCellLookup(QAbstractItemView* grid, const QString& field, const std::function<void(const QString&)>& lookup);
