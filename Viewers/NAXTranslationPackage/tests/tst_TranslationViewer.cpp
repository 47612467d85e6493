/*
 * Checks the translation viewer against a live model service that is set up once for the whole
 * suite. Each test opens a docked viewer for a user and shows a string by id. It then drives the
 * viewer's translation dataset, its new-string dialog or its actions, and compares the screen with
 * what the server holds. Server values are read through a superuser Connection built for each
 * query, not through the viewer's session. Dialogs are driven by a hook that is set just before
 * the call that opens them and cleared right after it.
 */
#include "NAXE_DatabaseActions.h"
#include "NAXP_TranslationAdmin.h"
#include "NAXP_TranslationViewer.h"
#include "NAX_Dialogs.h"
#include "NAX_MetaData.h"
#include "NaxCuratorModelTest.h"
#include "NaxMessageRecorder.h"
#include "NaxRaises.h"
#include "NaxViewerHost.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OracleNavigator.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace NaxTest;

class TranslationViewerTest : public CuratorModelTest {
public:
    // Runs once before the first test, not before each one, so every test shares the one service
    // named by kService.
    static void SetUpTestSuite() { SetUpCuratorModel(kService, -1); }

protected:
    // The set-up and every viewer that Viewer() opens use this same service name.
    static inline const QString kService = QStringLiteral("nax_translation_viewer_test");

    // The curator is the default user; the guest test passes kGuest instead. The returned pointer
    // owns the viewer, so the viewer is destroyed when the test's variable goes out of scope.
    std::unique_ptr<TNAXTranslationViewer> Viewer(const QString& user = kCurator)
    {
        return NaxTest::DockedViewer<TNAXTranslationViewer>(kService, user, *metaData->FindTableByID(41));
    }
    // Returns the query's single value as text. It reads what the server holds, independent of any
    // dataset in the viewer.
    static QString Stored(const QString& sql) { return Connection(database().asSuperuser()).value(sql); }
    static QString Translation(const QString& id, const QString& lang)
    {
        // max over no rows gives null, so coalesce turns a missing translation into "<ingen>",
        // which is what the tests expect after a delete or a refused write. The id and language
        // are pasted into the SQL by arg, so a caller must double any quote in them, as the
        // O''NEIL check does.
        return Stored(QStringLiteral("SELECT coalesce(max(string), '<ingen>') FROM nax_felles.nax_trans_translations "
                                     "WHERE id = '%1' AND lang_code = '%2'")
                          .arg(id, lang));
    }
    // The field must exist in the dataset, since the result of FieldByName is used directly.
    static void SetField(TOracleDataSet* dataSet, const char* field, const QVariant& value)
    {
        dataSet->FieldByName(QString::fromLatin1(field))->SetValue(value);
    }

    IsolatedSettings settings;
    // Collects the message texts shown during a test; the dialog test clears them for each entry,
    // and the undo test expects none.
    MessageRecorder messages;
};

// Each routine of the client as the server's catalogue has it: a procedure of the package's
// schema with the same parameters by name, all text and IN.
TEST_F(TranslationViewerTest, TheClientMatchesThePackageOnTheServer)
{
    QStringList client;
    QStringList names;
    // Builds one text per client routine in the form the server query below produces: for example,
    // DROP_STRING with its one string parameter ID gives "drop_string(id in text)". An OUT
    // parameter or a non-string type yields " out " or "?", which the server side never produces,
    // so the comparison then fails.
    for (const TPlsqlRoutine& routine : TNaxTranslationAdmin::Table()) {
        QStringList parameters;
        for (const TPackageParameter& p : routine.parameters)
            parameters << p.name.toLower() + (p.out ? QStringLiteral(" out ") : QStringLiteral(" in "))
                    + (p.type == TPlsqlType::String ? QStringLiteral("text") : QStringLiteral("?"));
        client << routine.name.toLower() + QLatin1Char('(') + parameters.join(QLatin1Char(',')) + QLatin1Char(')');
        names << QLatin1Char('\'') + routine.name.toLower() + QLatin1Char('\'');
    }
    // The server side keeps only procedures (prokind 'p') with no OUT parameters (proallargtypes
    // null) whose names the client lists, and sorts them by name. The two texts are therefore
    // equal only if Table() also lists its routines in name order. A server procedure the client
    // does not list is not checked.
    EXPECT_EQ(Stored(QStringLiteral(
                  "SELECT string_agg(p.proname || '(' || (SELECT string_agg(a.n || ' in ' || format_type(a.t, NULL), ',' "
                  "ORDER BY a.i) FROM unnest(p.proargnames, p.proargtypes::oid[]) WITH ORDINALITY a (n, t, i)) || ')', "
                  "';' ORDER BY p.proname) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                  "WHERE n.nspname = 'nax_translation_admin' AND p.prokind = 'p' AND p.proallargtypes IS NULL "
                  "AND p.proname IN (%1)")
                  .arg(names.join(QLatin1Char(',')))),
              client.join(QLatin1Char(';')));

    // The one-argument call reads on one line.
    auto viewer = Viewer();
    viewer->ShowObject(QStringLiteral("FELT_MUSEUMSNR"), nullptr);
    // The server refuses the id, yet LastCall still holds the statement that was sent, which the
    // next check reads.
    EXPECT_THAT([&] { viewer->Admin()->DROP_STRING(QStringLiteral("FINNES_IKKE")); },
                RaisesWith(QStringLiteral("Strengen \"FINNES_IKKE\" finnes ikke")));
    // Named notation, with the package and routine quoted in upper case, so the one parameter
    // binds as :ID.
    EXPECT_EQ(viewer->Admin()->LastCall().SQL(),
              QStringLiteral("begin\n  \"NAX_TRANSLATION_ADMIN\".\"DROP_STRING\"(ID => :ID);\nend;"));
}

