/*
 * Sets up the search dialog to pick a person of one museum or of none, with a button that adds a
 * new person. The query handler builds the SQL and binds its variables before each search. The
 * button handler asks for a name, inserts the person and reports it through the optional callback.
 * Release removes both handlers, which also drops the services the button handler holds.
 */
#include "NAX_PersonSearch.h"

#include "NAX_DBServices.h"
#include "NAX_Dialogs.h"
#include "NAX_SearchDialog.h"
#include "OracleDataSet.h"

#include <QInputDialog>

namespace {

void AddNewPerson(TNaxSearchDialog& dialog, INaxDBServices& services, int museumId,
                  const std::function<void(qint64, const QString&)>& added, TNaxSearchDialogAction& action)
{
    QInputDialog input(dialog.Window());
    input.setWindowTitle(QStringLiteral("Legge til ny person i referansetabellen"));
    input.setLabelText(QStringLiteral("Navn"));
    input.setTextValue(dialog.SearchText());
    // Cancelling leaves the action as the caller set it, so the dialog stays open.
    if (RunNaxDialog(input) != QDialog::Accepted)
        return;
    // The id is taken from the sequence before the insert so the callback can be given it.
    const qint64 id = services.SelectInteger(QStringLiteral("SELECT NAX_FELLES.PERSON_SEQ.nextval FROM dual"), 0);
    services.ExecSQL(QStringLiteral("INSERT INTO FELLES__PERSON (PERSON_ID, NAVN, MUSEUMS_ID) VALUES (:id, :navn, :museum)"),
                     {{QStringLiteral("id"), id}, {QStringLiteral("navn"), input.textValue()}, {QStringLiteral("museum"), museumId}},
                     false);
    if (added)
        added(id, input.textValue());
    // The dialog then closes as cancelled, so no listed row is returned.
    action = sdaCloseCancel;
}

} // namespace

void NaxSetUpPersonSearch(TNaxSearchDialog& dialog, const std::shared_ptr<INaxDBServices>& services, int museumId,
                          std::function<void(qint64 id, const QString& name)> added)
{
    dialog.SetCaption(QStringLiteral("Legg til person til fotoet"));
    dialog.SetKeyField(QStringLiteral("PERSON_ID"));
    dialog.Headers = {{QStringLiteral("NAVN"), QStringLiteral("Navn")}, {QStringLiteral("ADRESSE"), QStringLiteral("Adresse")}};
    dialog.HiddenFields = {QStringLiteral("PERSON_ID")};
    dialog.SetAutoReturn(false);
    dialog.AutoSearch = true;
    // Added only once, so setting up the same dialog again does not double the button.
    if (dialog.CustomButtons().empty()) {
        TNaxSearchDialogCustomButton* newPerson = dialog.AddCustomButton();
        newPerson->SetCaption(QStringLiteral("Ny Person"));
        newPerson->SetButtonName(QStringLiteral("NyPerson"));
        newPerson->SetModalResult(QDialog::Rejected);
    }
    services->AssignConnectionTo(dialog.DataSet());
    dialog.OnQueryRequest = [&dialog, museumId](QString& search, QString& sql) {
        TOracleDataSet* rows = dialog.DataSet();
        // Redeclared each time, so a search variable from an earlier search is not left on the
        // list query.
        rows->DeleteVariables();
        rows->DeclareVariable(QStringLiteral("museum"), otInteger);
        rows->SetVariable(QStringLiteral("museum"), museumId);
        if (search.isEmpty()) {
            sql = QStringLiteral("SELECT person_id, Navn, Adresse FROM FELLES__PERSON PERSON WHERE MUSEUMS_ID=:museum "
                                 "OR MUSEUMS_ID IS NULL ORDER BY NAVN");
            return;
        }
        // Matching ignores case and takes any part of the name, e.g. "ols" finds "Olsen".
        sql = QStringLiteral("SELECT person_id, Navn, Adresse FROM FELLES__PERSON PERSON WHERE Upper(NAVN) LIKE "
                             "'%' || upper(:s) || '%' AND (MUSEUMS_ID=:museum OR MUSEUMS_ID IS NULL) ORDER BY NAVN");
        rows->DeclareVariable(QStringLiteral("s"), otString);
        rows->SetVariable(QStringLiteral("s"), search);
    };
    // The handler holds its own copy of the services, keeping them alive until Release clears it.
    dialog.OnCustomButtonClick = [services, museumId, added = std::move(added)](
                                     TNaxSearchDialog* sender, TNaxSearchDialogCustomButton*, TNaxSearchDialogAction& action) {
        action = sdaNothing;
        AddNewPerson(*sender, *services, museumId, added, action);
    };
}

void NaxReleasePersonSearch(TNaxSearchDialog& dialog)
{
    dialog.OnQueryRequest = nullptr;
    dialog.OnCustomButtonClick = nullptr;
}
