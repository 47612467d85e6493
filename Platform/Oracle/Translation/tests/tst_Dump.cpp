// temporary: prints translations
#include "OracleCatalogSnapshot.h"
#include "OracleSqlTranslator.h"
#include <gtest/gtest.h>
#include <QFile>
#include <QTextStream>
// Builds a catalogue by hand (packages, parameterless functions, object columns), translates each
// statement of a case file and prints the text, binds, INTO binds and kind, or the refusal with
// its position; nothing is asserted.
TEST(Dump, Print)
{
    auto snapshot = std::make_shared<TOracleCatalogSnapshot>();
    snapshot->AddPackage("media_file_utilities");
    snapshot->AddPackage("nax_role_admin");
    snapshot->AddParameterlessFunction("nax_role_admin", "get_enabled_roles", false);
    snapshot->AddParameterlessFunction("public", "database_versjon", true);
    snapshot->AddObjectColumn("nax_felles.media_fil", "bilde", {"ordsys", "ordimage"});
    snapshot->AddObjectColumn("felles__mediagruppe_enhet", "frimerkebilde", {"ordsys", "ordimage"});
    TOracleSqlTranslator t(snapshot);
    QFile in("/tmp/translator-cases.txt");
    in.open(QIODevice::ReadOnly);
    // One statement per line; blank lines are skipped, and a refusal is printed instead of ending
    // the run.
    for (const QString& line : QString::fromUtf8(in.readAll()).split('\n')) {
        if (line.trimmed().isEmpty()) continue;
        try {
            auto r = t.Translate(line);
            printf("IN : %s\nOUT: %s\n    binds=%s into=%s kind=%d\n", qPrintable(line), qPrintable(r->sql), qPrintable(r->bindNames.join(',')), qPrintable(r->intoBindNames.join(',')), int(r->kind));
        } catch (const ESqlTranslationError& e) {
            printf("IN : %s\nERR: %s @%d\n", qPrintable(line), qPrintable(e.construct()), e.position());
        }
    }
}
