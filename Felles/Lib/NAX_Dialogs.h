#pragma once

#include "MessageDlg.h"

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;

// The registry key under which every caller remembers its hidden questions.
inline const QString kHiddenMessagesKey = QStringLiteral("\\Software\\NAX\\HiddenMessages");

// Asks a question with a row of named buttons and returns the 0-based index of the pressed
// one. `message` is a format text (NaxFormat) filled with `arguments`. `cancelIndex` is the
// button that Esc presses (none when out of range). With a registry key the dialog offers
// "&Ikke vis denne meldingen igjen"; once ticked, the same question (same caption, type,
// unformatted message, buttons and indexes) is not shown again and returns the button the
// user pressed then. `starting` receives the dialog just before it runs, for a caller that may
// end it before the user answers (done(0): no button pressed, -1 returned).
int ShowMessageDialogEx(const QString& caption, TMsgDlgType dialogType, const QString& message,
                        const QStringList& arguments, const QStringList& buttonCaptions, int defaultIndex,
                        int cancelIndex, const QString& registryKey,
                        const std::function<void(QDialog&)>& starting = {});

// Shows every hidden question of the key again. Refuses, deleting nothing, when the key holds
// a value that is not a remembered question.
void ResetHiddenMessages(const QString& registryKey);

// A modal dialog with a text and a row of buttons; Enter presses the default button (none
// for -1), Esc the cancel button. Returns the 0-based index of the pressed button.
int ShowButtonDialog(const QString& caption, const QString& text, const QStringList& buttonCaptions,
                     int defaultIndex, int cancelIndex);
// The same without a default button.
int ShowButtonDialog(const QString& caption, const QString& text, const QStringList& buttonCaptions,
                     int cancelIndex);

// Replaces the modal run of the framework's dialogs: the hook receives each dialog, built and
// shown, and answers it by clicking a button, accepting or rejecting it. Tests answer the
// dialogs this way.
// Returns the hook it replaces; an empty hook restores the modal run.
using TNaxDialogHook = std::function<void(QDialog& dialog)>;
TNaxDialogHook SetNaxDialogHook(TNaxDialogHook hook);

// Runs a dialog of the framework modally, or hands it to the hook; returns its result.
int RunNaxDialog(QDialog& dialog);
