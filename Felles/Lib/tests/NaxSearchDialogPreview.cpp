// Shows the pick dialog over the local demo database's materials, to look at it until a
// screen of the program calls it; no part of the program. It only reads: kurator/@nax_demo,
// the password from the libpq password file. The typed text is bound.

#include "NAX_SearchDialog.h"
#include "OracleDataSet.h"
#include "OracleSession.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TOracleSession session;
    session.SetLogonUsername(QStringLiteral("kurator"));
    session.SetLogonDatabase(QStringLiteral("nax_demo"));
    session.LogOn();

    TNaxSearchDialog dialog;
    dialog.SetSession(&session);
    dialog.SetCaption(QStringLiteral("Velg materiale"));
    dialog.SetKeyField(QStringLiteral("MATRID"));
    dialog.Position = dpScreenCenter;
    dialog.SetSearchText(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("b"));
    dialog.AutoSearch = true;
    dialog.Headers = {{QStringLiteral("MATERIALE"), QStringLiteral("Materiale")}};
    dialog.HiddenFields = {QStringLiteral("MATRID")};
    dialog.AddCustomButton()->SetCaption(QStringLiteral("&Ny"));
    dialog.OnQueryRequest = [&dialog](QString& search, QString& sql) {
        sql = QStringLiteral("select * from nax_etno_gjenstand_o.materialer where lower(materiale) like :tekst "
                             "order by materiale");
        dialog.DataSet()->DeclareVariable(QStringLiteral("tekst"), otString);
        dialog.DataSet()->SetVariable(QStringLiteral("tekst"), search.toLower() + QLatin1Char('%'));
    };
    if (dialog.Execute())
        std::printf("%s\n", qPrintable(dialog.GetValue(QStringLiteral("MATERIALE")).toString()));
    return 0;
}
