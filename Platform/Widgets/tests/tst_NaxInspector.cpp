/*
 * Drives the inspector widget as a user would, with keys and clicks sent to the focused widget in
 * a shown and active window, and checks focus, editing state and row values. One fixture builds a
 * small tree of rows, including a list-loading row that counts its hooks. A parameterised suite
 * checks letter-case conversion while typing. A second fixture with two inspectors checks row
 * drops: copies between inspectors through a copier, moves within one, and refused drops that must
 * change nothing.
 */
#include "NaxException.h"
#include "NaxInspector.h"
#include "NaxMessageRecorder.h"
#include "NaxQtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <map>

namespace {

using Editor = TNaxInspectorRow::Editor;
using CharCase = TNaxInspectorRow::CharCase;

// A row whose list comes on first need, as a row bound to a lookup query does; it counts the
// calls of its hooks and can fail its load.
class LazyListRow : public TNaxInspectorRow {
public:
    // loadsOnDropDown picks the hook that fills the list: true for a pick row, which loads when
    // its list opens, and false for a list row, which loads when its editor is prepared.
    LazyListRow(Editor editor, bool loadsOnDropDown)
        : TNaxInspectorRow(editor)
        , m_loadsOnDropDown(loadsOnDropDown)
    {
    }

    // Counts each preparation of the editor, so the tests can check that it happens once per edit.
    void prepareEditor() override
    {
        ++editorPrepared;
        if (!m_loadsOnDropDown)
            load();
    }
    void prepareDropDown() override
    {
        ++droppedDown;
        if (m_loadsOnDropDown)
            load();
    }

    int editorPrepared = 0;
    int droppedDown = 0;
    bool failing = false;

private:
    // When failing is set, it throws instead of filling the list, and the error's text is what the
    // failing-load test expects to see shown.
    void load()
    {
        if (failing)
            throw Exception(QStringLiteral("ORA-00942: tabellen finnes ikke"));
        setPickItems({QStringLiteral("Bergen"), QStringLiteral("Oslo"), QStringLiteral("Tromsø")});
    }

    bool m_loadsOnDropDown;
};

// The inspector of a small search: a text row, a category with a pick row and a list row
// under it, and a last text row; shown in an active window.
class InspectorTest : public ::testing::Test {
protected:
    // The inspector and nextControl are already children of the window, created by their member
    // initialisers; the layout only places them. The asserted wait ends the test early when the
    // window never becomes active. The focus is set last so that the first key reaches the
    // inspector.
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(inspector);
        layout->addWidget(nextControl);
        window.resize(360, 300);
        name = addValueRow(QStringLiteral("Navn"), std::make_unique<TNaxInspectorRow>());
        place = inspector->addRow(std::make_unique<TNaxInspectorRow>());
        place->setCaption(QStringLiteral("Sted"));
        place->setCategory(true);
        place->setExpanded(true);
        // town is a pick row and county a list row, both under the category place.
        town = addValueRow(QStringLiteral("By"), std::make_unique<LazyListRow>(Editor::Pick, true), place);
        county = addValueRow(QStringLiteral("Fylke"), std::make_unique<LazyListRow>(Editor::List, false), place);
        number = addValueRow(QStringLiteral("Nummer"), std::make_unique<TNaxInspectorRow>());
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        inspector->setFocus();
    }

    // The row was created as Row, so casting the base pointer that addRow returns back to Row is
    // sound.
    template <class Row>
    Row* addValueRow(const QString& caption, std::unique_ptr<Row> row, TNaxInspectorRow* parent = nullptr)
    {
        row->setCaption(caption);
        return static_cast<Row*>(inspector->addRow(std::move(row), parent));
    }

