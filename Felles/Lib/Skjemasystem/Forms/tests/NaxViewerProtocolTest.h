#pragma once

#include "NaxCuratorModelTest.h"
#include "OracleSession.h"

class TNAX_MetaController;

namespace NaxTest {

// Tables of the demo metadata.
inline constexpr int kObjectTable = 1;     // Gjenstand
inline constexpr int kReferenceTable = 11; // Gjenstandstermer

// A test database with the demo metadata as the current model, and a table of three things
// for viewers to edit: vvtest.ting (1 Ask, 2 Bjørk, 3 Eik), known to users by museum numbers
// (10001/2, 10001/3, 10002).
class ViewerProtocolTest : public CuratorModelTest {
public:
    static void SetUpTestSuite()
    {
        SetUpCuratorModel(kService, -1, QStringLiteral(R"SQL(
CREATE SCHEMA vvtest;
GRANT USAGE ON SCHEMA vvtest TO PUBLIC;
CREATE TABLE vvtest.ting (id integer PRIMARY KEY, navn varchar(20), museumsnr varchar(20), unr varchar(10));
CALL nax_compat.add_rowid('vvtest.ting');
GRANT ALL ON ALL TABLES IN SCHEMA vvtest TO PUBLIC;
GRANT USAGE ON SEQUENCE nax_compat.rowid_seq TO PUBLIC;
)SQL"));
    }

    // A session of the curator, to be logged on once its services hold it.
    static TOracleSession* NewSession()
    {
        return NewCuratorSession(kService);
    }

    // The name of thing 1 as another session sees it: what is committed.
    static QString StoredName()
    {
        return Connection(database().asSuperuser()).value(QStringLiteral("SELECT navn FROM vvtest.ting WHERE id = 1"));
    }
    static void ResetThings()
    {
        const auto result = Connection(database().asSuperuser())
                                .execute(QStringLiteral("TRUNCATE vvtest.ting; INSERT INTO vvtest.ting (id, navn, museumsnr, unr) "
                                                        "VALUES (1, 'Ask', '10001', '2'), (2, 'Bjørk', '10001', '3'), "
                                                        "(3, 'Eik', '10002', NULL)"));
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    }

    // Viewers and the browse implementation only pass the meta controller on.
    static TNAX_MetaController* MetaController()
    {
        static int token;
        return reinterpret_cast<TNAX_MetaController*>(&token);
    }

    using CuratorModelTest::metaData;

private:
    static inline const QString kService = QStringLiteral("nax_viewer_protocol_test");
};

} // namespace NaxTest
