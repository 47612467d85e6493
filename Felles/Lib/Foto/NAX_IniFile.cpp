/*
 * Keeps a settings file as its list of lines and answers reads and writes by scanning it. A
 * section runs from its header to the next header or the end. Lookups take the first header and
 * the first key that match without regard to case. SetValue edits or inserts one line, so Text and
 * Save give back every other line unchanged, apart from endings written as LF.
 */
#include "NAX_IniFile.h"

#include "NaxException.h"
#include "NaxSaveFile.h"

#include <QFile>

namespace {

bool IsHeader(const QString& line)
{
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'));
}

bool IsComment(const QString& line)
{
    const QString trimmed = line.trimmed();
    return trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

QString HeaderName(const QString& line)
{
    const QString trimmed = line.trimmed();
    return trimmed.mid(1, trimmed.size() - 2).trimmed();
}

QString KeyName(const QString& line)
{
    return line.left(line.indexOf(QLatin1Char('='))).trimmed();
}

} // namespace

TNaxIniFile TNaxIniFile::Read(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Kan ikke lese filen %1: %2").arg(fileName, file.errorString()));
    TNaxIniFile ini;
    QString text = QString::fromUtf8(file.readAll());
    // Endings become LF, and the empty piece split leaves after a final newline is dropped; Text
    // adds that newline back.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ini.m_lines = text.split(QLatin1Char('\n'));
    if (!ini.m_lines.isEmpty() && ini.m_lines.constLast().isEmpty())
        ini.m_lines.removeLast();
    for (qsizetype i = 0; i < ini.m_lines.size(); ++i) {
        const QString& line = ini.m_lines[i];
        // Any line holding '=' counts as a key, even "=x"; the error numbers lines from 1.
        if (!IsComment(line) && !IsHeader(line) && !line.contains(QLatin1Char('=')))
            throw Exception(QStringLiteral("Linje %1 i %2 er verken en seksjon eller en nøkkel med verdi: %3")
                                .arg(i + 1)
                                .arg(fileName, line));
    }
    return ini;
}

qsizetype TNaxIniFile::sectionLine(const QString& section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        if (IsHeader(m_lines[i]) && HeaderName(m_lines[i]).compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

qsizetype TNaxIniFile::sectionEnd(qsizetype header) const
{
    qsizetype end = header + 1;
    // The end is exclusive: the next header's index, or the line count for the last section.
    while (end < m_lines.size() && !IsHeader(m_lines[end]))
        ++end;
    return end;
}

qsizetype TNaxIniFile::keyLine(qsizetype header, const QString& key) const
{
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i)
        if (!IsComment(m_lines[i]) && KeyName(m_lines[i]).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TNaxIniFile::Value(const QString& section, const QString& key) const
{
    const qsizetype header = sectionLine(section);
    const qsizetype line = header < 0 ? -1 : keyLine(header, key);
    if (line < 0)
        return {};
    const QString& text = m_lines[line];
    // Everything after the first '=', so "a=b=c" gives "b=c". A missing section, missing key or
    // empty value all give an empty string.
    return text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
}

void TNaxIniFile::SetValue(const QString& section, const QString& key, const QString& value)
{
    const QString entry = key + QLatin1Char('=') + value;
    qsizetype header = sectionLine(section);
    if (header < 0) {
        m_lines << QLatin1Char('[') + section + QLatin1Char(']');
        header = m_lines.size() - 1;
    }
    const qsizetype line = keyLine(header, key);
    if (line >= 0) {
        // The whole line is replaced, so its old spacing and the key's spelling give way to the
        // caller's.
        m_lines[line] = entry;
        return;
    }
    // After the section's last key, before the blank lines that part it from the next one.
    qsizetype at = sectionEnd(header);
    // With [A], x=1, a blank line and [B], the end is 3; backing over the blank gives 2, so y=2
    // lands after x=1. In an empty section it lands right after the header.
    while (at > header + 1 && m_lines[at - 1].trimmed().isEmpty())
        --at;
    m_lines.insert(at, entry);
}

QString TNaxIniFile::Text() const
{
    return m_lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void TNaxIniFile::Save(const QString& fileName) const
{
    TNaxSaveFile file(fileName);
    // When open fails nothing is written; only a false FlushAndCommit raises, with its reason.
    if (file.open(QIODevice::WriteOnly))
        file.write(Text().toUtf8());
    if (!file.FlushAndCommit())
        throw Exception(QStringLiteral("Kan ikke lagre filen %1: %2").arg(fileName, file.FailureReason()));
}
