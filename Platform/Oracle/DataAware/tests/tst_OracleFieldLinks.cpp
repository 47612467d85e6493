#include "DataSetViewTestSupport.h"
#include "NaxMessageRecorder.h"
#include "OracleControlsHold.h"
#include "OracleDataSetModel.h"
#include "OracleEditorSupport.h"
#include "OracleFieldLinks.h"
#include "OracleGridLink.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace OracleTest;

namespace {

class OracleFieldLinksTest : public DataSetViewTest {
protected:
    void SetUp() override
    {
        DataSetViewTest::SetUp();
        OpenObjects();
        window.resize(600, 500);
        layout = new QVBoxLayout(&window);
    }

    template <typename TWidget>
    TWidget* Add()
    {
        auto* widget = new TWidget(&window);
        layout->addWidget(widget);
        return widget;
    }

    void Show()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The focus leaves the editor for the given widget.
    static void MoveFocus(QWidget* to)
    {
        to->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }

    QString ServerRow(int id, const QString& columns = QStringLiteral("concat_ws('/', navn, tilstede, kode)"))
    {
        return Seen(QStringLiteral("select %1 from dvtest.gjenstand where id = %2").arg(columns).arg(id));
    }

    QWidget window;
    QVBoxLayout* layout = nullptr;
};

} // namespace

TEST_F(OracleFieldLinksTest, AGridAndThreeEditorsEditOneDataSet)
{
    TesterWarnings warnings;
    TOracleDataSetModel model(&dataSet);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    auto* grid = Add<QTableView>();
    new TOracleGridLink(grid, &model);
    auto* name = Add<QLineEdit>();
    auto* present = Add<QCheckBox>();
    auto* code = Add<QComboBox>();
    code->addItems({"0", "1", "2", "3"});
    QStringList exits;
    TOracleFieldHooks nameHooks;
    nameHooks.SetOnValidate([](TOracleFieldValidation& validation) {
        if (validation.value.toString().startsWith(QLatin1Char('?'))) {
            validation.accept = false;
            validation.errorText = QStringLiteral("Ukjent gjenstand");
        }
        validation.value = validation.value.toString().trimmed();
    });
    nameHooks.SetOnExit([&](TOracleField& field) { exits << field.FieldName(); });
    new TOracleLineEditLink(name, &dataSet, "navn", nameHooks);
    new TOracleCheckBoxLink(present, &dataSet, "tilstede", "J", "N");
    new TOracleComboBoxLink(code, &dataSet, "kode");
    Show();

    // Moving in the grid moves the dataset, and the editors follow.
    grid->setCurrentIndex(model.index(2, model.ColumnOf("navn")));
    EXPECT_EQ(dataSet.RecNo(), 3);
    EXPECT_EQ(name->text(), "Bolle");
    EXPECT_FALSE(present->isChecked());
    EXPECT_EQ(code->currentText(), "3");

    // Typing puts the dataset into edit state; the value is written when the editor is left.
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "Bolle med lokk ");
    EXPECT_EQ(dataSet.State(), dsEdit);
    EXPECT_EQ(dataSet.FieldByName("navn")->AsString(), "Bolle");
    MoveFocus(present);
    EXPECT_EQ(dataSet.FieldByName("navn")->AsString(), "Bolle med lokk"); // the hook trimmed it
    EXPECT_EQ(model.data(model.index(2, model.ColumnOf("navn"))).toString(), "Bolle med lokk");
    EXPECT_EQ(exits, QStringList({"NAVN"}));
    // On the box itself: the rest of the row is no part of it.
    QTest::mouseClick(present, Qt::LeftButton, {}, QPoint(6, present->height() / 2));
    EXPECT_EQ(dataSet.FieldByName("tilstede")->AsString(), "J");
    code->setFocus();
    QTest::keyClick(code, Qt::Key_Up);
    EXPECT_EQ(dataSet.FieldByName("kode")->AsString(), "2");
    EXPECT_EQ(ServerRow(3), "Bolle/3");

    // Leaving the row in the grid posts; the grid's row and the editors follow the dataset.
    grid->setCurrentIndex(model.index(0, 0));
    EXPECT_EQ(dataSet.State(), dsBrowse);
    EXPECT_EQ(ServerRow(3), "Bolle med lokk/J/2");
    EXPECT_EQ(name->text(), "Øks");
    dataSet.Last();
    EXPECT_EQ(grid->currentIndex().row(), 4);
    EXPECT_EQ(name->text(), "Spann");

    // A refused value is not written; the error is shown and the text stays for correcting.
    NaxTest::MessageRecorder messages;
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "?hva");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(messages.texts, QStringList({"Ukjent gjenstand"}));
    EXPECT_EQ(dataSet.FieldByName("navn")->AsString(), "Spann");
    EXPECT_EQ(name->text(), "?hva");
    dataSet.Cancel();
    EXPECT_EQ(name->text(), "Spann");

    // A post from elsewhere (a tool button takes no focus) first takes what is typed in an
    // editor not yet left, and is refused with the editor's refusal.
    name->selectAll();
    QTest::keyClicks(name, "Spann med hank");
    dataSet.Post();
    EXPECT_EQ(ServerRow(5), "Spann med hank/N");
    name->selectAll();
    QTest::keyClicks(name, "?");
    EXPECT_THROW(dataSet.Post(), Exception);
    EXPECT_EQ(dataSet.State(), dsEdit);
    EXPECT_EQ(ServerRow(5), "Spann med hank/N");
    dataSet.Cancel();

    // Another field written from elsewhere leaves what is typed and not yet written, and
    // the post takes both; the editor's own field written from elsewhere shows what was
    // written.
    name->selectAll();
    QTest::keyClicks(name, "Spann uten hank");
    dataSet.FieldByName("kode")->SetAsString("2");
    EXPECT_EQ(code->currentText(), "2");
    EXPECT_EQ(name->text(), "Spann uten hank");
    dataSet.Post();
    EXPECT_EQ(ServerRow(5), "Spann uten hank/N/2");
    name->selectAll();
    QTest::keyClicks(name, "Spann");
    dataSet.FieldByName("navn")->SetAsString("Bøtte");
    EXPECT_EQ(name->text(), "Bøtte");
    dataSet.Post();
    EXPECT_EQ(ServerRow(5), "Bøtte/N/2");

    EXPECT_EQ(warnings.warnings.filter("FAIL"), QStringList());
}