    // Keys go where the user's keys would go: to the widget with the focus.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // The first key typed on a row opens its editor, which takes the keys that follow.
    static void type(const QString& text)
    {
        // One click per character, so the first key can open the editor and the following keys
        // reach it.
        for (const QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }

    // The open in-place editor, found from the focus as a user would see it.
    QWidget* editor() const
    {
        // Climbs from the focus to the viewport's direct child, so focus inside a combo box's own
        // line edit still yields the combo box.
        QWidget* editor = QApplication::focusWidget();
        while (editor && editor->parentWidget() != inspector->viewport())
            editor = editor->parentWidget();
        return editor;
    }

    QPoint valueCellCentre(TNaxInspectorRow* row) const
    {
        // Worked example: with the divider at 120 and a row rect from 0 to 340, the centre's x of
        // 170 becomes 230, inside the value column.
        return inspector->visualItemRect(row).center() + QPoint(inspector->dividerPosition() / 2, 0);
    }

    QWidget window;
    TNaxInspector* const inspector = new TNaxInspector(&window);
    QLineEdit* const nextControl = new QLineEdit(&window);
    TNaxInspectorRow* name = nullptr;
    TNaxInspectorRow* place = nullptr;
    LazyListRow* town = nullptr;
    LazyListRow* county = nullptr;
    TNaxInspectorRow* number = nullptr;
};

TEST_F(InspectorTest, CategoriesFoldWithKeysAndHideTheirRows)
{
    inspector->setFocusedRow(place);
    press(Qt::Key_Left);
    EXPECT_FALSE(place->isExpanded());
    // An invalid rect means the folded row is not shown.
    EXPECT_FALSE(inspector->visualItemRect(town).isValid());
    press(Qt::Key_Right);
    EXPECT_TRUE(place->isExpanded());
    press(Qt::Key_Right);
    EXPECT_EQ(inspector->focusedRow(), town) << "Right on an open category goes to its first row";
    press(Qt::Key_Left);
    EXPECT_EQ(inspector->focusedRow(), place) << "Left on a row goes to its category";
    press(Qt::Key_Minus);
    EXPECT_FALSE(place->isExpanded());
    press(Qt::Key_Plus);
    EXPECT_TRUE(place->isExpanded());

    // Focusing a row inside a folded category unfolds it.
    place->setExpanded(false);
    inspector->setFocusedRow(county);
    EXPECT_TRUE(place->isExpanded());
}

TEST_F(InspectorTest, TabEditsValueRowsInTurnPassingOverCategoriesAndFoldedRows)
{
    inspector->setFocusedRow(name);
    press(Qt::Key_Tab);
    // Tab passes over the category place and lands on town, opening its editor.
    EXPECT_EQ(inspector->focusedRow(), town);
    ASSERT_TRUE(qobject_cast<QComboBox*>(editor()));
    press(Qt::Key_Tab);
    EXPECT_EQ(inspector->focusedRow(), county);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(inspector->focusedRow(), town);

    // The edit is posted before folding, so folding does not happen under an open editor.
    inspector->postEditor();
    place->setExpanded(false);
    inspector->setFocusedRow(name);
    press(Qt::Key_Tab);
    // With place folded, Tab passes over town and county too.
    EXPECT_EQ(inspector->focusedRow(), number);
    ASSERT_TRUE(qobject_cast<QLineEdit*>(editor()));
    // Tab on the last row leaves the inspector instead of trapping the focus.
    press(Qt::Key_Tab);
    EXPECT_FALSE(inspector->isEditing());
    EXPECT_EQ(QApplication::focusWidget(), nextControl);
}

TEST_F(InspectorTest, ArrowsMoveRowByRowAndF2OrTypingEditsTheValue)
{
    inspector->setFocusedRow(name);
    press(Qt::Key_Down);
    // Unlike Tab, arrows stop on categories.
    EXPECT_EQ(inspector->focusedRow(), place);
    press(Qt::Key_F2);
    EXPECT_FALSE(inspector->isEditing()) << "a category has no value to edit";
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    // Three steps pass town and county and reach number.
    press(Qt::Key_Down);
    EXPECT_EQ(inspector->focusedRow(), number);
    press(Qt::Key_F2);
    ASSERT_TRUE(qobject_cast<QLineEdit*>(editor()));
    type(QStringLiteral("12"));
    press(Qt::Key_Up);
    EXPECT_EQ(inspector->focusedRow(), county);
    EXPECT_EQ(number->value(), QStringLiteral("12")) << "moving away posts the value";

    inspector->setFocusedRow(name);
    type(QStringLiteral("Ola"));
    press(Qt::Key_Escape);
    EXPECT_EQ(name->value(), QString()) << "Escape drops what was typed";
    type(QStringLiteral("Kari"));
    inspector->postEditor();
    EXPECT_EQ(name->value(), QStringLiteral("Kari")) << "typing on a focused row starts its edit";
}

TEST_F(InspectorTest, EnterPostsTheValueBeforeItAsksForTheSearch)
{
    QStringList valuesAtSearch;
    // The value is read at the moment the signal fires, which shows it was posted before the
    // search was asked for.
    QObject::connect(inspector, &TNaxInspector::searchRequested, [&] { valuesAtSearch << name->value(); });
    inspector->editRow(name);
    type(QStringLiteral("Hansen"));
    press(Qt::Key_Return);
    EXPECT_EQ(valuesAtSearch, QStringList{QStringLiteral("Hansen")});
    EXPECT_FALSE(inspector->isEditing());
    press(Qt::Key_Enter);
    EXPECT_EQ(valuesAtSearch.size(), 2) << "Enter on a row that is not being edited searches too";
}

TEST_F(InspectorTest, AClickOnAValueEditsIt)
{
    // A single click, not a double click, is enough to focus the row and open its editor.
    QTest::mouseClick(inspector->viewport(), Qt::LeftButton, {}, valueCellCentre(number));
    EXPECT_EQ(inspector->focusedRow(), number);
    EXPECT_TRUE(qobject_cast<QLineEdit*>(editor()));
}

TEST_F(InspectorTest, PickRowTakesTypedTextAndLoadsItsListWhenTheListOpens)
{
    inspector->editRow(town);
    auto* combo = qobject_cast<QComboBox*>(editor());
    ASSERT_TRUE(combo && combo->isEditable());
    EXPECT_EQ(town->editorPrepared, 1);
    // editorPrepared is 1, but the pick row loads only on drop-down, so the combo box is still
    // empty.
    EXPECT_EQ(combo->count(), 0) << "the list is not loaded before it is needed";

    press(Qt::Key_F4);
    EXPECT_EQ(town->droppedDown, 1);
    EXPECT_EQ(combo->count(), 3) << "the list is complete when it opens";
    combo->hidePopup();
    // Index 2 is the third loaded item.
    combo->setCurrentIndex(2);
    inspector->postEditor();
    EXPECT_EQ(town->value(), QStringLiteral("Tromsø"));

    inspector->editRow(town);
    editor()->setFocus();
    // Ctrl+A selects the text already there, so the typed name replaces it.
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("Hammerfest"));
    inspector->postEditor();
    EXPECT_EQ(town->value(), QStringLiteral("Hammerfest")) << "a pick row takes any text";
}

