#pragma once

#include "NAX_MetaDataTable.h"
#include "NAX_TableNodes.h"
#include "NaxCuratorModelTest.h"
#include "NaxException.h"

#include <gmock/gmock.h>

namespace NaxTest {

// Tables of the test's own application (79) for the query tree:
//   TA: keys A_B and A_B2 to TB (display names "Første B", "Andre B"), A_FORELDER to itself;
//   TC: C_A to TA, followed inversely (from TA to TC);
//   TD: D_A2 to TA over two field pairs, without a display name; D_B to TB.
inline const char* const kQueryTreeMetadata = R"SQL(
SET search_path = nax_metadata;
INSERT INTO skjema__applikasjon VALUES (79, 'Spørretre', NULL);
INSERT INTO skjema__tabell (tabell_id, navn, skjema, display_navn, tabell_type, primaer_nokkel_felt) VALUES
  (951, 'TA', 'TST', 'A-tabell', 1, 'ID'),
  (952, 'TB', 'TST', 'B-tabell', 1, 'ID'),
  (953, 'TC', 'TST', 'C-tabell', 1, 'ID'),
  (954, 'TD', 'TST', 'D-tabell', 1, 'ID');
INSERT INTO ma_skjema__tabell_for_appl SELECT 79, tabell_id FROM skjema__tabell WHERE tabell_id BETWEEN 951 AND 954;
INSERT INTO skjema__felt (felt_id, tabell_id, navn, display_navn, data_type, sorteringsnr) VALUES
  (951001, 951, 'ID', 'Id', 'NUMBER', 1),
  (951002, 951, 'B_ID', 'Første B', 'NUMBER', 2),
  (951003, 951, 'B2_ID', 'Andre B', 'NUMBER', 3),
  (951004, 951, 'FORELDER', 'Forelder', 'NUMBER', 4),
  (951005, 951, 'NAVN', 'Navn', 'VARCHAR2', 5),
  (952001, 952, 'ID', 'Id', 'NUMBER', 1),
  (952002, 952, 'KODE', 'Kode', 'VARCHAR2', 2),
  (952003, 952, 'beskrivelse', 'Beskrivelse', 'VARCHAR2', 3),
  (953001, 953, 'ID', 'Id', 'NUMBER', 1),
  (953002, 953, 'A_ID', 'A', 'NUMBER', 2),
  (954001, 954, 'ID', 'Id', 'NUMBER', 1),
  (954002, 954, 'A_ID', 'A', 'NUMBER', 2),
  (954003, 954, 'A_NAVN', 'A-navn', 'VARCHAR2', 3),
  (954004, 954, 'B_ID', 'B', 'NUMBER', 4);
INSERT INTO skjema__fremmed_nokkel (nokkel_id, navn, display_navn, fra_tabell_id, til_tabell_id, bruk_invers, felt_par)
VALUES
  (951, 'A_B', 'Første B', 951, 952, NULL, 'B_ID#ID'),
  (952, 'A_B2', 'Andre B', 951, 952, NULL, 'B2_ID#ID'),
  (953, 'A_FORELDER', 'Forelder', 951, 951, NULL, 'FORELDER#ID'),
  (954, 'C_A', 'Fra C', 953, 951, '1', 'A_ID#ID'),
  (955, 'D_A2', NULL, 954, 951, NULL, 'A_ID#ID#A_NAVN#NAVN'),
  (956, 'D_B', NULL, 954, 952, NULL, 'B_ID#ID');
)SQL";

inline const int kQueryTreeApplication = 79;
inline const QString kQueryTreeService = QStringLiteral("nax_query_tree_test");

// One database per suite with the tables above, and the model of their application built
// over a curator's session.
class QueryTreeTest : public CuratorModelTest {
public:
    static void SetUpTestSuite()
    {
        SetUpCuratorModel(kQueryTreeService, kQueryTreeApplication, QString::fromUtf8(kQueryTreeMetadata));
    }

protected:
    static std::shared_ptr<TNAXDatabaseConnection> NewConnection()
    {
        return NewCuratorConnection(kQueryTreeService);
    }

    static QString Server(const QString& sql) { return Connection(database().asSuperuser()).value(sql); }

    static TNaxMetaData_Table* Table(const QString& name) { return metaData->TableByName(name, QString()); }

    // A new root of the table, expanded to the depth and numbered.
    static std::shared_ptr<INaxTableNode> Tree(const QString& table, int depth, INaxTableNodes* nodes = nullptr)
    {
        const std::shared_ptr<INaxTableNode> root = TNaxTableNode::CreateRoot(Table(table));
        TNaxTableNodes all;
        root->BuildTree(nodes ? *nodes : all, depth);
        return root;
    }

    // The child at each index in turn, from the node.
    static std::shared_ptr<INaxTableNode> Child(std::shared_ptr<INaxTableNode> node, std::initializer_list<int> path)
    {
        for (int index : path)
            node = node->GetChildren()->GetItem(index);
        return node;
    }
};

inline auto RaisesWith(const QString& part)
{
    return ::testing::ThrowsMessage<Exception>(::testing::HasSubstr(part.toStdString()));
}

} // namespace NaxTest
