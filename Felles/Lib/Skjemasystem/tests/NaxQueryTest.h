#pragma once

#include "NAX_DBServices.h"
#include "NaxQtPrinters.h"
#include "NaxQueryTreeTest.h"

#include <algorithm>

namespace NaxTest {

// The query-tree tables as real tables, and what the builder's tests add to their metadata:
// two image fields of TB, and an application of tables whose names differ only in case (TE
// with two keys to te) and of a table without a key (TF).
inline const char* const kQueryTables = R"SQL(
CREATE SCHEMA tst;
CREATE TABLE tst.ta (id integer PRIMARY KEY, b_id integer, b2_id integer, forelder integer, navn varchar(20), rowid bigint);
CREATE TABLE tst.tb (id integer PRIMARY KEY, kode varchar(10), beskrivelse varchar(100), rowid bigint);
CREATE TABLE tst.tc (id integer PRIMARY KEY, a_id integer, rowid bigint);
INSERT INTO tst.tb (id, kode, rowid) VALUES (1, 'X', 11), (2, NULL, 12), (3, NULL, 13);
INSERT INTO tst.ta VALUES (1, 1, 1, NULL, 'en', 21), (2, 2, 3, 1, 'to', 22), (3, NULL, 2, 2, NULL, 23);
GRANT USAGE ON SCHEMA tst TO PUBLIC;
GRANT SELECT ON ALL TABLES IN SCHEMA tst TO PUBLIC;

SET search_path = nax_metadata;
INSERT INTO skjema__felt (felt_id, tabell_id, navn, display_navn, data_type, sorteringsnr) VALUES
  (952004, 952, 'BILDE', 'Bilde', 'ORDIMAGE', 4),
  (952005, 952, 'bilde2', 'Bilde 2', 'ordimage', 5);
INSERT INTO skjema__applikasjon VALUES (80, 'Store og små', NULL);
INSERT INTO skjema__tabell (tabell_id, navn, skjema, display_navn, tabell_type, primaer_nokkel_felt) VALUES
  (961, 'TE', 'TST', 'Store E', 1, 'ID'),
  (962, 'te', 'TST', 'Små e', 1, 'ID'),
  (963, 'TF', 'TST', 'Uten nøkkel', 1, NULL);
INSERT INTO ma_skjema__tabell_for_appl SELECT 80, tabell_id FROM skjema__tabell WHERE tabell_id BETWEEN 961 AND 963;
INSERT INTO skjema__felt (felt_id, tabell_id, navn, display_navn, data_type, sorteringsnr) VALUES
  (961001, 961, 'ID', 'Id', 'NUMBER', 1), (961002, 961, 'E1', 'E1', 'NUMBER', 2), (961003, 961, 'E2', 'E2', 'NUMBER', 3),
  (962001, 962, 'ID', 'Id', 'NUMBER', 1), (963001, 963, 'NAVN', 'Navn', 'VARCHAR2', 1);
INSERT INTO skjema__fremmed_nokkel (nokkel_id, navn, display_navn, fra_tabell_id, til_tabell_id, bruk_invers, felt_par)
VALUES (961, 'E_E1', NULL, 961, 962, NULL, 'E1#ID'), (962, 'E_E2', NULL, 961, 962, NULL, 'E2#ID');
RESET search_path;
)SQL";

// The query-tree suite with its tables on the server, the model of the demo metadata
// (application -1) and the model of the case application.
class QueryTest : public QueryTreeTest {
public:
    static void SetUpTestSuite()
    {
        QueryTreeTest::SetUpTestSuite();
        const auto result = Connection(database().asSuperuser()).execute(QString::fromUtf8(kQueryTables));
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        metaData = Build(kQueryTreeApplication);
        caseModel = Build(80);
        demo = Build(-1);
    }
    static void TearDownTestSuite()
    {
        demo.reset();
        caseModel.reset();
        QueryTreeTest::TearDownTestSuite();
    }

protected:
    // Whole numbers as texts, in the order of their values.
    static QStringList InNumberOrder(QStringList ids)
    {
        std::sort(ids.begin(), ids.end(), [](const QString& a, const QString& b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        return ids;
    }

    // The first column of the statement's rows as the client reads them, sorted.
    static QStringList ClientIds(const QString& sql)
    {
        QStringList ids;
        connection->FillStrings(sql, ids, nullptr, 0);
        return InNumberOrder(ids);
    }

    // The first column of a statement run straight on the server, in the same order.
    static QStringList ServerIds(const QString& sql)
    {
        return InNumberOrder(Connection(database().asSuperuser()).query(sql));
    }

    static inline std::shared_ptr<TNAXMetaData> caseModel;
    static inline std::shared_ptr<TNAXMetaData> demo;
};

} // namespace NaxTest
