// Shows the save layer's look-up box of a kind, or one of the two registration dialogs,
// over the local demo database, to look at them until a viewer uses them; no part of the
// program. kurator/@nax_demo, the password from the libpq password file. What is picked or
// registered is printed and rolled back: nothing is stored.
//
//   nax_lagrelag_preview [Mottaker|Konservator|...|TilSted|UtlaanTilSted [search text]]
//   nax_lagrelag_preview nyaktor|nyorganisasjon|nyttsted

#include "NAXE_HendInfo.h"
#include "NAXE_Laghendelser.h"
#include "NAXE_NyAktor.h"
#include "NAXE_NyttSted.h"
#include "NAXE_ViewerHandler.h"
#include "NAX_DOADBServices_Imp.h"
#include "NaxApplication.h"
#include "NaxLagreTestSupport.h"
#include "OracleDataSet.h"

#include <QApplication>
#include <cstdio>

namespace {

const char* const kKinds[] = {"Mottaker", "Magasinforvalter", "Konservator", "Samlingsans", "Tilstandsaktor",
                              "Observasjonssaktor", "Hendelsepersonsaktor", "Hendelseorgsaktor", "DepfraOrg",
                              "Konservering", "Tilstandsbeskr", "Sted", "TilSted", "UtlaanTilSted"};

int KindIndex(const QString& name)
{
    for (int i = 0; i < int(std::size(kKinds)); ++i)
        if (name.compare(QLatin1String(kKinds[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Mottaker");
    auto* session = new TOracleSession;
    session->SetLogonUsername(QStringLiteral("kurator"));
    session->SetLogonDatabase(QStringLiteral("nax_demo"));
    session->LogOn();
    auto services = std::make_shared<TNAXDOADBServices>(session, true);

    NaxApplication::RunUserAction([&] {
        QString name;
        if (what == QLatin1String("nyaktor") || what == QLatin1String("nyorganisasjon")) {
            TLaghendelser pakke;
            services->AssignConnectionTo(&pakke);
            const QString type = what == QLatin1String("nyaktor") ? QStringLiteral("person") : QStringLiteral("organisasjon");
            std::printf("%lld %s\n", Tfrm_nyaktor::Execute(type, &pakke, name), qPrintable(name));
        } else if (what == QLatin1String("nyttsted")) {
            TLaghendelser pakke;
            services->AssignConnectionTo(&pakke);
            std::printf("%lld %s\n", TFrm_nyttsted::Execute(QStringLiteral("flyttested"), &pakke, name), qPrintable(name));
        } else {
            const int kind = KindIndex(what);
            if (kind < 0)
                throw Exception(QStringLiteral("Ukjent oppslag: ") + what);
            // A record of every field that a look-up writes; its posts stay in the cache.
            TOracleDataSet record;
            services->AssignConnectionTo(&record);
            record.SetSQL(QStringLiteral(
                "select cast(null as varchar(200)) navn, cast(null as numeric) aktorid, cast(null as varchar(200)) orgnavn, "
                "cast(null as varchar(200)) behandling, cast(null as numeric) behandlingid, "
                "cast(null as varchar(200)) tilstandsbeskrivelse, cast(null as numeric) tilstandsbeskrid, "
                "cast(null as varchar(200)) stedtekst, cast(null as numeric) stedid from dual"));
            record.SetCachedUpdates(true);
            record.SetLockingMode(lmNone);
            record.Open();
            auto handler = std::make_shared<TTestLagreAlt>(services, std::make_shared<THendInfo>(), TNaxOppslag(kind));
            const TNaxOppslagsboks& box = NaxOppslagsboks(TNaxOppslag(kind));
            record.Edit();
            record.FieldByName(box.FieldName)->SetAsString(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("%"));
            TViewerHandler::ButtonClick(*handler, &record);
            std::printf("%s %s\n", qPrintable(record.FieldByName(box.KeyField)->AsString()),
                        qPrintable(record.FieldByName(box.FieldName)->AsString()));
            record.CancelUpdates();
        }
    });
    session->Rollback();
    return 0;
}