// A message box is a window of its own that takes the focus: the editor is not left, so
// a refused value is told once and the exit hook waits.
TEST_F(OracleFieldLinksTest, ARefusedValueIsToldOnce)
{
    auto* name = Add<QLineEdit>();
    auto* other = Add<QLineEdit>();
    QStringList exits;
    TOracleFieldHooks hooks;
    hooks.SetOnValidate([](TOracleFieldValidation& validation) {
        validation.accept = false;
        validation.errorText = QStringLiteral("Ukjent gjenstand");
    });
    hooks.SetOnExit([&](TOracleField& field) {
        exits << field.FieldName();
        field.DataSet()->Post();
    });
    new TOracleLineEditLink(name, &dataSet, "navn", hooks);
    Show();
    QStringList told;
    const TMessageDlgHook previous = SetMessageDlgHook([&](const TMessageDlgRequest& request) {
        told << request.text;
        QWidget box;
        auto* button = new QPushButton(QStringLiteral("OK"), &box);
        box.show();
        box.activateWindow();
        if (QTest::qWaitForWindowActive(&box))
            button->setFocus();
        QCoreApplication::processEvents();
        return mrOk;
    });
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "?hva");
    QTest::keyClick(name, Qt::Key_Return);
    QCoreApplication::processEvents();
    SetMessageDlgHook(previous);
    EXPECT_EQ(told, QStringList({"Ukjent gjenstand"}));
    EXPECT_EQ(exits, QStringList());
    EXPECT_EQ(name->text(), "?hva");

    // Leaving with a refused value tells it once; the exit hook, which may post, waits
    // for a value that is written.
    NaxTest::MessageRecorder messages;
    Show();
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "?ny");
    MoveFocus(other);
    EXPECT_EQ(messages.texts, QStringList({"Ukjent gjenstand"}));
    EXPECT_EQ(exits, QStringList());
    dataSet.Cancel();
}

