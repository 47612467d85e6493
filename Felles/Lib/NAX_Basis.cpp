/*
 * Builds and raises the framework's error texts, asks Yes/No/Cancel questions that turn Cancel
 * into the silent abort, and provides the process-wide hourglass counter.
 */
#include "NAX_Basis.h"

#include "MessageDlg.h"
#include "NaxException.h"

namespace {
const QString kCrlf = QStringLiteral("\r\n");
}

QString InternalErrorText(const QString& message, const QString& place)
{
    // For message "x" and place "A.B": "Intern feil: ", two line breaks, "x", two line breaks, the
    // support line, then a line break and "Problemet oppstod i: A.B".
    QString text = QStringLiteral("Intern feil: ") + kCrlf + kCrlf + message + kCrlf + kCrlf
        + QStringLiteral("Vennligst kontakt support dersom dette er uventet.");
    if (!place.isEmpty())
        text += kCrlf + QStringLiteral("Problemet oppstod i: ") + place;
    return text;
}

void RaiseInternalError(const QString& message, const QString& place)
{
    throw Exception(InternalErrorText(message, place));
}

void RaiseOperationAborted()
{
    throw EAbort(QStringLiteral("Operasjon avbrutt."));
}

bool ConfirmYesNoCancel(const QString& message)
{
    switch (MessageDlg(message, TMsgDlgType::mtConfirmation,
                       TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo | TMsgDlgBtn::mbCancel)) {
    case mrYes: return true;
    case mrNo: return false;
    // Any other result, Cancel or a closed box, raises the abort, so the function never runs off
    // its end.
    default: RaiseOperationAborted();
    }
}

TNaxWaitManager::TNaxWaitManager()
    : TNaxWaitCount([] {
          throw EAssertionFailed(QStringLiteral("TNaxWaitManager.TurnOff, unbalanced On Off\r\n(Too many offs)"),
                                 __FILE__, __LINE__);
      })
{
}

TNaxWaitManager& NaxWaitManager()
{
    // Made on the first call and shared by every caller after that.
    static TNaxWaitManager manager;
    return manager;
}
