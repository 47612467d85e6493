#include "DataSetViewTestSupport.h"
#include "NaxMessageRecorder.h"
#include "OracleControlsHold.h"
#include "OracleDataSetModel.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <QScopeGuard>
#include <QSignalSpy>
#include <set>

using namespace OracleTest;

namespace {

class OracleDataSetModelTest : public DataSetViewTest {
protected:
    // The names down the model's rows.
    QStringList Names(const TOracleDataSetModel& model) const
    {
        QStringList names;
        const int column = model.ColumnOf("navn");
        for (int row = 0; row < model.rowCount(); ++row)
            names << model.data(model.index(row, column)).toString();
        return names;
    }
};

} // namespace

TEST_F(OracleDataSetModelTest, FollowsTheDataSetThroughEditsInsertsDeletesAndReopening)
{
    TesterWarnings warnings;
    OpenObjects();
    TOracleDataSetModel model(&dataSet);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);

    ASSERT_EQ(model.columnCount(), 7); // ROWID is not shown
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "ID");
    EXPECT_EQ(model.rowCount(), 5);
    const int navn = model.ColumnOf("NAVN");
    const int antall = model.ColumnOf("antall");
    const int levert = model.ColumnOf("levert");
    EXPECT_EQ(model.data(model.index(0, navn)).toString(), "Øks");
    EXPECT_EQ(model.data(model.index(0, levert)), QVariant(QDate(2026, 1, 2)));
    EXPECT_EQ(model.data(model.index(1, antall)).toString(), "");
    EXPECT_EQ(model.data(model.index(0, antall), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));

    // A cell edit moves the dataset to its row and leaves it in edit state; the cells of
    // that row are one edit, and moving to another row posts it.
    ASSERT_TRUE(model.setData(model.index(2, navn), "Skål"));
    EXPECT_EQ(dataSet.RecNo(), 3);
    EXPECT_EQ(dataSet.State(), dsEdit);
    EXPECT_EQ(model.data(model.index(2, navn)).toString(), "Skål");
    ASSERT_TRUE(model.setData(model.index(2, antall), "12"));
    EXPECT_EQ(dataSet.State(), dsEdit);
    EXPECT_EQ(Seen("select navn || '/' || antall from dvtest.gjenstand where id = 3"), "Bolle/10");
    dataSet.First();
    EXPECT_EQ(dataSet.State(), dsBrowse);
    EXPECT_EQ(Seen("select navn || '/' || antall from dvtest.gjenstand where id = 3"), "Skål/12");

    // The new record is a row while it is inserted; dropping it removes the row again.
    dataSet.MoveBy(1);
    dataSet.Insert();
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.data(model.index(1, navn)).toString(), "");
    dataSet.FieldByName("id")->SetAsInteger(6);
    dataSet.FieldByName("navn")->SetAsString("Kniv");
    EXPECT_EQ(model.data(model.index(1, navn)).toString(), "Kniv");
    dataSet.Cancel();
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.data(model.index(1, navn)).toString(), "Ause");

    dataSet.Append();
    dataSet.FieldByName("id")->SetAsInteger(6);
    dataSet.FieldByName("navn")->SetAsString("Kniv");
    dataSet.Post();
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.data(model.index(5, navn)).toString(), "Kniv");

    dataSet.First();
    dataSet.Delete();
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(Names(model), QStringList({"Ause", "Skål", "ause", "Spann", "Kniv"}));
    EXPECT_EQ(Seen("select count(*) from dvtest.gjenstand where id = 1"), "0");

    // A refused post leaves the row as edited and the model consistent.
    NaxTest::MessageRecorder messages;
    EXPECT_FALSE(model.setData(model.index(0, antall), "mange"));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("ANTALL")) << messages.texts[0].toStdString();

    dataSet.SetFieldVisible(*dataSet.FieldByName("merknad"), false);
    EXPECT_EQ(model.columnCount(), 6);
    dataSet.Refresh();
    EXPECT_EQ(model.columnCount(), 6);
    EXPECT_EQ(model.rowCount(), 5);
    dataSet.SetCachedUpdates(true);
    dataSet.Last();
    dataSet.Delete();
    dataSet.First();
    dataSet.Edit();
    dataSet.FieldByName("navn")->SetAsString("Øse");
    dataSet.Post();
    EXPECT_EQ(model.rowCount(), 4);
    dataSet.CancelUpdates();
    EXPECT_EQ(Names(model), QStringList({"Ause", "Skål", "ause", "Spann", "Kniv"}));
    dataSet.Close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    dataSet.Open();
    EXPECT_EQ(model.rowCount(), 5);

    EXPECT_EQ(warnings.warnings.filter("FAIL"), QStringList());
}