TEST_F(InspectorTest, ListRowOffersOnlyItsItemsAndCanBeEmptied)
{
    county->setValue(QStringLiteral("Oslo"));
    inspector->editRow(county);
    auto* list = qobject_cast<QComboBox*>(editor());
    ASSERT_TRUE(list && !list->isEditable());
    EXPECT_EQ(county->editorPrepared, 1);
    // The list row loaded while preparing its editor, so the stored value can be found in it.
    EXPECT_EQ(list->currentText(), QStringLiteral("Oslo")) << "the list is there before the value is shown";
    // Down moves from the second item to the third.
    press(Qt::Key_Down);
    inspector->postEditor();
    EXPECT_EQ(county->value(), QStringLiteral("Tromsø"));

    inspector->editRow(county);
    // Delete clears the selection of a list row, which posts an empty value.
    press(Qt::Key_Delete);
    inspector->postEditor();
    EXPECT_EQ(county->value(), QString());
}

TEST_F(InspectorTest, AFailingListLoadIsShownAndTheRowStaysUsable)
{
    NaxTest::MessageRecorder messages;
    county->failing = true;
    inspector->editRow(county);
    // The load's exception is caught and shown as a message, not passed on to the test, and the
    // editor still opens.
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("ORA-00942: tabellen finnes ikke")});
    ASSERT_TRUE(qobject_cast<QComboBox*>(editor()));
    press(Qt::Key_Escape);
    EXPECT_FALSE(inspector->isEditing());
}

