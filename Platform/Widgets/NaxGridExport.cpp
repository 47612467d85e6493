#include "NaxGridExport.h"

#include "NaxException.h"
#include "NaxGridDelegate.h"
#include "NaxSaveFile.h"
#include "NaxStatusLine.h"
#include "OracleDataSet.h"
#include "OracleEditorSupport.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTextStream>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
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

// A date as the sheet writes the dates it holds no date cell for: "1850-06-01", or
// "1850-06-01 12:30:00" with a time. It reads alike under every locale and, as text, sorts as
// the dates do.
QString IsoDateText(const QDate& day, const QTime& time)
{
    const QString date = day.toString(QStringLiteral("yyyy-MM-dd"));
    return time == QTime(0, 0) ? date : date + time.toString(QStringLiteral(" hh:mm:ss"));
}

// The texts of the cells as the HTML table and the copied text write them: a date as the
// grid's cells show it, in the user's format (or the server's text where the client has no
// date for it), anything else as the dataset gives it.
class TCellTexts {
public:
    QString Text(const TOracleDataSet& dataSet, int row, const TOracleField& field) const
    {
        if (field.DataType() != ftDate)
            return dataSet.RowText(row, field);
        return m_cells.displayText(OracleDateCellForView(dataSet, row, field), QLocale());
    }

private:
    TNaxGridDelegate m_cells;
};

