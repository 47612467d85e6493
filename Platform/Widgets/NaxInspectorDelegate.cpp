/*
 * Makes the inspector's in-place editors from the row's editor kind: a line edit for text rows, an
 * editable combo box for pick rows and a fixed list otherwise. createEditor records the editor in
 * a QPointer and destroyEditor clears it, which lets postEditor and the inspector find the one
 * open editor. Values move between editor and row as strings in the edit role. Painting lets the
 * owner's value painter go first, falls back to the style and always adds grid lines. The event
 * filter posts on Enter before emitting enterPressed, and clears a fixed list on Delete or
 * Backspace.
 */
#include "NaxInspectorDelegate.h"

#include "NaxApplication.h"
#include "NaxCharCaseValidator.h"
#include "NaxInspector.h"
#include "NaxInspectorRow.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace {

// Shows the value in a combo box: typed text in an editable one, the matching item (or no
// item) in a list.
void ShowInComboBox(QComboBox& combo, const QString& value)
{
    // findText gives -1 when nothing matches, so a fixed list then shows no item. An editable
    // combo box also shows the typed text.
    combo.setCurrentIndex(combo.findText(value, Qt::MatchExactly));
    if (combo.isEditable())
        combo.setEditText(value);
}

// A combo box that lets its row complete the list before the list opens.
class DropDownComboBox : public QComboBox {
public:
    DropDownComboBox(QWidget* parent, std::function<TNaxInspectorRow*()> row)
        : QComboBox(parent)
        , m_row(std::move(row))
    {
    }

    void showPopup() override
    {
        // The lookup gives nullptr when the row has gone, and then the old list opens unchanged.
        if (TNaxInspectorRow* row = m_row()) {
            NaxApplication::RunUserAction([row] { row->prepareDropDown(); });
            // The text is saved before clear, which would otherwise lose it, and is shown again
            // against the refreshed items.
            const QString shown = currentText();
            clear();
            addItems(row->pickItems());
            ShowInComboBox(*this, shown);
        }
        QComboBox::showPopup();
    }

private:
    std::function<TNaxInspectorRow*()> m_row;
};

} // namespace

TNaxInspectorDelegate::TNaxInspectorDelegate(TNaxInspector* inspector)
    : QStyledItemDelegate(inspector)
    , m_inspector(inspector)
{
}

void TNaxInspectorDelegate::postEditor()
{
    if (QWidget* editor = m_openEditor) {
        emit commitData(editor);
        emit closeEditor(editor, NoHint);
    }
}

QWidget* TNaxInspectorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex& index) const
{
    TNaxInspectorRow* row = m_inspector->rowFromIndex(index);
    // Categories and caption cells get no editor, so the view does not edit them.
    if (!row || row->isCategory() || index.column() != TNaxInspectorRow::ValueColumn)
        return nullptr;
    m_openEditor = createEditorFor(*row, index, parent);
    return m_openEditor;
}

QWidget* TNaxInspectorDelegate::createEditorFor(TNaxInspectorRow& row, const QModelIndex& index, QWidget* parent) const
{
    // The row prepares before its editor kind and items are read, so that step can change both.
    NaxApplication::RunUserAction([&row] { row.prepareEditor(); });
    if (row.editor() == TNaxInspectorRow::Editor::Text) {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        // The validator owned by the editor holds typed text to the row's character case.
        edit->setValidator(new TNaxCharCaseValidator(row.charCase(), edit));
        return edit;
    }
    // The row is found again when the list opens: rows may be replaced while an editor lives.
    auto* combo = new DropDownComboBox(parent, [inspector = m_inspector, at = QPersistentModelIndex(index)] {
        return inspector->rowFromIndex(at);
    });
    combo->setFrame(false);
    if (row.editor() == TNaxInspectorRow::Editor::Pick) {
        combo->setEditable(true);
        // NoInsert keeps typed text out of the pick list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setValidator(new TNaxCharCaseValidator(row.charCase(), combo));
    }
    combo->addItems(row.pickItems());
    return combo;
}

void TNaxInspectorDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    // Only the tracked editor clears the record; other editors leave it as it is.
    if (editor == m_openEditor)
        m_openEditor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void TNaxInspectorDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // A line edit shows the value as text; a combo box selects the matching item and, when
    // editable, shows the text.
    const QString value = index.data(Qt::EditRole).toString();
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(value);
    else if (auto* combo = qobject_cast<QComboBox*>(editor))
        ShowInComboBox(*combo, value);
}

void TNaxInspectorDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        model->setData(index, edit->text(), Qt::EditRole);
    else if (auto* combo = qobject_cast<QComboBox*>(editor))
        model->setData(index, combo->currentText(), Qt::EditRole);
}

void TNaxInspectorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const TNaxInspectorRow* row = m_inspector->rowFromIndex(index);
    // The owner is asked only for value cells of value rows. When it returns false, the style
    // draws with the option as the owner may have changed it.
    const bool paintedByOwner = m_valuePainter && row && !row->isCategory()
                                && index.column() == TNaxInspectorRow::ValueColumn
                                && m_valuePainter(*painter, cell, *row);
    if (!paintedByOwner) {
        const QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
    }
    // Grid lines use the original option's rect and are drawn even over an owner-painted cell.
    paintGridLines(*painter, option, index);
}

void TNaxInspectorDelegate::paintGridLines(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter.save();
    // Each cell gets a bottom line, and the caption cell's right edge draws the column divider.
    painter.setPen(option.palette.color(QPalette::Midlight));
    const QRect& cell = option.rect;
    painter.drawLine(cell.bottomLeft(), cell.bottomRight());
    if (index.column() == TNaxInspectorRow::CaptionColumn)
        painter.drawLine(cell.topRight(), cell.bottomRight());
    painter.restore();
}

QSize TNaxInspectorDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Room for a combo box without its frame, so that editing does not jump.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // With a font height of 14 the row is at least 22 pixels high.
    size.setHeight(std::max(size.height(), option.fontMetrics.height() + 8));
    return size;
}

bool TNaxInspectorDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true stops the base class from handling Enter as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Posted here rather than later, as the base class does, so that a search
            // started by Enter sees the value.
            emit commitData(editor);
            emit closeEditor(editor, NoHint);
            emit enterPressed();
            return true;
        }
        auto* list = qobject_cast<QComboBox*>(editor);
        if (list && !list->isEditable() && (key == Qt::Key_Delete || key == Qt::Key_Backspace)) {
            // With no item selected, setModelData writes an empty text for a fixed list.
            list->setCurrentIndex(-1);
            return true;
        }
    }
    // Other keys, such as Tab and Escape, take the base class's commit and close handling.
    return QStyledItemDelegate::eventFilter(object, event);
}