TEST_F(OracleFieldLinksTest, GridCellsValidateExitAndLookUpThroughTheirHooks)
{
    TOracleDataSetModel model(&dataSet);
    auto* grid = Add<QTableView>();
    auto* other = Add<QLineEdit>();
    const int navn = model.ColumnOf("navn");
    const int kode = model.ColumnOf("kode");
    QStringList calls;
    TOracleFieldHooks lookUp;
    // As the save layer's look-up: edit state, the chosen value stored, posted.
    lookUp.SetOnButtonClick([&](TOracleField& field) {
        calls << "button " + field.FieldName();
        field.DataSet()->Edit();
        field.SetAsString("Valgt");
        field.DataSet()->Post();
    });
    lookUp.SetOnValidate([&](TOracleFieldValidation& validation) {
        calls << "validate " + validation.value.toString();
        // Typed text goes through the look-up, which writes the field itself.
        validation.field->DataSet()->Edit();
        validation.field->SetAsString(validation.value.toString().toUpper());
        validation.handled = true;
    });
    lookUp.SetOnExit([&](TOracleField& field) {
        calls << "exit " + field.FieldName();
        field.DataSet()->CheckBrowseMode();
    });
    model.SetFieldHooks("navn", lookUp);
    new TOracleGridLink(grid, &model);
    Show();

    // Typing into a cell: the validation hook writes the field; leaving the cell posts.
    const QModelIndex cell = model.index(1, navn);
    grid->setFocus();
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    QLineEdit* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, other);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "krukke");
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits an editor's data after the key has been handled.
    QCoreApplication::processEvents();
    EXPECT_EQ(dataSet.FieldByName("navn")->AsString(), "KRUKKE");
    EXPECT_EQ(dataSet.State(), dsEdit);
    grid->setCurrentIndex(model.index(1, kode));
    EXPECT_EQ(dataSet.State(), dsBrowse);
    EXPECT_EQ(Seen("select navn from dvtest.gjenstand where id = 2"), "KRUKKE");

    // An open cell editor keeps its text over another field of the row written from
    // elsewhere, and gives it to a post from elsewhere.
    const QModelIndex code = model.index(1, kode);
    grid->edit(code);
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "3");
    dataSet.Edit();
    dataSet.FieldByName("merknad")->SetAsString("med lokk");
    EXPECT_EQ(editor->text(), "3");
    dataSet.Post();
    EXPECT_EQ(Seen("select kode || '/' || merknad from dvtest.gjenstand where id = 2"), "3/med lokk");
    QTest::keyClick(editor, Qt::Key_Escape);

    // The look-up button of the cell's editor: what was typed is dropped, the hook stores.
    const QModelIndex third = model.index(2, navn);
    grid->setFocus();
    grid->setCurrentIndex(third);
    grid->edit(third);
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, other);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "tekst");
    ASSERT_EQ(editor->actions().size(), 1);
    editor->actions().first()->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(Seen("select navn from dvtest.gjenstand where id = 3"), "Valgt");
    EXPECT_EQ(model.data(third).toString(), "Valgt");

    // Leaving the grid for another widget is leaving the cell.
    MoveFocus(other);
    EXPECT_EQ(calls, QStringList({"validate krukke", "exit NAVN", "button NAVN", "exit NAVN"}));

    // A date cell: NULL shows blank; a typed date is written as a date.
    const int levert = model.ColumnOf("levert");
    grid->setFocus();
    for (const int row : {1, 2}) {
        grid->setCurrentIndex(model.index(row, levert));
        grid->edit(model.index(row, levert));
        auto* date = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->text().isEmpty(), row == 1) << date->text().toStdString();
        date->clear();
        QTest::keyClicks(date, "2025-05-07");
        QTest::keyClick(date, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(dataSet.FieldByName("levert")->AsDateTime(), QDateTime(QDate(2025, 5, 7), QTime(0, 0)));
    }
    dataSet.Cancel();

    // A look-up hook that raises: the error is shown, nothing else happens.
    NaxTest::MessageRecorder messages;
    TOracleFieldHooks refusing;
    refusing.SetOnButtonClick([](TOracleField&) { throw Exception("Denne hendelsen er avsluttet og kan derfor ikke endres."); });
    model.SetFieldHooks("kode", refusing);
    model.ButtonClick(model.index(0, kode));
    EXPECT_EQ(messages.texts, QStringList({"Denne hendelsen er avsluttet og kan derfor ikke endres."}));
    EXPECT_EQ(dataSet.RecNo(), 1);
}

