#pragma once

#include <QString>

// The in-house library's own copies of the framework's raisers and questions.

// Same text and exception as RaiseInternalError.
[[noreturn]] void ZyRaiseInternalError(const QString& message, const QString& place = {});

// Yes gives true, No false; Cancel (or Esc) raises the run-time's silent abort with its own
// default text.
[[nodiscard]] bool ZyConfirmYesNoCancel(const QString& message);

// The information box with one OK button.
void ZyShowInfo(const QString& message);

// Does nothing when `condition` holds; otherwise reports the broken precondition.
void ZyPrecondition(bool condition, const QString& place, const QString& text);

// Shows the violation in an error box, then raises it.
[[noreturn]] void ZyRaisePreconditionViolated(const QString& place, const QString& text);

[[noreturn]] void ZyNotImplemented(const QString& className, const QString& methodName);
[[noreturn]] void ZyRaiseNotImplemented(const QString& className, const QString& methodName);

#include "NaxWaitCount.h"

// A held reference to the hourglass of TZyWaitCursor; each copy counts.
using IZyWaitCursorProcess = TNaxWaitGuard;

// The in-house library's process-wide hourglass; its count is independent of the
// framework's. A turn-off without a turn-on is a broken precondition (box and exception).
class TZyWaitCursor : public TNaxWaitCount {
public:
    TZyWaitCursor();
    IZyWaitCursorProcess CreateWaitProcess() { return IZyWaitCursorProcess(*this); }
};

TZyWaitCursor& ZyWaitCursor();