QString HtmlCell(const TNaxGridExportContent& content, const TCellTexts& texts, int row, const TNaxGridExportColumn& column)
{
    const bool number = column.field && IsNumber(column.field->DataType());
    QString text;
    if (column.field && column.kind != TNaxGridColumnKind::Picture)
        text = texts.Text(*content.dataSet, row, *column.field).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return (number ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>"))
        + (text.isEmpty() ? QStringLiteral("&nbsp;") : text) + QStringLiteral("</td>");
}

lxw_datetime ExcelDateTime(const QDateTime& value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
}

// The digits of text[from, from + count) as a number; -1 when one of them is no digit.
int DigitsValue(QByteArrayView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// A date or a timestamp without time zone as the server writes it ("2020-01-31", "2020-01-31
// 13:45:00", "2020-01-31 13:45:00.25"), read straight into the sheet's date, which is wall
// time as shown; a date read as local time would ask the time-zone rules for every value.
// Nothing for any other text (a time zone, more than four digits of year, BC, infinity).
std::optional<lxw_datetime> ExcelDateTimeFromServerText(QByteArrayView text)
{
    if ((text.size() != 10 && text.size() < 19) || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    lxw_datetime value{DigitsValue(text, 0, 4), DigitsValue(text, 5, 2), DigitsValue(text, 8, 2), 0, 0, 0};
    if (!QDate::isValid(value.year, value.month, value.day))
        return std::nullopt;
    if (text.size() == 10)
        return value;
    if (text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    value.hour = DigitsValue(text, 11, 2);
    value.min = DigitsValue(text, 14, 2);
    const int seconds = DigitsValue(text, 17, 2);
    int fraction = 0;
    int scale = 1;
    if (text.size() > 19) {
        if (text[19] != '.' || text.size() == 20 || text.size() > 26)
            return std::nullopt;
        fraction = DigitsValue(text, 20, text.size() - 20);
        for (qsizetype i = 20; i < text.size(); ++i)
            scale *= 10;
    }
    if (value.hour < 0 || value.hour > 23 || value.min < 0 || value.min > 59 || seconds < 0 || seconds > 59 || fraction < 0)
        return std::nullopt;
    // Milliseconds, as the value read through the dataset holds them.
    value.sec = seconds + double(qint64(fraction) * 1000 / scale) / 1000.0;
    return value;
}

// The first day that every spreadsheet shows as the same date. The 1900 date system counts
// from 1 January 1900 as day 1 and holds a 29 February 1900 that never was, so its days before
// March 1900 are one off from those of programs that count from 30 December 1899, and it has
// no days at all before 1900 (a negative count shows as "#####"). Older dates go as ISO text,
// which every program shows and which sorts as the dates do; so do those past its last day.
const QDate kFirstSheetDate(1900, 3, 1);
const QDate kLastSheetDate(9999, 12, 31);

// The characters a cell holds.
constexpr qsizetype kCellLimit = 32767;

// A text cut to what a cell holds, with a marker that shows it was cut.
QString FittedToCell(const QString& text)
{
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

// The sheet bears the name the user gave the file, less what a sheet's name may not hold
// (some characters, more than 31 of them, an apostrophe first or last); "Ark1" when nothing
// is left.
QString SheetName(const QString& path)
{
    static const QRegularExpression notInName(QStringLiteral(R"([\[\]:*?/\\])"));
    static const QRegularExpression apostrophesAtEnds(QStringLiteral("^'+|'+$"));
    const QString name = QFileInfo(path).completeBaseName().remove(notInName).left(31).remove(apostrophesAtEnds).trimmed();
    return name.isEmpty() ? QStringLiteral("Ark1") : name;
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
        m_sheet = workbook_add_worksheet(m_workbook, SheetName(path).toUtf8().constData());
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
        if (field.DataType() == ftDate) {
            WriteDate(sheetRow, sheetColumn, dataSet, row, field);
            return;
        }
        if (const std::optional<QByteArrayView> text = dataSet.RowFetchedText(row, field);
            text && !text->isEmpty() && WriteServerText(sheetRow, sheetColumn, field.DataType(), *text))
            return;
        const QVariant value = dataSet.RowValue(row, field);
        if (value.isNull())
            return;
        switch (field.DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftFloat:
            Check(worksheet_write_number(m_sheet, sheetRow, sheetColumn, value.toDouble(), nullptr));
            return;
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
    // A number or a text cell straight from the server's text of a fetched value, which is
    // what the dataset would convert it from; false when it needs the dataset's conversion.
    bool WriteServerText(lxw_row_t sheetRow, lxw_col_t sheetColumn, TFieldType type, QByteArrayView text)
    {
        if (IsNumber(type)) {
            double number = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
            if (error != std::errc() || end != text.data() + text.size())
                return false;
            Check(worksheet_write_number(m_sheet, sheetRow, sheetColumn, number, nullptr));
            return true;
        }
        // A text of at most a cell's length in bytes is at most that in characters.
        if (!OracleShownAsFetched(type) || text.size() > kCellLimit)
            return false;
        m_cell.assign(text.data(), size_t(text.size()));
        Check(worksheet_write_string(m_sheet, sheetRow, sheetColumn, m_cell.c_str(), nullptr));
        return true;
    }

    void WriteDate(lxw_row_t sheetRow, lxw_col_t sheetColumn, const TOracleDataSet& dataSet, int row, const TOracleField& field)
    {
        // A date's text is never empty: empty is NULL.
        const std::optional<QByteArrayView> text = dataSet.RowFetchedText(row, field);
        if (text && text->isEmpty())
            return;
        if (const auto excel = text ? ExcelDateTimeFromServerText(*text) : std::nullopt) {
            WriteDateTime(sheetRow, sheetColumn, *excel);
            return;
        }
        const QVariant value = dataSet.RowValue(row, field);
        if (value.isNull())
            return;
        if (!value.toDateTime().isValid()) {
            // One the client has no date for (before year 1, after 9999, infinity): the text
            // the grid shows for it.
            if (const QString shown = OracleDateCellForView(dataSet, row, field).toString(); !shown.isEmpty())
                WriteText(sheetRow, sheetColumn, shown, nullptr);
            return;
        }
        WriteDateTime(sheetRow, sheetColumn, ExcelDateTime(value.toDateTime()));
    }

    // A date cell, shown with its time when it has one; a date the sheet does not show alike
    // everywhere as ISO text.
    void WriteDateTime(lxw_row_t sheetRow, lxw_col_t sheetColumn, lxw_datetime excel)
    {
        const QDate day(excel.year, excel.month, excel.day);
        if (day < kFirstSheetDate || day > kLastSheetDate) {
            WriteText(sheetRow, sheetColumn, IsoDateText(day, QTime(excel.hour, excel.min, int(excel.sec))), nullptr);
            return;
        }
        const bool withTime = excel.hour != 0 || excel.min != 0 || excel.sec != 0;
        Check(worksheet_write_datetime(m_sheet, sheetRow, sheetColumn, &excel, withTime ? m_dateTime : m_date));
    }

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
    std::string m_cell;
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
    QFileDialog dialog(grid.window(), QString(), NaxUserDocumentsFolder());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first() : QString();
}

// Asks for the file, writes it and says on the status line where it went.
bool SaveGrid(const TNaxResultGrid& grid, bool allRows, const QString& filter, const QString& suffix,
              bool (*write)(const TNaxGridExportContent&, const QString&, const TNaxExportProgress&))
{
    const QString path = AskForFile(grid, filter, suffix);
    if (path.isEmpty())
        return false;
    const TNaxGridExportContent content = grid.ExportContent(allRows);
    if (!WithProgress(grid, [&](const TNaxExportProgress& progress) { return write(content, path, progress); }))
        return false;
    NaxTellFileWritten(path);
    return true;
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
    const TCellTexts texts;
    const int total = int(content.rows.size());
    for (int done = 0; done < total; ++done) {
        if (!Continue(progress, done, total)) {
            file.cancelWriting();
            return false;
        }
        out << "<tr>";
        for (const TNaxGridExportColumn& column : content.columns)
            out << HtmlCell(content, texts, content.rows[size_t(done)], column);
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

QString NaxGridContentAsText(const TNaxGridExportContent& content)
{
    QString text;
    const TCellTexts texts;
    for (const int row : content.rows) {
        QStringList cells;
        for (const TNaxGridExportColumn& column : content.columns) {
            QString cell;
            if (column.field && column.kind != TNaxGridColumnKind::Picture)
                cell = texts.Text(*content.dataSet, row, *column.field);
            // A tab or line break inside a value would split the row.
            cells.append(cell.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        }
        text += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    return text;
}

bool NaxSaveGridAsHTML(const TNaxResultGrid& grid, bool allRows)
{
    return SaveGrid(grid, allRows, QStringLiteral("HTML (*.htm *.html)"), QStringLiteral("htm"), NaxWriteGridAsHTML);
}

bool NaxSaveGridAsExcel(const TNaxResultGrid& grid, bool allRows)
{
    return SaveGrid(grid, allRows, QStringLiteral("Excel (*.xlsx)"), QStringLiteral("xlsx"), NaxWriteGridAsExcel);
}
