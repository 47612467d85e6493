#pragma once

#include <QFlags>
#include <QString>
#include <functional>

// Message boxes go through one replaceable function, so that tests can answer them with a
// recorder instead of a modal dialog.

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum class TMsgDlgBtn {
    mbYes = 0x1,
    mbNo = 0x2,
    mbOK = 0x4,
    mbCancel = 0x8,
    mbAbort = 0x10,
    mbRetry = 0x20,
    mbIgnore = 0x40,
};
Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

// The answer of a dialog, with the run-time's numbers.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

struct TMessageDlgRequest {
    QString text;
    TMsgDlgType type = TMsgDlgType::mtInformation;
    TMsgDlgButtons buttons = TMsgDlgBtn::mbOK;
};

using TMessageDlgHook = std::function<TModalResult(const TMessageDlgRequest&)>;

// Shows the message and returns the pressed button; Esc or closing the box gives
// mrCancel when Cancel is offered, otherwise the answer of the only or last button.
TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons);

// An information box with one OK button.
void ShowMessage(const QString& text);

// Replaces the function that shows message boxes; returns the one it replaces. An empty
// hook restores the real dialog.
TMessageDlgHook SetMessageDlgHook(TMessageDlgHook hook);