// A post from elsewhere takes what is typed into an open cell editor, as it takes an
// editor's: not while the cell's own validation hook posts (what it stores stands), and a
// refused value stops the post and stays for correcting.
TEST_F(OracleFieldLinksTest, APostTakesAnOpenCellEditorsValueThroughItsHooks)
{
    TOracleDataSetModel model(&dataSet);
    auto* grid = Add<QTableView>();
    TOracleFieldHooks posting;
    // As a look-up of the save layer's posted kinds: what was found goes into another
    // field, then the post.
    posting.SetOnValidate([](TOracleFieldValidation& validation) {
        TOracleDataSet& found = *validation.field->DataSet();
        found.Edit();
        found.FieldByName("merknad")->SetAsString("funnet: " + validation.value.toString());
        validation.handled = true;
        found.Post();
    });
    model.SetFieldHooks("navn", posting);
    new TOracleGridLink(grid, &model);
    Show();
    const auto type = [&](const QModelIndex& cell, const QString& text) {
        grid->setFocus();
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (editor) {
            editor->selectAll();
            QTest::keyClicks(editor, text);
        }
        return editor;
    };

    QLineEdit* editor = type(model.index(1, model.ColumnOf("navn")), "krukke");
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(dataSet.State(), dsBrowse);
    EXPECT_EQ(Seen("select navn || '/' || merknad from dvtest.gjenstand where id = 2"), "Ause/funnet: krukke");

    NaxTest::MessageRecorder messages;
    editor = type(model.index(1, model.ColumnOf("antall")), "mange");
    ASSERT_NE(editor, nullptr);
    dataSet.Edit();
    EXPECT_THROW(dataSet.Post(), Exception);
    EXPECT_EQ(dataSet.State(), dsEdit);
    EXPECT_EQ(editor->text(), "mange");
    EXPECT_EQ(messages.texts, QStringList());
    QTest::keyClick(editor, Qt::Key_Escape);
    dataSet.Cancel();
}

TEST_F(OracleFieldLinksTest, EachEditorShowsAndWritesItsField)
{
    // Each case: the editor of a field, the user's change, and the value then stored.
    struct Case {
        const char* field;
        std::function<QWidget*(QWidget* parent, TOracleDataSet* dataSet)> make;
        std::function<QString(QWidget*)> shown;
        std::function<void(QWidget*)> change;
        QVariant stored;
    };
    const Case cases[] = {
        {"merknad",
         [](QWidget* parent, TOracleDataSet* dataSet) {
             auto* memo = new QPlainTextEdit(parent);
             new TOracleMemoLink(memo, dataSet, "merknad");
             return memo;
         },
         [](QWidget* w) { return static_cast<QPlainTextEdit*>(w)->toPlainText(); },
         [](QWidget* w) {
             w->setFocus();
             QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier);
             QTest::keyClicks(w, "ny");
             QTest::keyClick(w, Qt::Key_Return);
             QTest::keyClicks(w, "linje ");
         },
         QString("skaft av askny\nlinje ")},
        {"levert",
         [](QWidget* parent, TOracleDataSet* dataSet) {
             auto* date = new QDateEdit(parent);
             date->setDisplayFormat("dd.MM.yyyy");
             new TOracleDateEditLink(date, dataSet, "levert");
             return date;
         },
         [](QWidget* w) { return static_cast<QDateEdit*>(w)->text(); },
         [](QWidget* w) {
             w->setFocus();
             QTest::keyClick(w, Qt::Key_Up); // the day, where the cursor starts
         },
         QDateTime(QDate(2026, 1, 3), QTime(0, 0))},
        {"antall",
         [](QWidget* parent, TOracleDataSet* dataSet) {
             auto* spin = new QSpinBox(parent);
             spin->setRange(-1, 1000);
             new TOracleSpinBoxLink(spin, dataSet, "antall");
             return spin;
         },
         [](QWidget* w) { return static_cast<QSpinBox*>(w)->text(); },
         [](QWidget* w) {
             w->setFocus();
             QTest::keyClick(w, Qt::Key_Up);
         },
         qlonglong(3)},
    };
    auto* elsewhere = Add<QLineEdit>();
    std::vector<QWidget*> editors;
    for (const Case& test : cases) {
        editors.push_back(test.make(&window, &dataSet));
        layout->addWidget(editors.back());
    }
    Show();
    const QStringList first = {"skaft av ask", "02.01.2026", "2"};
    for (size_t i = 0; i < editors.size(); ++i)
        EXPECT_EQ(cases[i].shown(editors[i]), first[qsizetype(i)]) << cases[i].field;
    // The second record has NULL in all three: the editors show nothing.
    dataSet.Next();
    for (size_t i = 0; i < editors.size(); ++i)
        EXPECT_EQ(cases[i].shown(editors[i]).trimmed(), "") << cases[i].field;
    dataSet.Prior();
    for (size_t i = 0; i < editors.size(); ++i) {
        cases[i].change(editors[i]);
        MoveFocus(elsewhere);
        EXPECT_EQ(dataSet.FieldByName(cases[i].field)->Value(), cases[i].stored) << cases[i].field;
    }
    dataSet.Post();
    EXPECT_EQ(Seen("select concat_ws('/', merknad, to_char(levert, 'YYYY-MM-DD'), antall) from dvtest.gjenstand "
                   "where id = 1"),
              "skaft av askny\nlinje /2026-01-03/3");

    // A read-only dataset makes the editors read-only; a closed one empties and disables them.
    dataSet.SetReadOnly(true);
    EXPECT_TRUE(static_cast<QPlainTextEdit*>(editors[0])->isReadOnly());
    dataSet.Close();
    EXPECT_FALSE(editors[2]->isEnabled());
    EXPECT_EQ(cases[0].shown(editors[0]), "");
}