struct CharCaseCase {
    Editor editor;
    CharCase charCase;
    const char* typed;
    const char* shown;
};

class InspectorCharCaseTest : public InspectorTest, public ::testing::WithParamInterface<CharCaseCase> {};

TEST_P(InspectorCharCaseTest, TheRowsCaseIsAppliedAsTheUserTypes)
{
    const CharCaseCase& c = GetParam();
    // Text cases use the text row name; the others use the pick row town.
    TNaxInspectorRow* row = c.editor == Editor::Text ? name : town;
    row->setCharCase(c.charCase);
    inspector->editRow(row);
    type(QString::fromUtf8(c.typed));
    QWidget* open = editor();
    ASSERT_TRUE(open);
    // The open editor is a line edit for a text row and a combo box otherwise.
    const QString inEditor = qobject_cast<QLineEdit*>(open) ? qobject_cast<QLineEdit*>(open)->text()
                                                            : qobject_cast<QComboBox*>(open)->currentText();
    EXPECT_EQ(inEditor, QString::fromUtf8(c.shown)) << "while typing";
    inspector->postEditor();
    EXPECT_EQ(row->value(), QString::fromUtf8(c.shown));
}

INSTANTIATE_TEST_SUITE_P(Cases, InspectorCharCaseTest,
                         ::testing::Values(CharCaseCase{Editor::Text, CharCase::Upper, "blåbær på øya", "BLÅBÆR PÅ ØYA"},
                                           CharCaseCase{Editor::Text, CharCase::Lower, "ÆRØ Øst", "ærø øst"},
                                           CharCaseCase{Editor::Text, CharCase::Normal, "Æøå", "Æøå"},
                                           CharCaseCase{Editor::Pick, CharCase::Upper, "tromsø", "TROMSØ"}));

TEST_F(InspectorTest, TheValuePainterColoursValueCellsOnly)
{
    const QColor pickColour(0xF0, 0xF0, 0xDC);
    const QColor textColour(0xDD, 0xDD, 0xDD);
    QList<const TNaxInspectorRow*> painted;
    // The callback records every row it is asked to paint and sets that row's background brush in
    // the option.
    inspector->setValuePainter([&](QPainter&, QStyleOptionViewItem& option, const TNaxInspectorRow& row) {
        painted << &row;
        option.backgroundBrush = row.editor() == Editor::Text ? textColour : pickColour;
        return false;
    });
    // Current row and selection are cleared so that no highlight covers the colours being sampled.
    inspector->setCurrentIndex({});
    inspector->clearSelection();
    const QImage image = inspector->viewport()->grab().toImage();

    // The category is never passed to the painter.
    EXPECT_FALSE(painted.contains(place));
    for (const TNaxInspectorRow* row : {name, static_cast<TNaxInspectorRow*>(town), static_cast<TNaxInspectorRow*>(county), number})
        EXPECT_TRUE(painted.contains(row)) << row->caption().toStdString();
    const auto colourAt = [&](TNaxInspectorRow* row) {
        const QRect cell = inspector->visualItemRect(row);
        // The sample pixel lies just right of the divider, a few pixels below the row's top.
        return image.pixelColor(inspector->dividerPosition() + 4, cell.top() + 3);
    };
    EXPECT_EQ(colourAt(number), textColour);
    EXPECT_EQ(colourAt(town), pickColour);
    EXPECT_NE(colourAt(place), pickColour);
}