TEST_F(OracleDataSetModelTest, SortsTheFetchedRowsWithoutTouchingTheDataSetOrder)
{
    TesterWarnings warnings;
    struct TNorwegian {
        QLocale before;
        TNorwegian() { QLocale::setDefault(QLocale(QLocale::NorwegianBokmal)); }
        ~TNorwegian() { QLocale::setDefault(before); }
    } norwegian;
    OpenObjects();
    TOracleDataSetModel model(&dataSet);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    // A change on the server after the open shows that sorting queries nothing.
    Superuser().Query("UPDATE dvtest.gjenstand SET navn = 'Ask' WHERE id = 5");

    const int antall = model.ColumnOf("antall");
    struct Case {
        const char* field;
        Qt::SortOrder order;
        QStringList names;
    };
    const Case cases[] = {
        {"antall", Qt::AscendingOrder, {"Ause", "ause", "Øks", "Spann", "Bolle"}}, // NULL first, numbers by value
        {"antall", Qt::DescendingOrder, {"Bolle", "Spann", "Øks", "ause", "Ause"}},
        {"levert", Qt::AscendingOrder, {"Ause", "Spann", "ause", "Bolle", "Øks"}},
        {"id", Qt::DescendingOrder, {"Spann", "ause", "Bolle", "Ause", "Øks"}},
    };
    for (const Case& test : cases) {
        model.sort(model.ColumnOf(test.field), test.order);
        EXPECT_EQ(Names(model), test.names) << test.field;
    }
    // Text sorts by the locale's collation: letter before case, so "ause" and "Ause" stay
    // together, and Ø after the other letters.
    model.sort(model.ColumnOf("navn"), Qt::AscendingOrder);
    const QStringList byName = Names(model);
    EXPECT_EQ(byName.mid(0, 2).join(QLatin1Char(',')).toLower(), "ause,ause");
    EXPECT_EQ(byName.mid(2), QStringList({"Bolle", "Spann", "Øks"}));

    // The dataset keeps its own order; the model maps both ways.
    EXPECT_EQ(dataSet.FieldByName("id")->AsInteger(), 1);
    const int spann = int(byName.indexOf("Spann"));
    EXPECT_EQ(model.DataSetRow(spann), 4);
    EXPECT_EQ(model.RowOf(4), spann);

    // Rows edited after the sort stay where they are; an appended row comes last; the
    // sort outlasts a refresh, which brings the server's change.
    ASSERT_TRUE(model.setData(model.index(0, antall), "99"));
    dataSet.Append();
    dataSet.FieldByName("id")->SetAsInteger(6);
    dataSet.FieldByName("navn")->SetAsString("Abbor");
    EXPECT_EQ(model.data(model.index(0, antall)).toString(), "99");
    EXPECT_EQ(Names(model).last(), "Abbor");
    dataSet.Post();
    dataSet.Refresh();
    EXPECT_EQ(Names(model).mid(0, 2), QStringList({"Abbor", "Ask"}));

    EXPECT_EQ(warnings.warnings.filter("FAIL"), QStringList());
}

// Integers beyond a double's 53 bits keep their order; texts that collate alike, and NULLs,
// keep the dataset's order in both directions.
TEST_F(OracleDataSetModelTest, SortsLargeIntegersExactlyAndKeepsTiesInOrder)
{
    dataSet.SetSQL("select * from (values (1, 9007199254740993, 'b'), (2, 9007199254740992, NULL), "
                   "(3, NULL, 'a'), (4, 9007199254740994, 'c'), (5, -9007199254740993, NULL), (6, 9007199254740993, 'a')) "
                   "as t(navn, stor, bokstav)");
    dataSet.Open();
    TOracleDataSetModel model(&dataSet);
    struct Case {
        const char* field;
        Qt::SortOrder order;
        QStringList names;
    };
    const Case cases[] = {
        {"stor", Qt::AscendingOrder, {"3", "5", "2", "1", "6", "4"}},
        {"stor", Qt::DescendingOrder, {"4", "1", "6", "2", "5", "3"}},
        {"bokstav", Qt::AscendingOrder, {"2", "5", "3", "6", "1", "4"}},
        {"bokstav", Qt::DescendingOrder, {"4", "1", "3", "6", "2", "5"}},
    };
    for (const Case& test : cases) {
        model.sort(model.ColumnOf(test.field), test.order);
        EXPECT_EQ(Names(model), test.names) << test.field << int(test.order);
    }
}

