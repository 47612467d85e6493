/*
 * Reads and writes the restart request as a small INI text: a [rename] section of quoted
 * target=source pairs and a [restart] section with application, cmdline and handle. Each path and
 * argument goes through QuoteIniText on the way out and UnquoteIniText on the way in. Those escape
 * backslash, double quote, CR and LF, so a value holding blanks, '=', brackets or line breaks
 * comes back from Load as it went into Save. Load is lenient: unknown sections, unknown keys and
 * malformed lines are skipped, and a file that cannot be opened gives an empty request.
 */
#include "NaxRestartRequest.h"

#include "NaxException.h"
#include "NaxSaveFile.h"

#include <QFile>
#include <QTextStream>

namespace {

// Load lowers the header text before comparing it, so "[Rename]" or "[RESTART]" are read as well;
// Save writes these lower-case forms.
const QString kRename = QStringLiteral("rename");
const QString kRestart = QStringLiteral("restart");

// Stops at the end of the line, so afterwards position may equal line.size(); callers check that
// before reading line.at(position).
void SkipBlanks(const QString& line, qsizetype& position)
{
    while (position < line.size() && line.at(position).isSpace())
        ++position;
}

} // namespace

QString QuoteIniText(const QString& text)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            quoted += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\n'))
            quoted += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            quoted += QStringLiteral("\\r");
        else
            quoted += c;
    }
    return quoted + QLatin1Char('"');
}

// When no quote follows the blanks, it returns an empty text and leaves position just after the
// blanks; a caller cannot tell that apart from a quoted empty text "" except by position.
QString UnquoteIniText(const QString& line, qsizetype& position)
{
    SkipBlanks(line, position);
    QString text;
    if (position >= line.size() || line.at(position) != QLatin1Char('"'))
        return text;
    // Without a closing quote the text runs to the end of the line and position ends at
    // line.size().
    for (++position; position < line.size(); ++position) {
        QChar c = line.at(position);
        if (c == QLatin1Char('"')) {
            ++position;
            break;
        }
        if (c == QLatin1Char('\\') && position + 1 < line.size()) {
            c = line.at(++position);
            c = c == QLatin1Char('n') ? QLatin1Char('\n') : c == QLatin1Char('r') ? QLatin1Char('\r') : c;
        }
        text += c;
    }
    return text;
}

QString JoinQuotedArguments(const QStringList& arguments)
{
    QStringList quoted;
    for (const QString& argument : arguments)
        quoted << QuoteIniText(argument);
    return quoted.join(QLatin1Char(' '));
}

// Reads quoted texts one after another until the line ends or a character outside quotes is not a
// blank; anything from there on is dropped. Example: "a b" "" x "c" gives the two arguments "a b"
// and an empty text.
QStringList SplitQuotedArguments(const QString& line)
{
    QStringList arguments;
    qsizetype position = 0;
    for (SkipBlanks(line, position); position < line.size(); SkipBlanks(line, position)) {
        if (line.at(position) != QLatin1Char('"'))
            break;
        arguments << UnquoteIniText(line, position);
    }
    return arguments;
}

TNaxRestartRequest TNaxRestartRequest::Load(const QString& fileName)
{
    TNaxRestartRequest request;
    QFile file(fileName);
    // A missing or unreadable file returns the default request: no renames, an empty application
    // and handle 0.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return request;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QString section;
    while (!in.atEnd()) {
        // Trimming lets section headers and quoted targets be indented or followed by blanks.
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        qsizetype position = 0;
        // In a rename section a line is used only when it starts with a quote and has '=' after
        // the quoted target; other lines are skipped without notice.
        if (section == kRename && line.startsWith(QLatin1Char('"'))) {
            const QString target = UnquoteIniText(line, position);
            SkipBlanks(line, position);
            if (position < line.size() && line.at(position) == QLatin1Char('=')) {
                ++position;
                request.SetRename(target, UnquoteIniText(line, position));
            }
        } else if (section == kRestart) {
            // key and value are taken before the check below; a line without '=' gives equals -1
            // and is then skipped.
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            const QString key = line.left(equals).trimmed().toLower();
            const QString value = line.mid(equals + 1);
            if (equals < 0)
                continue;
            if (key == QStringLiteral("application")) {
                // position is still 0 here, and UnquoteIniText skips the blanks after '=' itself,
                // so application=  "x" is read as x.
                request.m_application = UnquoteIniText(value, position);
            } else if (key == QStringLiteral("cmdline")) {
                request.m_arguments = SplitQuotedArguments(value);
            } else if (key == QStringLiteral("handle")) {
                // A handle that is not a number reads as 0.
                request.m_handle = value.trimmed().toLongLong();
            }
        }
    }
    return request;
}

void TNaxRestartRequest::Save(const QString& fileName) const
{
    QString text;
    // A section is written only when it holds something. With an empty application the arguments
    // and the handle are not written either, so Load gives them back empty and 0.
    if (!m_renames.isEmpty()) {
        text += QStringLiteral("[%1]\n").arg(kRename);
        for (const TRename& rename : m_renames)
            text += QuoteIniText(rename.target) + QLatin1Char('=') + QuoteIniText(rename.source) + QLatin1Char('\n');
    }
    if (!m_application.isEmpty()) {
        text += QStringLiteral("[%1]\napplication=%2\ncmdline=%3\nhandle=%4\n")
                    .arg(kRestart, QuoteIniText(m_application), JoinQuotedArguments(m_arguments))
                    .arg(m_handle);
    }
    TNaxSaveFile file(fileName);
    // Open, write and FlushAndCommit are tried in that order; the first that fails raises the
    // Exception with the file name and TNaxSaveFile's reason.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.FlushAndCommit())
        throw Exception(QStringLiteral("Kan ikke skrive %1: %2").arg(fileName, file.FailureReason()));
}

// Replacing the source in place keeps the entry where it was first added, so a later SetRename for
// the same target does not move it to the end.
void TNaxRestartRequest::SetRename(const QString& target, const QString& source)
{
    for (TRename& rename : m_renames) {
        if (rename.target == target) {
            rename.source = source;
            return;
        }
    }
    m_renames.append({target, source});
}

void TNaxRestartRequest::RemoveRename(const QString& target)
{
    // Removes every entry with that target; SetRename keeps targets unique, so that is at most
    // one.
    m_renames.removeIf([&target](const TRename& rename) { return rename.target == target; });
}

void TNaxRestartRequest::SetRestart(const QString& application, const QStringList& arguments, qint64 handle)
{
    m_application = application;
    m_arguments = arguments;
    m_handle = handle;
}