// Insert, update and delete of a translation each go through the package and are kept at
// once; a new row gets its own row id; a quote is stored as typed. A refused call leaves the
// row unapplied and the session usable.
TEST_F(TranslationViewerTest, TranslationsAreWrittenThroughThePackage)
{
    const QString id = QStringLiteral("FELT_MUSEUMSNR");
    auto viewer = Viewer();
    viewer->ShowObject(id, nullptr);
    TOracleDataSet* rows = viewer->DSetTranslations;
    // The shown string starts with two translations; the checks below count on that.
    ASSERT_EQ(rows->RecordCount(), 2);
    EXPECT_EQ(viewer->DSetTrans->FieldByName(QStringLiteral("DEFAULT_LANG_CODE"))->AsString(), QStringLiteral("nob"));
    // A language shows by its name, not by the id of the string that names it.
    const auto* model = static_cast<TOracleDataSetModel*>(viewer->dxDBGrid1->model());
    // qobject_cast gives null when the LANG_CODE column has no styled delegate, hence the ASSERT
    // before it is used.
    const auto* languages =
        qobject_cast<QStyledItemDelegate*>(viewer->dxDBGrid1->itemDelegateForColumn(model->ColumnOf(QStringLiteral("LANG_CODE"))));
    ASSERT_TRUE(languages);
    EXPECT_EQ(languages->displayText(QStringLiteral("nob"), QLocale()), QStringLiteral("nob - Norsk bokmål"));
    // A language whose name equals its name id would show that id; the list of such languages must
    // be empty.
    EXPECT_EQ(Stored(QStringLiteral("SELECT coalesce(string_agg(lang_code, ','), '') FROM nax_felles.v_nax_trans_languages "
                                    "WHERE lang_name = lang_name_id")),
              QString())
        << "every language has a name";
    // Words, not column names, but for the language's caption, which is kept as it was.
    QStringList captions;
    // Both the labels' texts and the visible grid headers are collected, then sorted so that
    // widget order does not matter.
    for (QLabel* label : viewer->findChildren<QLabel*>())
        captions << label->text();
    for (int column = 0; column < model->columnCount(); ++column)
        if (!viewer->dxDBGrid1->isColumnHidden(column))
            captions << model->headerData(column, Qt::Horizontal).toString();
    captions.sort();
    EXPECT_EQ(captions, QStringList({"ID", "LANG_CODE", "Opprettet av", "Standardspråk", "Tekst"}));

    rows->Insert();
    SetField(rows, "LANG_CODE", QStringLiteral("nno"));
    SetField(rows, "STRING", QStringLiteral("Museums'nr"));
    // Post sends the row at once, so the server query right after it already sees the value, quote
    // included.
    rows->Post();
    EXPECT_EQ(Translation(id, QStringLiteral("nno")), QStringLiteral("Museums'nr"));
    // The row id the dataset holds after Post must be the server's rowid for that row.
    EXPECT_EQ(rows->RowId(), Stored(QStringLiteral("SELECT rowid FROM nax_felles.nax_trans_translations "
                                                   "WHERE id = '%1' AND lang_code = 'nno'").arg(id)));
    // CREATOR is not set here; after Post the dataset holds the value the server filled in for the
    // curator.
    EXPECT_EQ(rows->FieldByName(QStringLiteral("CREATOR"))->AsString(), QStringLiteral("KURATOR"));

    ASSERT_TRUE(rows->Locate(QStringLiteral("LANG_CODE"), QStringLiteral("eng")));
    rows->Edit();
    SetField(rows, "STRING", QStringLiteral("Museum no."));
    rows->Post();
    EXPECT_EQ(Translation(id, QStringLiteral("eng")), QStringLiteral("Museum no."));

    // Delete takes effect on the server without a further Post.
    rows->Delete();
    EXPECT_EQ(Translation(id, QStringLiteral("eng")), QStringLiteral("<ingen>"));

    rows->Insert();
    SetField(rows, "LANG_CODE", QStringLiteral("xxx"));
    SetField(rows, "STRING", QStringLiteral("Ukjent"));
    // The unknown language makes Post raise; the row stays in dsInsert with its values, so
    // changing only LANG_CODE and posting again succeeds.
    EXPECT_THAT([&] { rows->Post(); }, RaisesWith(QStringLiteral("Språket \"xxx\" finnes ikke")));
    EXPECT_EQ(rows->State(), dsInsert);
    SetField(rows, "LANG_CODE", QStringLiteral("sme"));
    rows->Post();
    EXPECT_EQ(Translation(id, QStringLiteral("sme")), QStringLiteral("Ukjent"));
    // After the successful retry nothing is left pending in the viewer.
    EXPECT_FALSE(viewer->IsModified());
}

