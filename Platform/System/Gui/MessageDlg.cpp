/*
 * Routes every message box through one process-wide hook. MessageDlg packs its arguments into a
 * request and hands it to the installed hook when there is one; otherwise it builds a QMessageBox.
 * One table pairs each button flag with a Qt standard button and a modal result, and it serves
 * both for adding the buttons and for reading the answer. While the box runs, a window keeper and
 * a key guard live around exec.
 */
#include "MessageDlg.h"

#include "NaxActiveWindowKeeper.h"
#include "NaxQuestionKeys.h"

#include <QApplication>
#include <QMessageBox>

namespace {

TMessageDlgHook& currentHook()
{
    // A function-local static, so it exists on first use whatever the order of static
    // initialization. It starts empty, which means the real dialog.
    static TMessageDlgHook hook;
    return hook;
}

struct ButtonMapping {
    TMsgDlgBtn button;
    QMessageBox::StandardButton standard;
    TModalResult result;
};

// Buttons are added in this order, and the answer is read back by the first row whose standard
// button matches.
constexpr ButtonMapping kButtons[] = {
    {TMsgDlgBtn::mbYes, QMessageBox::Yes, mrYes},
    {TMsgDlgBtn::mbNo, QMessageBox::No, mrNo},
    {TMsgDlgBtn::mbOK, QMessageBox::Ok, mrOk},
    {TMsgDlgBtn::mbCancel, QMessageBox::Cancel, mrCancel},
    {TMsgDlgBtn::mbAbort, QMessageBox::Abort, mrAbort},
    {TMsgDlgBtn::mbRetry, QMessageBox::Retry, mrRetry},
    {TMsgDlgBtn::mbIgnore, QMessageBox::Ignore, mrIgnore},
};

QMessageBox::Icon iconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    case TMsgDlgType::mtCustom: break;
    }
    // mtCustom, like any value not listed, shows no icon.
    return QMessageBox::NoIcon;
}

TModalResult showRealDialog(const TMessageDlgRequest& request)
{
    QMessageBox box(iconOf(request.type), QApplication::applicationDisplayName(), request.text,
                    QMessageBox::NoButton, QApplication::activeWindow());
    // The text is often a server's error message, which may quote what a user typed.
    box.setTextFormat(Qt::PlainText);
    for (const auto& mapping : kButtons) {
        if (request.buttons.testFlag(mapping.button))
            box.addButton(mapping.standard);
    }
    {
        // The scope ends right after exec: the keeper gives the activation back and the key guard
        // leaves the watch before the answer is read.
        const TNaxActiveWindowKeeper keeper;
        const TNaxQuestionKeys keys(box);
        box.exec();
    }
    // A box closed without a button gives a null clickedButton, and so NoButton, which matches no
    // row.
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto& mapping : kButtons) {
        if (mapping.standard == clicked)
            return mapping.result;
    }
    return request.buttons.testFlag(TMsgDlgBtn::mbCancel) ? mrCancel : mrNone;
}

} // namespace

TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    const TMessageDlgRequest request{text, type, buttons};
    // A non-empty hook gets the whole request, and no box is built.
    if (const auto& hook = currentHook())
        return hook(request);
    return showRealDialog(request);
}

void ShowMessage(const QString& text)
{
    MessageDlg(text, TMsgDlgType::mtInformation, TMsgDlgBtn::mbOK);
}

TMessageDlgHook SetMessageDlgHook(TMessageDlgHook hook)
{
    // The old hook is returned so the caller can put it back; an empty hook brings back the real
    // dialog.
    return std::exchange(currentHook(), std::move(hook));
}
