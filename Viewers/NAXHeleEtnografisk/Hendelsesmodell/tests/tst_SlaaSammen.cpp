#include "NAXE_SlaaSammen.h"
#include "NAX_MetaDataTable.h"
#include "NAX_MetaData_Operations_Imp.h"
#include "NAX_TableObjects.h"
#include "NaxException.h"
#include "ObjektOperasjonTest.h"
#include "OracleDataSet.h"

#include <QLabel>
#include <QTableWidget>

using namespace OracleTest;

namespace {

class SlaaSammenTest : public ObjektOperasjonTest {
protected:
    // The next objects of the demo that are not replaced, by id.
    QStringList Objects(int count)
    {
        return Committed(QStringLiteral("select string_agg(gjenstandid::text, ',' order by gjenstandid) from (select gjenstandid "
                                        "from nax_etno_gjenstand_o.gjenstand where status is distinct from 'erstattet' "
                                        "and museumsnr not like 'TEST%' order by gjenstandid offset %1 limit %2) g")
                             .arg(m_used++ * 10)
                             .arg(count))
            .split(',');
    }
    static void Type(TFrmSlaaSammenGjenstander& form, int row, const QString& museumsnr, const QString& unr)
    {
        while (form.grid_nyeMnr->rowCount() <= row)
            form.grid_nyeMnr->insertRow(form.grid_nyeMnr->rowCount());
        form.grid_nyeMnr->setItem(row, 0, new QTableWidgetItem(museumsnr));
        form.grid_nyeMnr->setItem(row, 1, new QTableWidgetItem(unr));
    }
    QString Made(const QString& pattern)
    {
        return Committed("select string_agg(museumsnr || '/' || coalesce(unr, ''), ',' order by museumsnr, unr) "
                         "from nax_etno_gjenstand_o.gjenstand where museumsnr like '" + pattern + "'");
    }
    QString Replaced(const QStringList& ids)
    {
        return Committed("select count(*) from nax_etno_gjenstand_o.gjenstand where status = 'erstattet' and gjenstandid in ("
                         + ids.join(',') + ")");
    }

    int m_used = 0;
};

} // namespace

TEST_F(SlaaSammenTest, TheListsAndTheirCopies)
{
    const QStringList ids = Objects(3);
    QStringList reversed = ids;
    std::reverse(reversed.begin(), reversed.end());
    TFrmSlaaSammenGjenstander form(reversed, 1, services);
    EXPECT_EQ(form.windowTitle(), "Endre antall objekter");
    EXPECT_EQ(form.grid_nyeMnr->rowCount(), 1);
    const QString order = Committed("select string_agg(gjenstandid::text, ',' order by museumsnr, unr) from "
                                    "nax_etno_gjenstand_o.gjenstand where gjenstandid in (" + ids.join(',') + ")");
    QStringList shown;
    for (int row = 0; row < form.Dset_gmlMnr->RowCount(); ++row)
        shown << form.Dset_gmlMnr->RowText(row, *form.Dset_gmlMnr->FieldByName("gjenstandid"));
    EXPECT_EQ(shown.join(','), order) << "in the order of their numbers, not of the selection";

    form.KopierAlle();
    EXPECT_EQ(form.grid_nyeMnr->rowCount(), 4);
    form.KopierGjeldende(0);
    EXPECT_EQ(form.grid_nyeMnr->rowCount(), 4);
    form.KopierGjeldende(2);
    EXPECT_EQ(form.grid_nyeMnr->rowCount(), 6);
    EXPECT_EQ(form.l_antall->text(), "6");
}

TEST_F(SlaaSammenTest, TwoIntoOneAndOneIntoTwoSkippingBlankRows)
{
    const struct {
        int sources;
        std::vector<std::pair<const char*, const char*>> rows;
        const char* made;
    } cases[] = {
        {2, {{"TEST-M1", " "}, {"  ", "x"}, {"", ""}}, "TEST-M1/"},
        {1, {{" TEST-S1 ", "1"}, {"TEST-S1", "2"}}, "TEST-S1/1,TEST-S1/2"},
    };
    for (const auto& c : cases) {
        const QStringList ids = Objects(c.sources);
        TFrmSlaaSammenGjenstander form(ids, 0, services);
        for (size_t i = 0; i < c.rows.size(); ++i)
            Type(form, int(i), c.rows[i].first, c.rows[i].second);
        form.Lagre();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        const QString pattern = QString(c.made).section('/', 0, 0);
        EXPECT_EQ(Made(pattern), c.made) << "committed";
        EXPECT_EQ(form.HarLaget().count('#'), QString(c.made).count(',') + 1);
        EXPECT_EQ(Replaced(ids).toInt(), c.sources);
    }
}