// The dialog starts in the language "NOR", which the demo knows; its values reach the server
// as typed; what the server refuses is shown and the dialog stays open with it, and
// cancelling then leaves the viewer without a string.
TEST_F(TranslationViewerTest, TheNewStringDialogStoresWhatWasTypedOrStaysOpen)
{
    auto viewer = Viewer();
    const struct {
        const char* id;
        const char* category;
        const char* language; // null: the preset
        const char* message;
    } entries[] = {
        {"", "Meny", "nob", "Strengen må ha en ID"},
        {"NY_STRENG", "Meny", nullptr, nullptr},
        {"NY_STRENG2", "Meny", "xyz", "Språket \"xyz\" finnes ikke"},
        {"NY_STRENG3", "", nullptr, "Velg en kategori for strengen"},
    };
    // Each entry runs one dialog; a null message means the server accepted the entry.
    for (const auto& r : entries) {
        messages.texts.clear();
        bool stayedOpen = false;
        // The hook runs inside ClearObject(true) when the dialog opens. After BitBtn1, a result
        // other than Accepted means the dialog is still open, and BitBtn2 then ends it so that
        // ClearObject returns.
        SetNaxDialogHook([&](QDialog& dialog) {
            auto& d = static_cast<TfrmNewStringDialog&>(dialog);
            EXPECT_EQ(d.cboSprak->currentText(), QStringLiteral("NOR"));
            EXPECT_EQ(d.cboSprak->itemText(d.cboSprak->currentIndex()), QStringLiteral("NOR")) << "the list opens on it";
            EXPECT_EQ(d.cboKategori->currentText(), QString());
            d.StringID->setText(QString::fromUtf8(r.id));
            d.cboKategori->setCurrentText(QString::fromUtf8(r.category));
            if (r.language)
                d.cboSprak->setCurrentText(QString::fromUtf8(r.language));
            d.memoText->setPlainText(QStringLiteral("Tekst"));
            d.BitBtn1->click();
            stayedOpen = d.result() != QDialog::Accepted;
            if (stayedOpen) {
                EXPECT_EQ(QStringList({d.StringID->text(), d.cboKategori->currentText(), d.memoText->toPlainText()}),
                          QStringList({QString::fromUtf8(r.id), QString::fromUtf8(r.category), QStringLiteral("Tekst")}));
                d.BitBtn2->click();
            }
        });
        viewer->ClearObject(true);
        // Cleared at once, because the lambda captures the loop's r by reference and must not
        // drive a later dialog.
        SetNaxDialogHook({});
        if (r.message) {
            EXPECT_TRUE(stayedOpen) << r.id;
            EXPECT_EQ(messages.texts.join(QLatin1Char('|')).contains(QString::fromUtf8(r.message)), true)
                << qPrintable(messages.texts.join(QLatin1Char('|')));
            // After a refusal the viewer has no current string and its dataset is closed.
            EXPECT_EQ(viewer->GetCurrentID(), QString());
            EXPECT_FALSE(viewer->DSetTrans->Active());
        } else {
            EXPECT_EQ(viewer->GetCurrentID(), QString::fromUtf8(r.id));
            EXPECT_EQ(viewer->editID->text(), QString::fromUtf8(r.id));
            // Expects the typed language, or the "NOR" preset when the entry leaves it null.
            EXPECT_EQ(viewer->editDefaultLangCode->text(), QString::fromUtf8(r.language ? r.language : "NOR"));
            // Closed without CommitChanges; the count at the end shows that NY_STRENG never
            // reached the table.
            viewer->CloseObject(false);
        }
    }

    // A quote in each value stays a quote.
    SetNaxDialogHook([](QDialog& dialog) {
        auto& d = static_cast<TfrmNewStringDialog&>(dialog);
        d.StringID->setText(QStringLiteral("O'NEIL"));
        d.cboKategori->setCurrentText(QStringLiteral("Meny"));
        d.cboSprak->setCurrentText(QStringLiteral("nob"));
        d.memoText->setPlainText(QStringLiteral("Det er 'sitert'; end; --"));
        d.BitBtn1->click();
    });
    viewer->ClearObject(true);
    SetNaxDialogHook({});
    EXPECT_EQ(viewer->GetCurrentID(), QStringLiteral("O'NEIL"));
    // Without the commit the new string would not be visible to the Translation query below.
    viewer->CommitChanges();
    // The id's quote is doubled only because Translation pastes it into an SQL literal.
    EXPECT_EQ(Translation(QStringLiteral("O''NEIL"), QStringLiteral("nob")), QStringLiteral("Det er 'sitert'; end; --"));
    EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) FROM nax_felles.nax_trans_strings WHERE id LIKE 'NY_STRENG%'")),
              QStringLiteral("0"));
}