// Editors whose hooks show the field as other text show that text; what the user types
// there becomes the field's value through the validation hook, and is shown by the hook.
TEST_F(OracleFieldLinksTest, AnEditorShowsItsHooksTextAndWritesWhatValidationMakesOfIt)
{
    TOracleFieldHooks hooks;
    hooks.SetOnGetText([](const TOracleField& field) { return QStringLiteral("<%1>").arg(field.AsString()); });
    hooks.SetOnValidate([](TOracleFieldValidation& validation) {
        validation.value = validation.value.toString().remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    });
    auto* edit = Add<QLineEdit>();
    new TOracleLineEditLink(edit, &dataSet, "navn", hooks);
    auto* memo = Add<QPlainTextEdit>();
    new TOracleMemoLink(memo, &dataSet, "merknad", hooks);
    auto* elsewhere = Add<QLineEdit>();
    Show();
    EXPECT_EQ(edit->text(), "<Øks>");
    EXPECT_EQ(memo->toPlainText(), "<skaft av ask>");
    for (QWidget* editor : std::initializer_list<QWidget*>{edit, memo}) {
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(editor, "e");
        MoveFocus(elsewhere);
    }
    EXPECT_EQ(dataSet.FieldByName("navn")->AsString(), "Økse");
    EXPECT_EQ(dataSet.FieldByName("merknad")->AsString(), "skaft av aske");
    EXPECT_EQ(edit->text(), "<Økse>");
    EXPECT_EQ(memo->toPlainText(), "<skaft av aske>");
}

