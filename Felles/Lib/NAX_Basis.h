#pragma once

#include <QString>

// Raises the internal error: a failure that is the program's own fault, worded for the user.
// `place` is the running object's class name, a full stop and the method name, or empty.
[[noreturn]] void RaiseInternalError(const QString& message, const QString& place = {});

// Raises the silent abort "Operasjon avbrutt.", the cancel of a user operation.
[[noreturn]] void RaiseOperationAborted();

// Asks a Yes/No/Cancel question: Yes gives true, No false, Cancel (or Esc) aborts silently.
[[nodiscard]] bool ConfirmYesNoCancel(const QString& message);

// The text of the internal error, as RaiseInternalError raises it.
[[nodiscard]] QString InternalErrorText(const QString& message, const QString& place);

// "1" for true, "0" for false: how flags are stored in the database and in saved texts.
inline QString BoolToFlagString(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

#include "NaxWaitCount.h"

// A held reference to the hourglass of TNaxWaitManager; each copy counts.
using INaxWait = TNaxWaitGuard;

// The process-wide hourglass of the framework, used around database work: hold the guard of
// CreateWait while the work runs. A turn-off without a turn-on is an assertion failure.
class TNaxWaitManager : public TNaxWaitCount {
public:
    TNaxWaitManager();
    INaxWait CreateWait() { return INaxWait(*this); }
};

TNaxWaitManager& NaxWaitManager();
