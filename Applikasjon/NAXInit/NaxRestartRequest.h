#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The restart request that the program leaves for the restart helper: files to put in place
// ("rename": target and source, in the order they were added) and the program to start again
// with its arguments ("restart"). Writer and helper read and write it through this class
// only, so paths and arguments with blanks, quotes or line breaks arrive as they were sent.
class TNaxRestartRequest {
public:
    struct TRename {
        QString target;
        QString source;
    };

    // Reads the file; a missing or unreadable file gives an empty request.
    static TNaxRestartRequest Load(const QString& fileName);
    // Writes the whole request; raises an Exception naming the file when that fails.
    void Save(const QString& fileName) const;

    // A later file for the same target replaces the earlier one, in its place.
    void SetRename(const QString& target, const QString& source);
    void RemoveRename(const QString& target);
    const QList<TRename>& Renames() const { return m_renames; }

    void SetRestart(const QString& application, const QStringList& arguments, qint64 handle);
    const QString& Application() const { return m_application; }
    const QStringList& Arguments() const { return m_arguments; }

private:
    QList<TRename> m_renames;
    QString m_application;
    QStringList m_arguments;
    qint64 m_handle = 0;
};

// One text as a quoted INI value ("..." with \\, \" and \n escaped), and back; UnquoteIniText
// reads one quoted text from the start of `line` at `position` and moves past it.
QString QuoteIniText(const QString& text);
QString UnquoteIniText(const QString& line, qsizetype& position);

// Arguments as one line of quoted texts separated by blanks, and back.
QString JoinQuotedArguments(const QStringList& arguments);
QStringList SplitQuotedArguments(const QString& line);
