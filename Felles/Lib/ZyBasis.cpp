/*
 * Raisers and dialogs of the in-house library. Internal errors and methods that are not
 * implemented become Exception with fixed texts; a broken precondition is shown in an error box
 * first and then raised. A yes/no/cancel question turns any answer other than Yes or No into
 * EAbort. The process-wide wait cursor is a function-local static whose unbalanced turn-off is
 * reported as a broken precondition.
 */
#include "ZyBasis.h"

#include "MessageDlg.h"
#include "NAX_Basis.h"
#include "NaxException.h"

namespace {
// Message texts break lines with CR and LF.
const QString kCrlf = QStringLiteral("\r\n");
}

void ZyRaiseInternalError(const QString& message, const QString& place)
{
    throw Exception(InternalErrorText(message, place));
}

bool ZyConfirmYesNoCancel(const QString& message)
{
    switch (MessageDlg(message, TMsgDlgType::mtConfirmation,
                       TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo | TMsgDlgBtn::mbCancel)) {
    case mrYes: return true;
    case mrNo: return false;
    // Cancel, or any other result of the dialog, raises EAbort.
    default: throw EAbort();
    }
}

void ZyShowInfo(const QString& message)
{
    ShowMessage(message);
}

void ZyPrecondition(bool condition, const QString& place, const QString& text)
{
    if (!condition)
        ZyRaisePreconditionViolated(place,
                                    QStringLiteral("The following condition was not satisfied:") + kCrlf + text);
}

void ZyRaisePreconditionViolated(const QString& place, const QString& text)
{
    const QString message = QStringLiteral("Precondition violated in: ") + place + kCrlf + kCrlf + text
        + kCrlf + kCrlf + QStringLiteral("This is most likely a bug!") + kCrlf + kCrlf
        + QStringLiteral("Contact support if this event is utterly surprising!");
    // The box comes before the throw, so the user sees the text even where a caller catches the
    // exception.
    MessageDlg(message, TMsgDlgType::mtError, TMsgDlgBtn::mbOK);
    throw Exception(message);
}

void ZyNotImplemented(const QString& className, const QString& methodName)
{
    ZyRaiseNotImplemented(className, methodName);
}

void ZyRaiseNotImplemented(const QString& className, const QString& methodName)
{
    throw Exception(QStringLiteral("The following class is not completely implemented: ") + className
                    + kCrlf + kCrlf
                    + QStringLiteral("The following method must be overriden to make the class function as expected:")
                    + kCrlf + methodName + kCrlf + kCrlf + QStringLiteral("This is a bug!") + kCrlf + kCrlf
                    + QStringLiteral("Contact support!"));
}

TZyWaitCursor::TZyWaitCursor()
    : TNaxWaitCount([] {
          ZyPrecondition(false, QStringLiteral("TZyWaitCursor.TurnOff"),
                         QStringLiteral("unbalanced On Off") + kCrlf + QStringLiteral("(Too many offs)"));
      })
{
}

TZyWaitCursor& ZyWaitCursor()
{
    // Made on first use and shared for the rest of the process.
    static TZyWaitCursor cursor;
    return cursor;
}
