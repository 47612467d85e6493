#pragma once

#include "NaxResultGrid.h"

#include <QString>
#include <functional>

// Saving a result grid's rows, all or the selected ones, as an HTML table or as a real
// Excel workbook (.xlsx): the visible columns in their order under their captions, one line
// per row in display order. Files write numbers with a decimal point under every locale; the
// HTML table and the text write dates as the grid shows them.

// Told how far a long export has come; false cancels it.
using TNaxExportProgress = std::function<bool(int done, int total)>;

// Write the file and return true; false when cancelled. The file is written beside its
// target and takes its place only when whole: a cancel or a failure leaves an earlier file as
// it was. A file that cannot be written raises an error naming it and the system's reason.
bool NaxWriteGridAsHTML(const TNaxGridExportContent& content, const QString& path,
                        const TNaxExportProgress& progress = {});
// Numbers are numbers, dates dates from 1 March 1900 to the end of year 9999; a date outside
// them is ISO text, which every spreadsheet shows as written ("1850-06-01", and as the grid
// shows them "0044-03-15 BC", "10000-01-01", "infinity"); a text longer than a cell holds is
// cut and ends in " [...]"; the header row is bold and stays in view; columns are as wide as
// in the grid.
bool NaxWriteGridAsExcel(const TNaxGridExportContent& content, const QString& path,
                         const TNaxExportProgress& progress = {});

// The rows as plain text for the clipboard: one line per row, the visible columns' values
// separated by tabs (a picture column is empty), lines ended by CR LF.
QString NaxGridContentAsText(const TNaxGridExportContent& content);

// Ask for the file with the save dialog, then write it while a progress window offers to
// cancel; the status line then says where the file went. False when the dialog or the
// export was cancelled.
bool NaxSaveGridAsHTML(const TNaxResultGrid& grid, bool allRows);
bool NaxSaveGridAsExcel(const TNaxResultGrid& grid, bool allRows);
