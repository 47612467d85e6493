#pragma once

#include <QString>
#include <QStringList>

// A settings file of "[Section]" headers and "Key=Value" lines, read and written as it is:
// sections and keys are found without regard to case, values are taken whole (trimmed, with
// no quoting, escapes or lists), and writing a value keeps every other line, comments
// included, where it was.
class TNaxIniFile {
public:
    // A file that cannot be read, or a line that is neither a header, a key, a comment nor
    // blank, raises, naming the file and the line.
    static TNaxIniFile Read(const QString& fileName);

    QString Value(const QString& section, const QString& key) const;
    void SetValue(const QString& section, const QString& key, const QString& value);
    QString Text() const;
    // Written whole or not at all.
    void Save(const QString& fileName) const;

private:
    // The index of the header line, or -1.
    qsizetype sectionLine(const QString& section) const;
    // The index of the key's line in the section starting at `header`, or -1.
    qsizetype keyLine(qsizetype header, const QString& key) const;
    qsizetype sectionEnd(qsizetype header) const;

    QStringList m_lines;
};
