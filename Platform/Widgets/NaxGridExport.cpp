#include "NaxGridExport.h"

#include "NaxException.h"
#include "OracleDataSet.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>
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

// One workbook being written, closed (and so freed) whatever happens.
class TWorkbook {
public:
    explicit TWorkbook(const QString& path)
        : m_path(path)
    {
        lxw_workbook_options options{};
        // Rows go to the file as they are written, so that 100 000 rows need little memory.
        options.constant_memory = LXW_TRUE;
        m_workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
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
    }
    TWorkbook(const TWorkbook&) = delete;
    TWorkbook& operator=(const TWorkbook&) = delete;

    void Close()
    {
        const lxw_error error = workbook_close(m_workbook);
        m_workbook = nullptr;
        if (error != LXW_NO_ERROR)
            RaiseNotWritten(m_path, QString::fromUtf8(lxw_strerror(error)));
    }

    void WriteHeader(const std::vector<TNaxGridExportColumn>& columns)
    {
        for (size_t column = 0; column < columns.size(); ++column) {
            if (columns[column].width > 0)
                worksheet_set_column_pixels(m_sheet, lxw_col_t(column), lxw_col_t(column), uint32_t(columns[column].width), nullptr);
            worksheet_write_string(m_sheet, 0, lxw_col_t(column), columns[column].caption.toUtf8().constData(), m_bold);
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
            worksheet_write_number(m_sheet, sheetRow, sheetColumn, value.toDouble(), nullptr);
            return;
        case ftDate: {
            const QDateTime dateTime = value.toDateTime();
            lxw_datetime excel = ExcelDateTime(dateTime);
            worksheet_write_datetime(m_sheet, sheetRow, sheetColumn, &excel,
                                     dateTime.time() == QTime(0, 0) ? m_date : m_dateTime);
            return;
        }
        case ftBoolean:
            worksheet_write_boolean(m_sheet, sheetRow, sheetColumn, value.toBool(), nullptr);
            return;
        case ftBlob:
        case ftOraBlob:
            return;
        default:
            worksheet_write_string(m_sheet, sheetRow, sheetColumn, dataSet.RowText(row, field).toUtf8().constData(), nullptr);
        }
    }

private:
    QString m_path;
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
    QSaveFile file(path);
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
    if (!file.commit())
        RaiseNotWritten(path, file.errorString());
    return true;
}

bool NaxWriteGridAsExcel(const TNaxGridExportContent& content, const QString& path, const TNaxExportProgress& progress)
{
    NAX_ASSERT(content.dataSet || content.rows.empty());
    TWorkbook workbook(path);
    workbook.WriteHeader(content.columns);
    const int total = int(content.rows.size());
    for (int done = 0; done < total; ++done) {
        if (!Continue(progress, done, total)) {
            workbook.Close();
            QFile::remove(path);
            return false;
        }
        for (size_t column = 0; column < content.columns.size(); ++column)
            workbook.WriteCell(lxw_row_t(done + 1), lxw_col_t(column), *content.dataSet, content.rows[size_t(done)],
                               content.columns[column]);
    }
    workbook.Close();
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
