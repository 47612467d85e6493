#include "NaxGridExport.h"

#include "NaxException.h"
#include "NaxSaveFile.h"
#include "OracleDataSet.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextStream>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <xlsxwriter.h>

namespace {

// How many rows are written between two reports of progress.
constexpr int kProgressStep = 1000;

bool IsNumber(TFieldType type)
{
    return type == ftSmallint || type == ftInteger || type == ftFloat;
}

bool Continue(const TNaxExportProgress& progress, int done, int total)
{
    return !progress || done % kProgressStep != 0 || progress(done, total);
}

[[noreturn]] void RaiseNotWritten(const QString& path, const QString& reason)
{
    throw Exception(QStringLiteral("Kunne ikke skrive filen \"%1\": %2").arg(path, reason));
}

QString HtmlCell(const TNaxGridExportContent& content, int row, const TNaxGridExportColumn& column)
{
    const bool number = column.field && IsNumber(column.field->DataType());
    QString text;
    if (column.field && column.kind != TNaxGridColumnKind::Picture)
        text = content.dataSet->RowText(row, *column.field).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return (number ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>"))
        + (text.isEmpty() ? QStringLiteral("&nbsp;") : text) + QStringLiteral("</td>");
}

lxw_datetime ExcelDateTime(const QDateTime& value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
}

// The sheet's date cells show dates as these texts do; a date it cannot hold goes as text.
const QString kDateText = QStringLiteral("dd.MM.yyyy");
const QString kDateTimeText = QStringLiteral("dd.MM.yyyy hh:mm:ss");

// The days a spreadsheet can hold as dates.
bool IsSpreadsheetDate(const QDate& date)
{
    return date >= QDate(1900, 1, 1) && date <= QDate(9999, 12, 31);
}

// A text cut to what a cell holds, with a marker that shows it was cut.
QString FittedToCell(const QString& text)
{
    constexpr qsizetype kCellLimit = 32767;
    static const QString kCutMarker = QStringLiteral(" [...]");
    return text.size() <= kCellLimit ? text : text.left(kCellLimit - kCutMarker.size()) + kCutMarker;
}

// Why writing the file failed: the system's reason when it gave one (errno cleared before
// the call), and the library's.
QString FileFailureReason(lxw_error error)
{
    const QString library = QString::fromUtf8(lxw_strerror(error));
    return errno != 0 ? qt_error_string(errno) + QStringLiteral(" (") + library + QLatin1Char(')') : library;
}

// A free name beside the target for the workbook while it is written, so that the target
// stays as it was until the whole workbook is there.
QString TemporaryPathBeside(const QString& path)
{
    const QFileInfo target(path);
    QTemporaryFile reserved(target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".XXXXXX")));
    if (!reserved.open())
        RaiseNotWritten(path, reserved.errorString());
    // The workbook makes the file anew, with the permissions new files get.
    return reserved.fileName();
}

// One workbook being written beside its target and put in the target's place by Commit;
// otherwise closed and removed whatever happens, which leaves the target as it was.
class TWorkbook {
public:
    explicit TWorkbook(const QString& path)
        : m_path(path), m_temporaryPath(TemporaryPathBeside(path))
    {
        lxw_workbook_options options{};
        // Rows go to the file as they are written, so that 100 000 rows need little memory.
        options.constant_memory = LXW_TRUE;
        m_workbook = workbook_new_opt(QFile::encodeName(m_temporaryPath).constData(), &options);
        if (!m_workbook)
            RaiseNotWritten(path, QStringLiteral("kan ikke opprettes"));
        m_sheet = workbook_add_worksheet(m_workbook, nullptr);
        m_bold = workbook_add_format(m_workbook);
        format_set_bold(m_bold);
        m_date = workbook_add_format(m_workbook);
        format_set_num_format(m_date, "dd.mm.yyyy");
        m_dateTime = workbook_add_format(m_workbook);
        format_set_num_format(m_dateTime, "dd.mm.yyyy hh:mm:ss");
    }
    ~TWorkbook()
    {
        if (m_workbook)
            workbook_close(m_workbook);
        if (!m_committed)
            QFile::remove(m_temporaryPath);
    }
    TWorkbook(const TWorkbook&) = delete;
    TWorkbook& operator=(const TWorkbook&) = delete;

    // Finishes the workbook and puts it in the target's place.
    void Commit()
    {
        // The library keeps the rows in a temporary file of its own and does not report a
        // failed write there (a full disk), which would leave rows out of the sheet.
        errno = 0;
        if (FILE* rows = m_sheet->optimize_tmpfile; rows && (std::fflush(rows) != 0 || std::ferror(rows)))
            RaiseNotWritten(m_path, errno != 0 ? qt_error_string(errno) : QStringLiteral("skrivefeil i mellomlageret"));
        errno = 0;
        const lxw_error error = workbook_close(m_workbook);
        m_workbook = nullptr;
        if (error != LXW_NO_ERROR)
            RaiseNotWritten(m_path, FileFailureReason(error));
        if (std::rename(QFile::encodeName(m_temporaryPath).constData(), QFile::encodeName(m_path).constData()) != 0)
            RaiseNotWritten(m_path, qt_error_string(errno));
        m_committed = true;
    }

    void WriteHeader(const std::vector<TNaxGridExportColumn>& columns)
    {
        for (size_t column = 0; column < columns.size(); ++column) {
            if (columns[column].width > 0)
                Check(worksheet_set_column_pixels(m_sheet, lxw_col_t(column), lxw_col_t(column),
                                                  uint32_t(columns[column].width), nullptr));
            WriteText(0, lxw_col_t(column), columns[column].caption, m_bold);
        }
        worksheet_freeze_panes(m_sheet, 1, 0);
    }