TEST_F(InspectorTest, NothingIsPaintedInsideNestedUpdateBrackets)
{
    int paints = 0;
    inspector->setValuePainter([&](QPainter&, QStyleOptionViewItem&, const TNaxInspectorRow&) {
        ++paints;
        return false;
    });
    {
        // An outer bracket held by this object's lifetime, with a begin and end pair nested inside
        // it.
        TNaxInspectorUpdate outer(*inspector);
        inspector->beginUpdate();
        inspector->clear();
        inspector->addRow(std::make_unique<TNaxInspectorRow>())->setCaption(QStringLiteral("Ny"));
        inspector->endUpdate();
        // The inner end leaves the outer bracket open, so the repaint below paints nothing.
        EXPECT_TRUE(inspector->isUpdating());
        inspector->viewport()->repaint();
        EXPECT_EQ(paints, 0);
    }
    EXPECT_FALSE(inspector->isUpdating());
    inspector->viewport()->repaint();
    // Only the "Ny" row remains after clear, so closing the outer bracket brings exactly one
    // paint.
    EXPECT_EQ(paints, 1);
    // An end with no begin left open is an assertion failure.
    EXPECT_THROW(inspector->endUpdate(), EAssertionFailed);
}

TEST_F(InspectorTest, RowsAreListedParentsFirstAndFoundAtTheirPlace)
{
    // allRows lists each category before its rows, in depth-first order.
    EXPECT_EQ(inspector->allRows(), (QList<TNaxInspectorRow*>{name, place, town, county, number}));
    EXPECT_EQ(inspector->topLevelRows(), (QList<TNaxInspectorRow*>{name, place, number}));
    EXPECT_EQ(town->parentRow(), place);
    EXPECT_EQ(inspector->rowAt(valueCellCentre(county)), county);
    EXPECT_EQ(county->inspector(), inspector);
}

} // namespace

namespace {

// Two inspectors as a layout designer holds them: a source that only gives rows, and a
// destination with a field, a group of two fields and an empty group. Rows are told apart by
// their captions; a copy carries its original's caption.
class InspectorDropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        source.setRowDragEnabled(true);
        sourceField = source.addRow(Row(QStringLiteral("Kilde")));
        destination.setRowDragEnabled(true);
        // The copier builds a new row with the original's editor, caption and category flag only;
        // a dropped group's rows are not copied.
        destination.setRowDropsAccepted(true, [](const TNaxInspectorRow& row) {
            auto copy = std::make_unique<TNaxInspectorRow>(row.editor());
            copy->setCaption(row.caption());
            copy->setCategory(row.isCategory());
            return copy;
        });
        field = destination.addRow(Row(QStringLiteral("Felt")));
        group = destination.addRow(Row(QStringLiteral("Gruppe"), true));
        first = destination.addRow(Row(QStringLiteral("Første")), group);
        last = destination.addRow(Row(QStringLiteral("Siste")), group);
        emptyGroup = destination.addRow(Row(QStringLiteral("Tom"), true));
    }

    static std::unique_ptr<TNaxInspectorRow> Row(const QString& caption, bool category = false)
    {
        auto row = std::make_unique<TNaxInspectorRow>();
        row->setCaption(caption);
        row->setCategory(category);
        return row;
    }

    // The destination's rows as "caption" or "group[rows]", in order.
    static QString Shape(const QList<TNaxInspectorRow*>& rows)
    {
        QStringList parts;
        for (TNaxInspectorRow* row : rows)
            parts << (row->isCategory() ? row->caption() + QLatin1Char('[') + Shape(row->childRows()) + QLatin1Char(']')
                                        : row->caption());
        return parts.join(QLatin1Char(' '));
    }
    QString Shape() const { return Shape(destination.topLevelRows()); }

    TNaxInspector source;
    TNaxInspector destination;
    TNaxInspectorRow* sourceField = nullptr;
    TNaxInspectorRow* field = nullptr;
    TNaxInspectorRow* group = nullptr;
    TNaxInspectorRow* first = nullptr;
    TNaxInspectorRow* last = nullptr;
    TNaxInspectorRow* emptyGroup = nullptr;
};