// The values a sort reads are kept for the next sort by the same field, in either
// direction, and for a grouping after it, until a row changes.
TEST_F(OracleDataSetModelTest, SortValuesAreKeptUntilARowChanges)
{
    OpenObjects();
    TOracleDataSetModel model(&dataSet);
    const int antall = model.ColumnOf("antall");
    const TOracleField& navn = *dataSet.FieldByName("navn");
    EXPECT_EQ(model.SortedTexts(navn), nullptr) << "not sorted by yet";
    model.sort(model.ColumnOf("navn"), Qt::AscendingOrder);
    const std::vector<int>* texts = model.SortedTexts(navn);
    ASSERT_TRUE(texts);
    // "Ause" and "ause" collate next to each other but are two texts.
    EXPECT_EQ(std::set<int>(texts->begin(), texts->end()).size(), 5u);
    model.sort(antall, Qt::DescendingOrder);
    EXPECT_EQ(model.SortedTexts(*dataSet.FieldByName("antall")), nullptr) << "not a text";
    EXPECT_EQ(Names(model), QStringList({"Bolle", "Spann", "Øks", "ause", "Ause"}));

    ASSERT_TRUE(model.setData(model.index(4, antall), "99"));
    dataSet.Post();
    EXPECT_EQ(model.SortedTexts(navn), nullptr);
    model.sort(antall, Qt::DescendingOrder);
    EXPECT_EQ(Names(model), QStringList({"Ause", "Bolle", "Spann", "Øks", "ause"}));
    model.sort(antall, Qt::AscendingOrder);
    EXPECT_EQ(Names(model), QStringList({"ause", "Øks", "Spann", "Bolle", "Ause"}));
}

