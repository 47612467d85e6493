#pragma once

#include <QDialog>

class INaxOperation;
class QCheckBox;
class QVBoxLayout;

// What both confirmation forms show: the question with the operation's title, and OK and
// "Avbryt". Placed at the centre of the desktop, in a fixed layout.
class TNaxOperationConfirmationForm : public QDialog {
protected:
    TNaxOperationConfirmationForm(const QString& caption, const QString& operationTitle);
    // The form's column, with the question at 0, the title at 1 and the buttons last.
    QVBoxLayout& Column() { return *m_column; }
    // Lays the form out at its final size at the centre of the desktop.
    void Place();

private:
    QVBoxLayout* m_column;
};

// "Bekreft operasjon": may be switched off for the rest of the run.
class TfrmBekreftOperasjon final : public TNaxOperationConfirmationForm {
public:
    explicit TfrmBekreftOperasjon(const QString& operationTitle);
    // "Ikke be om bekreftelse neste gang" is ticked.
    bool ConfirmationDisabled() const;

private:
    QCheckBox* m_disableConfirmation;
};

// Asks whether to run the operation, unless the user ticked "Ikke be om bekreftelse neste
// gang" for it earlier in this run (then true at once). The tick counts whichever button
// closed the form, so a ticked "Avbryt" answers false now and skips the question next time.
bool ConfirmOperation(const INaxOperation& operation);