TEST_F(InspectorDropTest, ARowFromAnotherInspectorIsCopiedToWhereItIsDropped)
{
    struct Case {
        const char* target;
        QString shape;
    };
    const QString kept = QStringLiteral("Felt Gruppe[Første Siste] Tom[]");
    // With no target, a drop goes to the end at top level. On a field, it goes just after that
    // field, at the field's level. On a group, with rows or without, it goes in as the group's
    // first row.
    for (const Case& c : {
             Case{"none", QStringLiteral("Felt Gruppe[Første Siste] Tom[] Kilde")},
             Case{"top-level field", QStringLiteral("Felt Kilde Gruppe[Første Siste] Tom[]")},
             Case{"grouped field", QStringLiteral("Felt Gruppe[Første Kilde Siste] Tom[]")},
             Case{"full group", QStringLiteral("Felt Gruppe[Kilde Første Siste] Tom[]")},
             Case{"empty group", QStringLiteral("Felt Gruppe[Første Siste] Tom[Kilde]")},
         }) {
        // Every case starts from a fresh pair of inspectors, since a drop changes the destination.
        source.clear();
        destination.clear();
        SetUp();
        const std::map<std::string, TNaxInspectorRow*> targets{
            {"none", nullptr}, {"top-level field", field}, {"grouped field", first}, {"full group", group},
            {"empty group", emptyGroup}};
        ASSERT_EQ(Shape(), kept);
        TNaxInspectorRow* placed = destination.dropRow(source, sourceField, targets.at(c.target));
        ASSERT_NE(placed, nullptr) << c.target;
        EXPECT_NE(placed, sourceField) << c.target;
        EXPECT_EQ(Shape(), c.shape) << c.target;
        EXPECT_EQ(source.topLevelRows(), QList<TNaxInspectorRow*>{sourceField}) << "the source keeps its row";
    }
}

TEST_F(InspectorDropTest, ARowDroppedWithinTheInspectorMovesWithTheRowsUnderIt)
{
    // A move returns the row itself, not a copy; dropped on last, field joins the group after
    // last.
    EXPECT_EQ(destination.dropRow(destination, field, last), field);
    EXPECT_EQ(Shape(), QStringLiteral("Gruppe[Første Siste Felt] Tom[]"));

    // Dropping a group moves its rows with it.
    EXPECT_EQ(destination.dropRow(destination, group, emptyGroup), group);
    EXPECT_EQ(Shape(), QStringLiteral("Tom[Gruppe[Første Siste Felt]]"));
    EXPECT_EQ(group->childRows(), (QList<TNaxInspectorRow*>{first, last, field}));

    // With no target, the moved row goes to the end at top level.
    EXPECT_EQ(destination.dropRow(destination, first, nullptr), first);
    EXPECT_EQ(Shape(), QStringLiteral("Tom[Gruppe[Siste Felt]] Første"));
}

TEST_F(InspectorDropTest, DropsThatCannotBeTakenChangeNothing)
{
    const QString kept = Shape();
    TNaxInspector stranger;
    TNaxInspectorRow* strangerRow = stranger.addRow(Row(QStringLiteral("Fremmed")));
    struct Case {
        const char* what;
        TNaxInspector& into;
        TNaxInspector& from;
        TNaxInspectorRow* dragged;
        TNaxInspectorRow* target;
    };
    for (const Case& c : {
             Case{"a row on itself", destination, destination, group, group},
             Case{"a group into its own rows", destination, destination, group, last},
             Case{"no dragged row", destination, source, nullptr, field},
             Case{"a row that is not the source's", destination, source, strangerRow, field},
             Case{"into an inspector that takes no drops", source, destination, field, sourceField},
         }) {
        // Each refused drop is rejected by both the query and the drop itself, and neither
        // inspector changes.
        EXPECT_FALSE(c.into.canDropRow(c.from, c.dragged, c.target)) << c.what;
        EXPECT_EQ(c.into.dropRow(c.from, c.dragged, c.target), nullptr) << c.what;
        EXPECT_EQ(Shape(), kept) << c.what;
        EXPECT_EQ(source.topLevelRows().size(), 1) << c.what;
    }

    // Drops stay accepted, but without a copier.
    destination.setRowDropsAccepted(true);
    EXPECT_FALSE(destination.canDropRow(source, sourceField, nullptr)) << "no copier, no copies";
    EXPECT_TRUE(destination.canDropRow(destination, field, nullptr)) << "moves need none";
}

} // namespace
