/*
 * Tests the place picker TfrmStedVelger and the photo-sheet custom-data window against a test
 * database. It covers the SQL built from the filled fields, searching and ordering, choosing by
 * double click, creating places, keeping typed values between openings, and refusing a guest.
 * SetUp clears the remembered values, enables the roles and makes a picker whose choice callback
 * appends each id to chosen. DialogAnswers puts a test function in place of the framework's dialog
 * hook, so modal dialogs are answered in code.
 */
#include "F_FotoArkCustomData.h"
#include "F_StedVelger.h"
#include "FotoDatabaseTest.h"
#include "NAX_Dialogs.h"
#include "NAX_FotoPakkeWrapper.h"
#include "NaxRaises.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <gmock/gmock.h>

namespace {

using NaxTest::Raises;

// A search is this text, then a WHERE part built from the filled fields, then kOrder; the expected
// SQL is assembled from those three parts.
const QString kSelect = QStringLiteral(
    "SELECT STED.STED_ID, STED.NASJON, STED.FYLKE, STED.KOMMUNE, STED.GAARDSNAVN, STED.GNR, STED.BNR, STED.LOKALITET, "
    "STED.OMRAADE, STED.PRESTEGJELD, STED.ADRESSE FROM STED STED");
const QString kOrder = QStringLiteral(
    " Order by STED.NASJON, STED.FYLKE, STED.KOMMUNE, STED.GNR, STED.BNR, STED.LOKALITET, STED.ADRESSE, STED.OMRAADE, "
    "STED.GAARDSNAVN, STED.PRESTEGJELD");

// Answers the framework's dialogs while it lives.
class DialogAnswers {
public:
    // Keeps the hook it replaces; the destructor puts that hook back, so nested answers unwind in
    // order.
    explicit DialogAnswers(TNaxDialogHook hook)
        : m_previous(SetNaxDialogHook(std::move(hook)))
    {
    }
    ~DialogAnswers() { SetNaxDialogHook(m_previous); }

private:
    TNaxDialogHook m_previous;
};

class StedVelgerTest : public FotoDatabaseTest {
protected:
    void SetUp() override
    {
        FotoDatabaseTest::SetUp();
        // The typed values are shared between openings of the picker, so they are cleared to keep
        // them from leaking from one test into the next.
        StedVelgerVerdier() = {};
        // The roles the program enables at its start.
        services->ExecSQL(QStringLiteral("begin nax_metadata.nax_role_admin.enable_roles_for_meta_appl; end;"), false);
        // Every choice the picker reports is appended to chosen, in order.
        picker = std::make_unique<TfrmStedVelger>(nullptr, services, [this](qint64 id) { chosen << id; });
        services->AssignConnectionToAll(picker.get());
    }

    // Places of the test's own, in the curator's open transaction: "<id>".
    QString Place(const QString& columns, const QString& values)
    {
        // The id is drawn before the insert, so the test knows it and can compare it with the grid
        // and with ids read back.
        const QString id = Value(QStringLiteral("select sted_id_seq.nextval from dual"));
        services->ExecSQL(QStringLiteral("insert into sted (sted_id, %1) values (%2, %3)").arg(columns, id, values), false);
        return id;
    }
    // The places the grid shows, by id.
    static QStringList Grid(const TfrmStedVelger& window)
    {
        QStringList rows;
        const QAbstractItemModel* model = window.gridSteder->model();
        for (int r = 0; r < model->rowCount(); ++r)
            rows << model->index(r, 0).data().toString();
        return rows;
    }

    // A double click: the first click makes the row current.
    static void DoubleClick(TfrmStedVelger& window, int row)
    {
        // Column 1 is used because column 0 is hidden.
        const QModelIndex cell = window.gridSteder->model()->index(row, 1);
        // Made current before the signal, because LesFraGjeldendeRad reads back the current row.
        window.gridSteder->setCurrentIndex(cell);
        emit window.gridSteder->doubleClicked(cell);
    }