TEST_F(OracleDataSetModelTest, BooleanFieldsAreCheckCells)
{
    dataSet.SetSQL("select id, id > 2 as stor from dvtest.gjenstand order by id");
    dataSet.Open();
    TOracleDataSetModel model(&dataSet);
    const int stor = model.ColumnOf("stor");
    const QModelIndex first = model.index(0, stor);
    EXPECT_EQ(model.data(model.index(3, stor), Qt::CheckStateRole), Qt::Checked);
    EXPECT_EQ(model.data(first, Qt::CheckStateRole), Qt::Unchecked);
    EXPECT_FALSE(model.data(first).isValid());
    EXPECT_TRUE(model.flags(first) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(first) & Qt::ItemIsEditable);
    // As a view sets it: the state as a number.
    ASSERT_TRUE(model.setData(first, int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_TRUE(dataSet.FieldByName("stor")->AsBoolean());
    EXPECT_EQ(model.data(first, Qt::CheckStateRole), Qt::Checked);
    dataSet.Cancel();
    dataSet.SetReadOnly(true);
    EXPECT_FALSE(model.flags(first) & Qt::ItemIsUserCheckable);
}

// On screen a number has the locale's decimal sign; the editor and the database keep the
// point, and a number typed with the decimal comma is stored as the same number.
TEST_F(OracleDataSetModelTest, DecimalsShowTheLocalesDecimalSignAndEditBackToTheNumber)
{
    const QLocale before;
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    QLocale::setDefault(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
    Superuser().Query("UPDATE dvtest.gjenstand SET vekt = 43.6 WHERE id = 1");
    dataSet.SetSQL("select rowid, id, antall, vekt from dvtest.gjenstand order by id");
    dataSet.Open();
    TOracleDataSetModel model(&dataSet);
    const QModelIndex vekt = model.index(0, model.ColumnOf("vekt"));
    EXPECT_EQ(model.data(vekt).toString(), "43,6");
    // The cell editor opens on what the cell shows.
    EXPECT_EQ(model.data(vekt, Qt::EditRole).toString(), "43,6");
    EXPECT_EQ(model.data(model.index(0, model.ColumnOf("antall"))).toString(), "2");
    EXPECT_EQ(model.data(model.index(1, model.ColumnOf("vekt"))).toString(), "");

    ASSERT_TRUE(model.setData(vekt, "12,25"));
    dataSet.Post();
    EXPECT_EQ(Seen("select vekt from dvtest.gjenstand where id = 1"), "12.25");
    EXPECT_EQ(model.data(vekt).toString(), "12,25");
    ASSERT_TRUE(model.setData(vekt, "43,6"));
    dataSet.Post();
    EXPECT_EQ(Seen("select vekt from dvtest.gjenstand where id = 1"), "43.6");
    EXPECT_EQ(model.data(vekt).toString(), "43,6");
}

// The decimal sign is the default locale's at each read: a grid open while the locale
// changes shows the new sign at its next read, back and forth, and whole numbers stay as
// they are.
TEST_F(OracleDataSetModelTest, DecimalsFollowTheDefaultLocaleFromOneReadToTheNext)
{
    const QLocale before;
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    Superuser().Query("UPDATE dvtest.gjenstand SET vekt = 43.6 WHERE id = 1");
    dataSet.SetSQL("select rowid, id, antall, vekt from dvtest.gjenstand order by id");
    dataSet.Open();
    TOracleDataSetModel model(&dataSet);
    const QModelIndex vekt = model.index(0, model.ColumnOf("vekt"));
    const QModelIndex antall = model.index(0, model.ColumnOf("antall"));
    struct Case {
        QLocale locale;
        const char* shown;
    };
    for (const Case& item : {Case{QLocale(QLocale::NorwegianBokmal, QLocale::Norway), "43,6"},
                             Case{QLocale(QLocale::English, QLocale::UnitedStates), "43.6"},
                             Case{QLocale(QLocale::German, QLocale::Germany), "43,6"}, Case{QLocale::c(), "43.6"},
                             Case{QLocale(QLocale::NorwegianBokmal, QLocale::Norway), "43,6"}}) {
        QLocale::setDefault(item.locale);
        SCOPED_TRACE(item.locale.name().toStdString());
        EXPECT_EQ(model.data(vekt).toString(), item.shown);
        EXPECT_EQ(model.data(vekt, Qt::EditRole).toString(), item.shown);
        EXPECT_EQ(model.data(antall).toString(), "2");
    }
}

// A read-only column takes no edit, whatever the dataset allows, and looks like it; the
// choice outlasts reopening.
TEST_F(OracleDataSetModelTest, ReadOnlyColumnsRefuseEditsAndShowTheButtonFace)
{
    OpenObjects();
    TOracleDataSetModel model(&dataSet);
    model.SetFieldReadOnly("navn", true);
    dataSet.Close();
    dataSet.Open();
    const int navn = model.ColumnOf("NAVN");
    const int antall = model.ColumnOf("ANTALL");
    EXPECT_FALSE(model.flags(model.index(0, navn)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, antall)) & Qt::ItemIsEditable);
    EXPECT_EQ(model.data(model.index(0, navn), Qt::BackgroundRole).value<QBrush>(), QGuiApplication::palette().button());
    EXPECT_FALSE(model.data(model.index(0, antall), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(model.Write(model.index(0, navn), "Sag"));
    EXPECT_EQ(dataSet.State(), dsBrowse);
    EXPECT_EQ(Seen("select navn from dvtest.gjenstand where id = 1"), "Øks");

    model.SetFieldReadOnly("navn", false);
    EXPECT_TRUE(model.flags(model.index(0, navn)) & Qt::ItemIsEditable);
}

// A column's header tooltip, set by field name before the dataset opens, stays through a
// reopen beside the caption it explains; other columns have none.
TEST_F(OracleDataSetModelTest, HeaderToolTipsFollowTheirFieldsThroughAReopen)
{
    dataSet.SetSQL("select id, navn, antall from dvtest.gjenstand order by id");
    TOracleDataSetModel model(&dataSet);
    model.SetFieldToolTip("antall", "Antall deler");
    for (int opened = 0; opened < 2; ++opened) {
        dataSet.Close();
        dataSet.Open();
        const int antall = model.ColumnOf("ANTALL");
        ASSERT_GE(antall, 0);
        EXPECT_EQ(model.headerData(antall, Qt::Horizontal, Qt::ToolTipRole).toString(), "Antall deler");
        EXPECT_EQ(model.headerData(antall, Qt::Horizontal).toString(), dataSet.FieldByName("antall")->DisplayLabel());
        EXPECT_FALSE(model.headerData(model.ColumnOf("NAVN"), Qt::Horizontal, Qt::ToolTipRole).isValid());
    }
}

// A held dataset's views hear one reset for a reload of many steps and follow again
// afterwards; a reload that fails gives them back as well.
TEST_F(OracleDataSetModelTest, AHoldGivesViewsOneResetAndEndsOnFailureToo)
{
    OpenObjects();
    TOracleDataSetModel model(&dataSet);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    {
        TOracleControlsHold hold({&dataSet, nullptr});
        TOracleControlsHold inner({&dataSet}); // left to the outer hold
        dataSet.Close();
        dataSet.Open();
        dataSet.Insert();
        dataSet.FieldByName("id")->SetAsInteger(7);
        dataSet.FieldByName("navn")->SetAsString("Sag");
        dataSet.Post();
        inner.Release();
        EXPECT_TRUE(dataSet.signalsBlocked());
    }
    EXPECT_FALSE(dataSet.signalsBlocked());
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserts.count(), 0);
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_TRUE(Names(model).contains("Sag"));

    EXPECT_THROW(
        {
            TOracleControlsHold hold({&dataSet});
            dataSet.Close();
            dataSet.SetSQL("select * from dvtest.finnes_ikke");
            dataSet.Open();
        },
        std::exception);
    EXPECT_FALSE(dataSet.signalsBlocked());
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(model.rowCount(), 0);
}
