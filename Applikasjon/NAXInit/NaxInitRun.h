#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The restart helper's work, apart from how it speaks to the user and starts processes: it
// puts the downloaded files of a restart request (TNaxRestartRequest) in place of those the
// program used while it ran, and starts the program again.
struct TNaxInitEnvironment {
    // A message with OK only.
    std::function<void(const QString& text)> inform;
    // A question with Retry and Cancel; true for Retry.
    std::function<bool(const QString& text)> askRetry;
    // Starts the program with the argument vector, no shell in between; true when it runs.
    std::function<bool(const QString& program, const QStringList& arguments)> start;
    // How long a target may stay busy before the user is asked.
    int writableWaitMs = 20000;
};

inline const QString kNaxInitUsage = QStringLiteral("Bruk: naxinit <inifilnamn>");
inline const QString kNaxInitCannotOverwrite =
    QStringLiteral("Kan ikkje overskrive ei fil som skal oppgradrast. Lukk alle program og forsøk på nytt!");
inline const QString kNaxInitCannotRestart = QStringLiteral("Klarte ikke å restarte applikasjonen");

// arguments: the helper's command line, its own path first and the request file second.
// Returns the exit code (0).
int RunNaxInit(const QStringList& arguments, const TNaxInitEnvironment& environment);

// True when the file does not exist or can be opened for writing with no other writer
// holding it; waits up to waitMs, then asks whether to wait again.
bool WaitUntilWritable(const QString& fileName, const TNaxInitEnvironment& environment);