    std::unique_ptr<TfrmStedVelger> picker;
    QList<qint64> chosen;
};

TEST_F(StedVelgerTest, TheSearchAndTheNewPlaceAreBuiltFromTheFilledFields)
{
    const struct {
        std::function<void()> type;
        QString where;
        QString insert;
    } cases[] = {
        {[] {}, QString(), QStringLiteral("INSERT INTO STED(STED_ID) VALUES (7)")},
        {[&] { picker->txtNasjon->setText(QStringLiteral("  Norge ")); }, QStringLiteral(" WHERE Upper(STED.NASJON) LIKE '  NORGE '"),
         QStringLiteral("INSERT INTO STED(STED_ID, NASJON) VALUES (7, 'Norge')")},
        {[&] {
             // The quote is doubled in both statements and % is left as typed. A kommune of only
             // spaces is dropped from both.
             picker->txtGaardsnavn->setText(QStringLiteral("Bø'en%"));
             picker->txtBNr->setText(QStringLiteral("3"));
             picker->txtKommune->setText(QStringLiteral("   "));
         },
         QStringLiteral(" WHERE Upper(STED.GAARDSNAVN) LIKE 'BØ''EN%' AND Upper(STED.BNR) LIKE '3'"),
         QStringLiteral("INSERT INTO STED(STED_ID, GAARDSNAVN, BNR) VALUES (7, 'Bø''en%', '3')")},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so fields from the previous case don't carry over.
        picker->BlankUt();
        c.type();
        EXPECT_EQ(picker->SokSQL(), kSelect + c.where + kOrder);
        EXPECT_EQ(picker->NyttStedSQL(7), c.insert);
    }
}

TEST_F(StedVelgerTest, FindsPlacesChoosesByDoubleClickAndReadsTheCurrentRowBack)
{
    picker->txtNasjon->setText(QStringLiteral("Testland"));
    picker->Sok();
    // Nothing matches yet, so there is no current row to read.
    EXPECT_THAT([&] { picker->LesFraGjeldendeRad(); }, Raises(QStringLiteral("Har ikke et gjeldende sted.")));

    const QString b = Place(QStringLiteral("nasjon, kommune, gnr"), QStringLiteral("'Testland', 'Bø', '2'"));
    const QString a = Place(QStringLiteral("nasjon, kommune, gnr, bnr, gaardsnavn"),
                            QStringLiteral("'Testland', 'Alta', '12', '4', 'Nordgård'"));
    picker->Sok();
    // Alta comes before Bø because both share nasjon and have no fylke, so kommune decides the
    // order.
    EXPECT_EQ(Grid(*picker), (QStringList {a, b})) << "ordered by kommune";
    EXPECT_TRUE(picker->gridSteder->isColumnHidden(0));
    // Column 5 is GNR in kSelect (id, nasjon, fylke, kommune, gaardsnavn, gnr).
    EXPECT_EQ(picker->gridSteder->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("G.Nr"));

    // Two double clicks, two choices; the window stays.
    for (int row : {1, 0})
        DoubleClick(*picker, row);
    // Rows 1 and 0 give b and then a. A choice leaves the picker open, so the second double click
    // still reaches it.
    EXPECT_EQ(chosen, (QList<qint64> {b.toLongLong(), a.toLongLong()}));

    picker->BlankUt();
    // Row 0 (a) is still current after the last double click; its fields refill the blanked ones,
    // and fylke stays empty because a has none.
    picker->LesFraGjeldendeRad();
    EXPECT_EQ(QStringList({picker->txtNasjon->text(), picker->txtKommune->text(), picker->txtGNr->text(),
                           picker->txtBNr->text(), picker->txtGaardsnavn->text(), picker->txtFylke->text()}),
              QStringList({"Testland", "Alta", "12", "4", "Nordgård", ""}));
}

TEST_F(StedVelgerTest, ANewPlaceIsChosenAndFoundAgainWithItsText)
{
    picker->txtNasjon->setText(QStringLiteral("Norge"));
    picker->txtKommune->setText(QStringLiteral("Lom"));
    picker->txtGaardsnavn->setText(QStringLiteral("O'Bakken"));
    // The trigger both inserts the place and reports it as chosen.
    picker->actNyttSted->trigger();
    ASSERT_EQ(chosen.size(), 1);
    const QString id = QString::number(chosen.front());
    // stedid equals the id, and stedtekst lists the filled parts from gaardsnavn back to nasjon,
    // with the quote kept single.
    EXPECT_EQ(Value(QStringLiteral("select stedid || '|' || stedtekst from sted where sted_id = ") + id),
              id + QStringLiteral("|O'Bakken, Lom, Norge"));
    picker->Sok();
    EXPECT_EQ(Grid(*picker), QStringList {id});
    // Another session sees no such row, because the insert has not been committed.
    EXPECT_EQ(Superuser().Value("select count(*) from nax_etno_gjenstand_o.sted where stedid = " + id), QStringLiteral("0"))
        << "uncommitted";

    // Without parts the text is the id.
    picker->BlankUt();
    // With nothing filled, the text becomes "Sted " followed by the id.
    picker->actNyttSted->trigger();
    EXPECT_EQ(Value(QStringLiteral("select stedtekst from sted where stedid = ") + QString::number(chosen.back())),
              QStringLiteral("Sted ") + QString::number(chosen.back()));
}

// Whichever way a place is inserted, its id is the one number it drew from STED_ID_SEQ
// (the session's last one), under both of its names.
TEST_F(StedVelgerTest, EveryWayOfInsertingAPlaceDrawsOneIdFromTheSequence)
{
    const struct {
        const char* way;
        std::function<QString()> insert;
    } cases[] = {
        {"the picker's new place",
         [&] {
             picker->txtKommune->setText(QStringLiteral("Vågå"));
             picker->actNyttSted->trigger();
             return QString::number(chosen.back());
         }},
        {"an insert naming STED_ID", [&] { return Place(QStringLiteral("kommune"), QStringLiteral("'Lesja'")); }},
        {"an insert naming neither id",
         [&] {
             // Neither id is named, so the server fills both.
             services->ExecSQL(QStringLiteral("insert into sted (kommune) values ('Skjåk i testen')"), false);
             return Value(QStringLiteral("select stedid from sted where kommune = 'Skjåk i testen'"));
         }},
    };
    for (const auto& c : cases) {
        const QString id = c.insert();
        // The session's current sequence value equals the id, so the id came from STED_ID_SEQ.
        EXPECT_EQ(Value(QStringLiteral("select sted_id_seq.currval from dual")), id) << c.way;
        // Both stedid and sted_id hold that same number.
        EXPECT_EQ(Value(QStringLiteral("select stedid || '|' || sted_id from sted where stedid = ") + id), id + '|' + id)
            << c.way;
    }
}

TEST_F(StedVelgerTest, TheTypedValuesAreShownAtTheNextOpening)
{
    QStringList shown;
    {
        // Answers each opening: records the nasjon it shows, types new values and cancels.
        const DialogAnswers answers([&](QDialog& dialog) {
            auto* nasjon = dialog.findChild<QLineEdit*>(QStringLiteral("txtNasjon"));
            shown << nasjon->text();
            nasjon->setText(QStringLiteral("Sverige"));
            dialog.findChild<QLineEdit*>(QStringLiteral("txtBNr"))->setText(QStringLiteral("9"));
            dialog.reject();
        });
        ShowPlacePicker(services, [](qint64) {});
        // The second opening shows what the first one typed, even though that dialog was rejected.
        ShowPlacePicker(services, [](qint64) {});
    }
    EXPECT_EQ(shown, (QStringList {QString(), QStringLiteral("Sverige")}));
    EXPECT_EQ(StedVelgerVerdier().bnr, QStringLiteral("9"));
}

TEST_F(StedVelgerTest, TheGuestIsNotOfferedANewPlaceAndTheServerRefusesIt)
{
    // A separate session that is logged on as the guest.
    auto guest = std::make_shared<TNAXDOADBServices>(LogOn(NaxTest::kGuest).release(), true);
    TfrmStedVelger asGuest(nullptr, guest, [](qint64) {});
    guest->AssignConnectionToAll(&asGuest);
    EXPECT_FALSE(asGuest.actNyttSted->isEnabled());
    EXPECT_TRUE(picker->actNyttSted->isEnabled());
    asGuest.txtNasjon->setText(QStringLiteral("Norge"));
    // Even run directly, the insert fails with Oracle error 1031 (insufficient privileges).
    EXPECT_EQ(OracleTest::ErrorCodeOf([&] { guest->ExecSQL(asGuest.NyttStedSQL(990001), false); }), 1031);
}

// The custom-data window over the picker.
class FotoArkCustomDataTest : public StedVelgerTest {
protected:
    // Shows the custom-data dialog, answered by `answer`, and returns the data the dialog puts
    // into `edited`.
    std::shared_ptr<INaxPhotoSheetCustomData> Edit(const std::shared_ptr<INaxPhotoSheetCustomData>& current,
                                                   const std::function<void(TfrmFotoArk1_PhotoUploaderCustomData&)>& answer)
    {
        const DialogAnswers answers([&](QDialog& dialog) { answer(dynamic_cast<TfrmFotoArk1_PhotoUploaderCustomData&>(dialog)); });
        std::shared_ptr<INaxPhotoSheetCustomData> edited;
        ShowPhotoSheetCustomDataDialog(services, current, edited);
        return edited;
    }
};

TEST_F(FotoArkCustomDataTest, OkGivesNewDataAndCancelKeepsTheCurrentOnes)
{
    const QString place = Place(QStringLiteral("nasjon, kommune, gnr"), QStringLiteral("'Norge', 'Lom', '12'"));
    const auto current = std::make_shared<TFotoArk1_PhotoUploaderCustomData>(QStringLiteral("Seter"), place.toLongLong());

    QString shownText;
    const auto cancelled = Edit(current, [&](TfrmFotoArk1_PhotoUploaderCustomData& window) {
        shownText = window.memMotivBeskrivelse->toPlainText() + QLatin1Char('|') + window.lblStedSomTekst->text();
        window.memMotivBeskrivelse->setPlainText(QStringLiteral("endret"));
        window.reject();
    });
    // Cancel returns the same object, and the edited description is discarded.
    EXPECT_EQ(cancelled, current);
    // Only filled parts appear in the place text: Nasjon, Kommune and GNr.
    EXPECT_EQ(shownText, QStringLiteral("Seter|Nasjon: Norge Kommune: Lom  GNr: 12  ")) << "the place text skips the gaps";
    // Cancelling with no current data gives no data.
    EXPECT_EQ(Edit(nullptr, [](QDialog& window) { window.reject(); }), nullptr);

    const auto accepted = Edit(current, [](TfrmFotoArk1_PhotoUploaderCustomData& window) {
        window.memMotivBeskrivelse->setPlainText(QStringLiteral("Slåtten"));
        // Removes the place, which leaves place id 0.
        window.btnIkkeSted->click();
        window.accept();
    });
    ASSERT_NE(accepted, nullptr);
    // OK makes a new object rather than changing the current one.
    EXPECT_NE(accepted, current);
    EXPECT_EQ(accepted->GetDescription(), QStringLiteral("Slåtten"));
    EXPECT_EQ(accepted->GetPlaceID(), 0);
}

TEST_F(FotoArkCustomDataTest, TheLastPlaceChosenInThePickerWinsAndPlaceZeroAsksTheServerNothing)
{
    const QString first = Place(QStringLiteral("nasjon"), QStringLiteral("'Norge'"));
    const QString second = Place(QStringLiteral("nasjon, fylke"), QStringLiteral("'Norge', 'Innlandet'"));
    const auto edited = Edit(nullptr, [&](TfrmFotoArk1_PhotoUploaderCustomData& window) {
        // Answers the picker that the button opens; destroying it at the end of the lambda puts
        // the outer hook back.
        const DialogAnswers inPicker([&](QDialog& dialog) {
            auto& stedvelger = dynamic_cast<TfrmStedVelger&>(dialog);
            stedvelger.txtNasjon->setText(QStringLiteral("Norge"));
            // An empty fylke adds no condition, so both places match.
            stedvelger.txtFylke->setText(QString());
            stedvelger.Sok();
            const QStringList ids = Grid(stedvelger);
            for (const QString& id : {first, second})
                DoubleClick(stedvelger, int(ids.indexOf(id)));
            dialog.reject();
        });
        window.btnVisStedvelger->click();
        EXPECT_EQ(window.lblStedSomTekst->text(), QStringLiteral("Nasjon: Norge Fylke: Innlandet  "));
        window.accept();
    });
    EXPECT_EQ(edited->GetPlaceID(), second.toLongLong());

    // With the session gone, any query would fail: place 0 runs none.
    TfrmFotoArk1_PhotoUploaderCustomData window(nullptr, services);
    // A real place is set first, so the label holds text that place 0 has to clear.
    window.SetPlaceID(second.toLongLong());
    // With the session cut, any query would fail, so the next call proves that place 0 asks the
    // server nothing.
    services->SetConnected(false);
    window.SetPlaceID(0);
    EXPECT_EQ(window.lblStedSomTekst->text(), QString());
    EXPECT_EQ(window.PlaceID(), 0);
}

} // namespace