TEST_F(SlaaSammenTest, RefusalsMakeNothingAndKeepTheFormOpen)
{
    const QString taken = Committed("select museumsnr from nax_etno_gjenstand_o.gjenstand where unr is null "
                                    "and status is distinct from 'erstattet' order by gjenstandid desc limit 1");
    const struct {
        QString museumsnr;
        QString unr;
        QString message;
    } cases[] = {
        {"TEST-H#1", "", "Museumsnummer og unr kan ikke inneholde tegnet #."},
        {"TEST-H2", "a#b", "Museumsnummer og unr kan ikke inneholde tegnet #."},
        {taken, "", "Problem under sammenslåing/splitting, ikke utført: "},
    };
    const QStringList ids = Objects(1);
    for (const auto& c : cases) {
        TFrmSlaaSammenGjenstander form(ids, 0, services);
        Type(form, 0, c.museumsnr, c.unr);
        QString message;
        try {
            form.Lagre();
        } catch (const Exception& e) {
            message = e.message();
        }
        EXPECT_TRUE(message.startsWith(c.message)) << message.toStdString();
        EXPECT_NE(form.result(), QDialog::Accepted);
        EXPECT_EQ(Replaced(ids), "0");
        EXPECT_FALSE(services->GetSession()->InTransaction()) << "a failed merge is rolled back";
    }
    EXPECT_EQ(Made("TEST-H%"), "");
}

TEST_F(SlaaSammenTest, TheOperationHandsTheMadeObjectsToTheListOnlyAfterOk)
{
    TNaxMetaData_Table table(nullptr, "VIEW_ETNO_MAGASINREVISJON");
    QStringList listed;
    bool called = false;
    TSlaaSammenOperasjon operasjon(services, &table, [&](const QStringList& ids) {
        listed = ids;
        called = true;
    });
    const auto run = [&](const QStringList& ids, const std::function<void(TFrmSlaaSammenGjenstander&)>& use) {
        auto objects = std::make_shared<TNaxSimpleTableObjectIterator>();
        for (const QString& id : ids)
            objects->AddObject(&table, id);
        TNaxOperationArguments arguments(TNaxOperationType(0), nullptr, objects);
        const ModalAnswer<TFrmSlaaSammenGjenstander> answer(use);
        operasjon.Execute(arguments);
        EXPECT_TRUE(answer.shown);
    };
    const QStringList ids = Objects(1);
    run(ids, [](TFrmSlaaSammenGjenstander& form) { Type(form, 0, "TEST-L1", "1"); });
    EXPECT_FALSE(called) << "cancelled";
    EXPECT_EQ(Made("TEST-L%"), "");

    run(ids, [](TFrmSlaaSammenGjenstander& form) {
        Type(form, 0, "TEST-L1", "1");
        Type(form, 1, "TEST-L1", "2");
        form.Lagre();
    });
    EXPECT_EQ(listed.size(), 2);
    EXPECT_EQ(Committed("select string_agg(museumsnr || '/' || unr, ',' order by unr) from nax_etno_gjenstand_o.gjenstand "
                        "where gjenstandid in (" + listed.join(',') + ")"),
              "TEST-L1/1,TEST-L1/2");

    auto guest = std::make_shared<TNAXDOADBServices>(LogOn(NaxTest::kGuest).release(), true);
    TSlaaSammenOperasjon refused(guest, &table, [](const QStringList&) {});
    auto objects = std::make_shared<TNaxSimpleTableObjectIterator>();
    TNaxOperationArguments arguments(TNaxOperationType(0), nullptr, objects);
    EXPECT_THROW(
        try { refused.Execute(arguments); } catch (const Exception& e) {
            EXPECT_EQ(e.message(), "Du har ikke rettighet til å endre gjenstander.");
            throw;
        },
        Exception);
}