// An editor that takes no typing looks it, with the button face of read-only grid cells, and
// looks writable again when its dataset is.
TEST_F(OracleFieldLinksTest, ReadOnlyEditorsLookReadOnly)
{
    auto* edit = Add<QLineEdit>();
    new TOracleLineEditLink(edit, &dataSet, "navn");
    auto* memo = Add<QPlainTextEdit>();
    new TOracleMemoLink(memo, &dataSet, "merknad");
    // Made read-only before it was linked, as a form's display fields are.
    auto* display = Add<QLineEdit>();
    display->setReadOnly(true);
    new TOracleLineEditLink(display, &dataSet, "kode");
    auto* date = Add<QDateEdit>();
    new TOracleDateEditLink(date, &dataSet, "levert");
    auto* spin = Add<QSpinBox>();
    new TOracleSpinBoxLink(spin, &dataSet, "antall");
    Show();
    const auto looksReadOnly = [](const QWidget* editor) {
        return editor->palette().color(QPalette::Base) == editor->palette().color(QPalette::Button);
    };
    const std::vector<QWidget*> editors{edit, memo, display, date, spin};
    for (const bool readOnly : {true, false, true}) {
        dataSet.SetReadOnly(readOnly);
        for (const QWidget* editor : editors)
            EXPECT_EQ(looksReadOnly(editor), readOnly) << editor->metaObject()->className() << " read-only " << readOnly;
    }
    EXPECT_TRUE(edit->isReadOnly());

    // A field its form greys while the dataset may write it stays grey through the dataset's edits.
    dataSet.SetReadOnly(false);
    QPalette grey = edit->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Button));
    edit->setPalette(grey);
    dataSet.Edit();
    dataSet.Cancel();
    EXPECT_TRUE(looksReadOnly(edit));
}