    void WriteCell(lxw_row_t sheetRow, lxw_col_t sheetColumn, const TOracleDataSet& dataSet, int row,
                   const TNaxGridExportColumn& column)
    {
        if (!column.field || column.kind == TNaxGridColumnKind::Picture)
            return;
        const TOracleField& field = *column.field;
        const QVariant value = dataSet.RowValue(row, field);
        if (value.isNull())
            return;
        switch (field.DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftFloat:
            Check(worksheet_write_number(m_sheet, sheetRow, sheetColumn, value.toDouble(), nullptr));
            return;
        case ftDate: {
            const QDateTime dateTime = value.toDateTime();
            const bool withTime = dateTime.time() != QTime(0, 0);
            if (!IsSpreadsheetDate(dateTime.date())) {
                WriteText(sheetRow, sheetColumn, dateTime.toString(withTime ? kDateTimeText : kDateText), nullptr);
                return;
            }
            lxw_datetime excel = ExcelDateTime(dateTime);
            Check(worksheet_write_datetime(m_sheet, sheetRow, sheetColumn, &excel, withTime ? m_dateTime : m_date));
            return;
        }
        case ftBoolean:
            Check(worksheet_write_boolean(m_sheet, sheetRow, sheetColumn, value.toBool(), nullptr));
            return;
        case ftBlob:
        case ftOraBlob:
            return;
        default:
            WriteText(sheetRow, sheetColumn, dataSet.RowText(row, field), nullptr);
        }
    }

private:
    void WriteText(lxw_row_t sheetRow, lxw_col_t sheetColumn, const QString& text, lxw_format* format)
    {
        Check(worksheet_write_string(m_sheet, sheetRow, sheetColumn, FittedToCell(text).toUtf8().constData(), format));
    }

    // Every write is checked: one that fails fails the export instead of leaving a workbook
    // with holes.
    void Check(lxw_error error) const
    {
        if (error != LXW_NO_ERROR)
            RaiseNotWritten(m_path, QString::fromUtf8(lxw_strerror(error)));
    }

    QString m_path;
    QString m_temporaryPath;
    bool m_committed = false;
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_bold = nullptr;
    lxw_format* m_date = nullptr;
    lxw_format* m_dateTime = nullptr;
};

// Runs the export with a progress window that appears when it takes a while.
bool WithProgress(const TNaxResultGrid& grid, const std::function<bool(const TNaxExportProgress&)>& write)
{
    QProgressDialog dialog(QStringLiteral("Eksporterer ..."), QStringLiteral("Avbryt"), 0, 1, grid.window());
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(500);
    return write([&](int done, int total) {
        dialog.setMaximum(total);
        dialog.setValue(done);
        return !dialog.wasCanceled();
    });
}

QString AskForFile(const TNaxResultGrid& grid, const QString& filter, const QString& suffix)
{
    // Exports are the user's documents, not the program's.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QFileDialog dialog(grid.window(), QString(), QFileInfo(documents).isDir() ? documents : QDir::homePath());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first() : QString();
}

} // namespace

bool NaxWriteGridAsHTML(const TNaxGridExportContent& content, const QString& path, const TNaxExportProgress& progress)
{
    NAX_ASSERT(content.dataSet || content.rows.empty());
    TNaxSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        RaiseNotWritten(path, file.errorString());
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>"
        << QFileInfo(path).completeBaseName().toHtmlEscaped() << "</title>\n</head>\n<body>\n"
        << "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr>";
    for (const TNaxGridExportColumn& column : content.columns)
        out << "<th>" << column.caption.toHtmlEscaped() << "</th>";
    out << "</tr>\n";
    const int total = int(content.rows.size());
    for (int done = 0; done < total; ++done) {
        if (!Continue(progress, done, total)) {
            file.cancelWriting();
            return false;
        }
        out << "<tr>";
        for (const TNaxGridExportColumn& column : content.columns)
            out << HtmlCell(content, content.rows[size_t(done)], column);
        out << "</tr>\n";
    }
    out << "</table>\n</body>\n</html>\n";
    out.flush();
    if (!file.FlushAndCommit())
        RaiseNotWritten(path, file.FailureReason());
    return true;
}

bool NaxWriteGridAsExcel(const TNaxGridExportContent& content, const QString& path, const TNaxExportProgress& progress)
{
    NAX_ASSERT(content.dataSet || content.rows.empty());
    TWorkbook workbook(path);
    workbook.WriteHeader(content.columns);
    const int total = int(content.rows.size());
    for (int done = 0; done < total; ++done) {
        if (!Continue(progress, done, total))
            return false;
        for (size_t column = 0; column < content.columns.size(); ++column)
            workbook.WriteCell(lxw_row_t(done + 1), lxw_col_t(column), *content.dataSet, content.rows[size_t(done)],
                               content.columns[column]);
    }
    workbook.Commit();
    return true;
}

bool NaxSaveGridAsHTML(const TNaxResultGrid& grid, bool allRows)
{
    const QString path = AskForFile(grid, QStringLiteral("HTML (*.htm *.html)"), QStringLiteral("htm"));
    if (path.isEmpty())
        return false;
    const TNaxGridExportContent content = grid.ExportContent(allRows);
    return WithProgress(grid, [&](const TNaxExportProgress& progress) { return NaxWriteGridAsHTML(content, path, progress); });
}

bool NaxSaveGridAsExcel(const TNaxResultGrid& grid, bool allRows)
{
    const QString path = AskForFile(grid, QStringLiteral("Excel (*.xlsx)"), QStringLiteral("xlsx"));
    if (path.isEmpty())
        return false;
    const TNaxGridExportContent content = grid.ExportContent(allRows);
    return WithProgress(grid, [&](const TNaxExportProgress& progress) { return NaxWriteGridAsExcel(content, path, progress); });
}