// Where the server has no languages, the dialog still starts in "NOR" (to be typed over).
TEST_F(TranslationViewerTest, TheNewStringDialogStartsInNorAlsoWithoutLanguages)
{
    auto viewer = Viewer();
    // ExecSQL and Rollback go through the viewer's own services, so only that session sees the
    // emptied tables.
    const std::shared_ptr<INaxDBServices> services = viewer->GetDBServices();
    // The languages gone for the viewer's session alone, until it rolls back.
    for (const char* table : {"nax_trans_translations", "nax_trans_strings", "nax_trans_languages"})
        services->ExecSQL(QStringLiteral("delete from nax_felles.%1").arg(QString::fromLatin1(table)), false);
    // Built directly rather than through the viewer, so no hook is needed; Setup fills both lists
    // from the given services.
    TfrmNewStringDialog dialog;
    dialog.Setup(services);
    EXPECT_EQ(dialog.cboSprak->count(), 0);
    EXPECT_EQ(dialog.cboSprak->currentText(), QStringLiteral("NOR"));
    // Categories still load although the three tables are empty.
    EXPECT_GT(dialog.cboKategori->count(), 0);
    services->Rollback();
}

// A deleted string leaves the screen at once and cannot be deleted twice, and a new string
// is shown as soon as it is made; either waits for "Lagre": undone, the string shown before
// is back with its translations.
TEST_F(TranslationViewerTest, UndoShowsTheStringAsBeforeADeleteOrANewString)
{
    const QString id = QStringLiteral("MENY_NY_REVISJON");
    const QString made = QStringLiteral("NY_STRENG_ANGRET");
    const auto stringsWith = [](const QString& stringId) {
        return Stored(QStringLiteral("SELECT count(*) FROM nax_felles.nax_trans_strings WHERE id = '%1'").arg(stringId));
    };
    auto viewer = Viewer();
    viewer->show();
    TNaxEtnoDatabaseActions* actions = viewer->Actions();
    // One list per snapshot: the shown id, the grid's row count, and "Slett" or "Angre" for each
    // action that is enabled (empty when disabled), so that a single EXPECT compares the whole
    // state.
    const auto shown = [&] {
        return QStringList {viewer->editID->text(), QString::number(viewer->dxDBGrid1->model()->rowCount()),
                            actions->acSlett->isEnabled() ? QStringLiteral("Slett") : QString(),
                            actions->acForkast->isEnabled() ? QStringLiteral("Angre") : QString()};
    };
    const struct {
        const char* what;
        std::function<void()> change;
        QStringList changed;
    } cases[] = {
        {"Slett", [&] { TriggerAnswering(actions->acSlett, QStringLiteral("&Slett")); },
         {QString(), QStringLiteral("0"), QString(), QStringLiteral("Angre")}},
        {"Ny",
         [&] {
             SetNaxDialogHook([&](QDialog& dialog) {
                 auto& d = static_cast<TfrmNewStringDialog&>(dialog);
                 d.StringID->setText(made);
                 d.cboKategori->setCurrentText(QStringLiteral("Meny"));
                 d.memoText->setPlainText(QStringLiteral("Ny tekst"));
                 d.BitBtn1->click();
             });
             actions->acNy->trigger();
             SetNaxDialogHook({});
         },
         {made, QStringLiteral("1"), QStringLiteral("Slett"), QStringLiteral("Angre")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts by showing the string afresh, so the second case does not see the first
        // case's undo.
        viewer->ShowObject(id, nullptr);
        ASSERT_EQ(shown(), (QStringList {id, QStringLiteral("2"), QStringLiteral("Slett"), QString()}));
        c.change();
        EXPECT_EQ(shown(), c.changed);
        // The server still has the shown string and not the new one until "Lagre".
        EXPECT_EQ(stringsWith(id), QStringLiteral("1")) << "kept only with Lagre";
        EXPECT_EQ(stringsWith(made), QStringLiteral("0")) << "kept only with Lagre";

        // Undo alone must restore the id, both rows and the enabled delete action, with no message
        // shown.
        actions->acForkast->trigger();
        EXPECT_EQ(shown(), (QStringList {id, QStringLiteral("2"), QStringLiteral("Slett"), QString()}));
        EXPECT_EQ(viewer->GetCurrentID(), id);
        EXPECT_FALSE(viewer->IsModified());
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
    }
}

// The guest may not change strings: nothing on the screen takes its typing or adds a row,
// and the server refuses what it would have sent.
TEST_F(TranslationViewerTest, TheGuestIsOfferedNoWriteAndTheServerRefusesIt)
{
    // The same checks run for a user who may write and for one who may not; writes holds the
    // expected enabled and editable state.
    for (const auto& [user, writes] : {std::pair {kCurator, true}, std::pair {kGuest, false}}) {
        SCOPED_TRACE(user.toStdString());
        auto viewer = Viewer(user);
        viewer->show();
        viewer->ShowObject(QStringLiteral("SPRAAK_BOKMAAL"), nullptr);
        ASSERT_EQ(viewer->DSetTranslations->RecordCount(), 2);
        EXPECT_EQ(viewer->OracleNavigator1->Button(TOracleNavigator::nbInsert)->isEnabled(), writes);
        EXPECT_EQ(viewer->OracleNavigator1->Button(TOracleNavigator::nbDelete)->isEnabled(), writes);
        const QAbstractItemModel* model = viewer->dxDBGrid1->model();
        // The STRING cell of the first row must be editable only for the user who may write.
        EXPECT_EQ(bool(model->flags(model->index(0, static_cast<const TOracleDataSetModel*>(model)->ColumnOf(
                                                        QStringLiteral("STRING"))))
                       & Qt::ItemIsEditable),
                  writes);
        for (QLineEdit* edit : {viewer->editID, viewer->editDefaultLangCode})
            EXPECT_EQ(edit->isReadOnly(), !writes) << edit->objectName().toStdString();
    }
    // The package is called directly, bypassing the disabled controls, to show that the server
    // itself refuses the guest.
    auto guest = Viewer(kGuest);
    guest->ShowObject(QStringLiteral("SPRAAK_BOKMAAL"), nullptr);
    EXPECT_THAT([&] { guest->Admin()->ADD_TRANSLATION(QStringLiteral("SPRAAK_BOKMAAL"), QStringLiteral("nno"),
                                                      QStringLiteral("Gjest")); },
                RaisesWith(QStringLiteral("ORA-01031")));
    EXPECT_THAT([&] { guest->Admin()->DROP_STRING(QStringLiteral("SPRAAK_BOKMAAL")); },
                RaisesWith(QStringLiteral("ORA-01031")));
    // Neither refused call left a Nynorsk translation behind.
    EXPECT_EQ(Translation(QStringLiteral("SPRAAK_BOKMAAL"), QStringLiteral("nno")), QStringLiteral("<ingen>"));
}

} // namespace