TEST_F(OracleFieldLinksTest, ALineEditShowsAndReadsADateAsTheGridDoes)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    auto* date = Add<QLineEdit>();
    auto* elsewhere = Add<QLineEdit>();
    new TOracleLineEditLink(date, &dataSet, "levert");
    TOracleDataSetModel model(&dataSet);
    Show();
    const auto type = [&](const QString& text) {
        date->setFocus();
        date->selectAll();
        QTest::keyClicks(date, text);
        if (text.isEmpty())
            QTest::keyClick(date, Qt::Key_Delete);
        MoveFocus(elsewhere);
    };
    const QString inGrid =
        QStyledItemDelegate().displayText(model.index(0, model.ColumnOf("levert")).data(), QLocale());
    EXPECT_EQ(inGrid, "02.01.2026");
    EXPECT_EQ(date->text(), inGrid);
    dataSet.Next();
    EXPECT_EQ(date->text(), "");
    dataSet.Prior();

    // Typed in the user's format (the day and the month with or without their leading zero) or
    // as ISO; what is no date is refused, told and kept.
    const QDateTime fourth = QDate(2026, 1, 4).startOfDay();
    const struct {
        QString typed;
        QVariant stored;
        QString shown;
        QStringList told;
    } edits[] = {
        {"03.01.2026", QDate(2026, 1, 3).startOfDay(), "03.01.2026", {}},
        {"1.1.1850", QDate(1850, 1, 1).startOfDay(), "01.01.1850", {}},
        {"5.11.1850 09:30", QDateTime(QDate(1850, 11, 5), QTime(9, 30)), "05.11.1850 09:30", {}},
        {"2026-01-04", fourth, "04.01.2026", {}},
        {"31.31.2026", fourth, "31.31.2026", {"«31.31.2026» er ingen dato. Skriv datoen som dd.mm.åååå."}},
        {"", QVariant(), "", {}},
    };
    for (const auto& edit : edits) {
        NaxTest::MessageRecorder messages;
        type(edit.typed);
        EXPECT_EQ(dataSet.FieldByName("levert")->Value(), edit.stored) << edit.typed.toStdString();
        EXPECT_EQ(date->text(), edit.shown) << edit.typed.toStdString();
        EXPECT_EQ(messages.texts, edit.told) << edit.typed.toStdString();
    }
    dataSet.Cancel();

    // A time of day is shown and read back; so is every date in another locale's format.
    const QDateTime afternoon(QDate(1850, 3, 4), QTime(13, 45));
    for (const QLocale& locale :
         {QLocale(QLocale::NorwegianBokmal, QLocale::Norway), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(locale);
        for (const QVariant& value : {QVariant(afternoon), QVariant(afternoon.date().startOfDay()), QVariant()})
            EXPECT_EQ(OracleTypedDate(OracleDateText(value)), value) << OracleDateText(value).toStdString();
    }
    QLocale::setDefault(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
    EXPECT_EQ(OracleDateText(afternoon), "04.03.1850 13:45");
}

TEST_F(OracleFieldLinksTest, NoViewReachesTheFieldsAResetFrees)
{
    // A divisor of 0 makes the refresh fail after the dataset has freed its fields.
    dataSet.SetSQL("select rowid, id, navn, antall, levert, tilstede, kode, merknad from dvtest.gjenstand "
                   "where id < 10 / :deler order by id");
    dataSet.DeclareVariable("deler", otInteger);
    dataSet.SetVariable("deler", 1);
    dataSet.Open();
    // Every field a hook is given or the model hands out must be one the dataset holds.
    const auto live = [&](const TOracleField* field) {
        for (int index = 0; index < dataSet.FieldCount(); ++index) {
            if (dataSet.Fields(index) == field)
                return true;
        }
        return false;
    };
    QStringList reached;
    TOracleFieldHooks hooks;
    hooks.SetOnExit([&](TOracleField& field) {
        if (!live(&field))
            reached << QStringLiteral("exit hook");
    });
    TesterWarnings warnings;
    TOracleDataSetModel model(&dataSet);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    model.SetFieldHooks("navn", hooks);
    auto* grid = Add<QTableView>();
    new TOracleGridLink(grid, &model);
    auto* name = Add<QLineEdit>();
    auto* link = new TOracleLineEditLink(name, &dataSet, "navn", hooks);
    auto* elsewhere = Add<QPushButton>();
    elsewhere->setFocusPolicy(Qt::StrongFocus);
    Show();

    // What a handler may do that shows a box while the reset runs: the event loop paints
    // the grid, and the user moves the focus from the grid to the editor and on.
    const auto runEventLoop = [&] {
        for (int column = 0; column < model.columnCount(); ++column) {
            if (!live(model.Field(column)))
                reached << QStringLiteral("model column %1").arg(column);
        }
        if (link->Field() && !live(link->Field()))
            reached << QStringLiteral("link");
        grid->viewport()->repaint();
        grid->horizontalHeader()->viewport()->repaint();
        MoveFocus(name);
        MoveFocus(elsewhere);
    };
    grid->setFocus();
    grid->setCurrentIndex(model.index(0, model.ColumnOf("navn")));
    QCoreApplication::processEvents();
    int closes = 0;
    dataSet.SetEvent(TDataSetEvent::BeforeClose, [&](TOracleDataSet*) {
        ++closes;
        runEventLoop();
    });
    dataSet.SetVariable("deler", 0);
    EXPECT_ANY_THROW(dataSet.Refresh());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(reached, QStringList());
    EXPECT_EQ(model.columnCount(), 0);
    EXPECT_EQ(link->Field(), nullptr);

    // A refresh that works: from its start (the fields go before the select runs, which
    // may wait for a lock and answer questions meanwhile) the views hold no field, and at
    // its end they hold the new ones.
    dataSet.SetEvent(TDataSetEvent::BeforeClose, nullptr);
    dataSet.SetVariable("deler", 1);
    dataSet.Open();
    QList<bool> held;
    const QMetaObject::Connection during = QObject::connect(&dataSet, &TOracleDataSet::aboutToReset, [&] {
        held << (model.columnCount() > 0) << (link->Field() != nullptr);
    });
    dataSet.Refresh();
    QObject::disconnect(during);
    EXPECT_EQ(held, QList<bool>({false, false}));
    EXPECT_EQ(model.columnCount(), 7);
    EXPECT_EQ(model.data(model.index(0, model.ColumnOf("navn"))).toString(), "Øks");
    ASSERT_NE(link->Field(), nullptr);
    EXPECT_TRUE(live(link->Field()));
    EXPECT_EQ(name->text(), "Øks");
    EXPECT_EQ(warnings.warnings.filter("FAIL"), QStringList());
}

// A grid that keeps its columns when the same select comes back: the user's widths and the
// hidden columns stay, the rows are the new ones and the current row follows the dataset;
// nothing is asked of the fields the reopening frees, and no exit hook runs. Other columns
// reset the grid.
TEST_F(OracleFieldLinksTest, AGridKeepsItsColumnsWhileTheSameSelectReopens)
{
    dataSet.SetSQL("select rowid, id, navn, kode from dvtest.gjenstand where id >= :fra order by id");
    dataSet.DeclareVariable("fra", otInteger);
    dataSet.SetVariable("fra", 1);
    dataSet.Open();
    TesterWarnings warnings;
    TOracleDataSetModel model(&dataSet);
    model.SetKeepColumnsOnReopen(true);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    int exits = 0;
    TOracleFieldHooks hooks;
    hooks.SetOnExit([&](TOracleField&) { ++exits; });
    model.SetFieldHooks("navn", hooks);
    auto* grid = Add<QTableView>();
    new TOracleGridLink(grid, &model);
    Show();
    const int navn = model.ColumnOf("navn");
    grid->setColumnHidden(model.ColumnOf("kode"), true);
    grid->setColumnWidth(navn, 123);
    model.setHeaderData(navn, Qt::Horizontal, "Navn");
    grid->setFocus();
    grid->setCurrentIndex(model.index(2, navn));
    ASSERT_EQ(dataSet.RecNo(), 3);
    exits = 0;
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // What a handler may do while the dataset is between its rows: paint the grid.
    dataSet.SetEvent(TDataSetEvent::BeforeClose, [&](TOracleDataSet*) {
        grid->viewport()->repaint();
        grid->horizontalHeader()->viewport()->repaint();
    });

    struct Case {
        const char* name;
        std::function<void()> reopen;
        int rows;
        bool reset;
    };
    const Case cases[] = {
        {"queried again", [&] {
             dataSet.SetVariable("fra", 3);
             dataSet.Refresh();
         }, 3, false},
        {"closed and opened under a hold",
         [&] {
             TOracleControlsHold hold({&dataSet});
             dataSet.Close();
             dataSet.SetVariable("fra", 5);
             dataSet.Open();
         },
         1, false},
        {"no rows", [&] {
             dataSet.SetVariable("fra", 99);
             dataSet.Refresh();
         }, 0, false},
        {"other columns",
         [&] {
             TOracleControlsHold hold({&dataSet});
             dataSet.SetSQL("select rowid, id, navn from dvtest.gjenstand where id >= :fra order by id");
             dataSet.SetVariable("fra", 1);
             dataSet.Open();
         },
         5, true},
    };
    for (const Case& test : cases) {
        resets.clear();
        test.reopen();
        EXPECT_EQ(resets.count(), test.reset ? 1 : 0) << test.name;
        EXPECT_EQ(model.rowCount(), test.rows) << test.name;
        EXPECT_EQ(grid->currentIndex().row(), test.rows > 0 ? 0 : -1) << test.name;
        EXPECT_EQ(exits, 0) << test.name;
        if (test.reset)
            continue;
        EXPECT_TRUE(grid->isColumnHidden(model.ColumnOf("kode"))) << test.name;
        EXPECT_EQ(grid->columnWidth(navn), 123) << test.name;
        EXPECT_EQ(model.headerData(navn, Qt::Horizontal).toString(), "Navn") << test.name;
        if (test.rows > 0) {
            EXPECT_EQ(model.data(model.index(0, navn)).toString(), dataSet.FieldByName("navn")->AsString()) << test.name;
        }
    }
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(model.ColumnOf("navn"), Qt::Horizontal).toString(), "Navn") << "captions are kept by name";
    EXPECT_EQ(warnings.warnings.filter("FAIL"), QStringList());
}

// A memo on a page behind others takes its text when the page is shown, as the record was
// then, and the filling is no edit of the user's.
TEST_F(OracleFieldLinksTest, AMemoOnAHiddenPageTakesItsTextWhenShown)
{
    auto* pages = Add<QTabWidget>();
    pages->addTab(new QWidget, "Først");
    auto* memo = new QPlainTextEdit;
    pages->addTab(memo, "Merknad");
    new TOracleMemoLink(memo, &dataSet, "merknad");
    Show();
    EXPECT_EQ(memo->toPlainText(), "") << "not laid out while hidden";
    pages->setCurrentIndex(1);
    EXPECT_EQ(memo->toPlainText(), "skaft av ask");
    pages->setCurrentIndex(0);
    dataSet.Next(); // NULL
    dataSet.Next();
    const QString third = dataSet.FieldByName("merknad")->AsString();
    EXPECT_EQ(memo->toPlainText(), "skaft av ask");
    pages->setCurrentIndex(1);
    EXPECT_EQ(memo->toPlainText(), third);
    EXPECT_EQ(dataSet.State(), dsBrowse);
    EXPECT_FALSE(dataSet.Modified());
}
