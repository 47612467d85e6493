#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <Qt>
#include <functional>
#include <memory>

class INaxDBServices;
class QAbstractItemView;
class QTableView;
class TOracleDataSet;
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

// The image viewer's list of media files (ids each followed by "#"), passed in by the
// caller.
using TShowMediaFileList = std::function<void(const std::shared_ptr<INaxDBServices>& services, const QString& ids)>;
// Shows the scanned catalogue cards of a museum number; a number without cards is refused
// with a message that names it, and nothing is shown.
void VisEtnokort(TGyldigrevitapakke* pakke, const QString& museumsnr, const std::shared_ptr<INaxDBServices>& services,
                 const TShowMediaFileList& showMediaFileList);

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
