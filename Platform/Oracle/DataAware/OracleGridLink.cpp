#include "OracleGridLink.h"

#include "NaxException.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OracleEditorSupport.h"
#include "OracleUserAction.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QScopedValueRollback>

TOracleGridDelegate::TOracleGridDelegate(TOracleDataSetModel* model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{
    // A closed editor lingers until it is deleted; it has nothing more to write.
    connect(this, &QAbstractItemDelegate::closeEditor, this, [this] { m_openEditor = nullptr; });
}

QWidget* TOracleGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    const TOracleFieldHooks* hooks = m_model->FieldHooks(index.column());
    if (hooks && hooks->HasButton()) {
        m_openEditor = CreateLookupEditor(parent, index);
    } else if (IsDateCell(index)) {
        // Typed as the user's locale writes dates (or as ISO), or picked in the calendar,
        // which is written at once.
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        OracleAddCalendarButton(edit, [this, edit] {
            Q_EMIT const_cast<TOracleGridDelegate*>(this)->commitData(edit);
            Q_EMIT const_cast<TOracleGridDelegate*>(this)->closeEditor(edit);
        });
        m_openEditor = edit;
    } else {
        m_openEditor = QStyledItemDelegate::createEditor(parent, option, index);
    }
    m_openIndex = index;
    m_openFilled = false;
    m_refusedText.reset();
    return m_openEditor;
}

void TOracleGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::EditRole);
    // The view fills an open editor again whenever its row changes: what the user typed
    // stays unless the cell's own value was written.
    if (editor == m_openEditor) {
        if (m_openFilled && value == m_openValue)
            return;
        m_openFilled = true;
        m_openValue = value;
    }
    if (IsDateCell(index))
        static_cast<QLineEdit*>(editor)->setText(OracleDateText(value));
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void TOracleGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (!IsDateCell(index) || IsDate(editor))
        model->setData(index, EditedValue(editor, index), Qt::EditRole);
}

bool TOracleGridDelegate::eventFilter(QObject* object, QEvent* event)
{
    // Enter, Tab or the focus leaving with a text that is no date tells how to write one and
    // leaves the editor open with the text.
    if (object != m_openEditor || !IsDateCell(m_openIndex))
        return QStyledItemDelegate::eventFilter(object, event);
    bool leaves = false;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        leaves = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
    } else if (event->type() == QEvent::FocusOut) {
        // Not for the editor's own calendar.
        const QWidget* now = QApplication::focusWidget();
        leaves = static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason
            && !(now && (now == m_openEditor || m_openEditor->isAncestorOf(now)));
    }
    if (leaves && !IsDate(m_openEditor))
        return true;
    return QStyledItemDelegate::eventFilter(object, event);
}

bool TOracleGridDelegate::IsDate(const QWidget* editor) const
{
    const QString text = static_cast<const QLineEdit*>(editor)->text();
    if (editor == m_openEditor && text == m_refusedText)
        return false;
    try {
        OracleTypedDate(text);
        return true;
    } catch (const Exception&) {
    }
    // Told once: the message takes the focus, which leaves the editor too, so the text is
    // marked as told before the message shows.
    if (editor == m_openEditor)
        m_refusedText = text;
    OracleRunUserAction([text] { OracleTypedDate(text); });
    return false;
}

bool TOracleGridDelegate::IsDateCell(const QModelIndex& index) const
{
    const TOracleFieldHooks* hooks = m_model->FieldHooks(index.column());
    const TOracleField* field = m_model->Field(index.column());
    return field && field->DataType() == ftDate && !(hooks && hooks->HasButton());
}

QVariant TOracleGridDelegate::EditedValue(const QWidget* editor, const QModelIndex& index) const
{
    if (IsDateCell(index))
        return OracleTypedDate(static_cast<const QLineEdit*>(editor)->text());
    return editor->metaObject()->userProperty().read(editor);
}

void TOracleGridDelegate::CommitOpenEditor()
{
    // Only an editor on the record being posted: writing elsewhere would move the dataset.
    const TOracleDataSet* dataSet = m_model->DataSet();
    if (m_openEditor && m_openIndex.isValid() && dataSet
        && m_model->DataSetRow(m_openIndex.row()) == dataSet->CurrentRow())
        m_model->Write(m_openIndex, EditedValue(m_openEditor, m_openIndex));
}

bool TOracleGridDelegate::OpenEditorTyped() const
{
    if (!m_openEditor || !m_openIndex.isValid() || !m_openFilled)
        return false;
    try {
        // As text: an empty editor over a null cell holds nothing typed.
        return EditedValue(m_openEditor, m_openIndex).toString() != m_openValue.toString();
    } catch (const Exception&) {
        return true;
    }
}

QWidget* TOracleGridDelegate::CreateLookupEditor(QWidget* parent, const QModelIndex& index) const
{
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    const QPersistentModelIndex cell(index);
    OracleAddLookupButton(edit, [this, edit, cell] {
        // The editor closes first, so that its text cannot overwrite what the look-up stores.
        Q_EMIT const_cast<TOracleGridDelegate*>(this)->closeEditor(edit, QAbstractItemDelegate::RevertModelCache);
        if (cell.isValid())
            m_model->ButtonClick(cell);
    });
    return edit;
}

TOracleGridLink::TOracleGridLink(QAbstractItemView* view, TOracleDataSetModel* model)
    : QObject(view)
    , m_view(view)
    , m_model(model)
{
    NAX_ASSERT(view && model);
    view->setModel(model);
    auto* delegate = new TOracleGridDelegate(model, view);
    view->setItemDelegate(delegate);
    connect(model->DataSet(), &TOracleDataSet::updatingRecord, delegate, &TOracleGridDelegate::CommitOpenEditor);
    // Connected after the view's own handlers, so the view has settled when these run.
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, &TOracleGridLink::CurrentChanged);
    connect(model, &QAbstractItemModel::modelReset, this, &TOracleGridLink::ShowCurrent);
    connect(model, &QAbstractItemModel::layoutChanged, this, &TOracleGridLink::ShowCurrent);
    connect(model->DataSet(), &TOracleDataSet::currentRowChanged, this, &TOracleGridLink::ShowCurrent);
    connect(qApp, &QApplication::focusChanged, this, &TOracleGridLink::FocusChanged);
    ShowCurrent();
}

void TOracleGridLink::CurrentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The rows of a reopening dataset going take the view's current index with them: the
    // dataset's row has not moved.
    if (m_following || !m_model || !m_model->DataSet() || m_model->Resetting())
        return;
    // The exit hook may post through the save layer, whose failure refreshes the dataset
    // and so invalidates the index.
    const QPersistentModelIndex target(current);
    if (previous.isValid() && previous != current)
        m_model->CellExit(previous.column());
    if (target.isValid() && target.row() != previous.row())
        OracleRunUserAction([&] { m_model->DataSet()->MoveToRow(m_model->DataSetRow(target.row())); });
    // Also after a refused move, and after a new record that was dropped on the way.
    ShowCurrent();
}

void TOracleGridLink::ShowCurrent()
{
    if (!m_view || !m_model || !m_model->DataSet() || m_following)
        return;
    const int row = m_model->RowOf(m_model->DataSet()->CurrentRow());
    const QModelIndex current = m_view->currentIndex();
    if (row < 0 || (current.isValid() && current.row() == row))
        return;
    const QScopedValueRollback<bool> following(m_following, true);
    m_view->setCurrentIndex(m_model->index(row, current.isValid() ? current.column() : 0));
}

void TOracleGridLink::FocusChanged(QWidget* old, QWidget* now)
{
    // From the view or a cell editor to a widget outside it.
    if (!m_model || !OracleFocusLeaves(m_view, old, now))
        return;
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid())
        m_model->CellExit(current.column());
}

TOracleLookupDelegate::TOracleLookupDelegate(TOracleDataSet* list, const QString& codeField, const QString& nameField,
                                             QObject* parent, TShown shown)
    : QStyledItemDelegate(parent)
    , m_list(list)
    , m_codeField(codeField)
    , m_nameField(nameField)
    , m_shown(shown)
{
}

QString TOracleLookupDelegate::Caption(const QString& code, const QString& name) const
{
    return m_shown == TShown::Name ? name : code + QStringLiteral(" - ") + name;
}

QString TOracleLookupDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    const QString code = value.toString();
    const QString name = Name(code);
    return name.isEmpty() ? QStyledItemDelegate::displayText(value, locale) : Caption(code, name);
}

QWidget* TOracleLookupDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* box = new QComboBox(parent);
    for (int row = 0; m_list && m_list->Active() && row < m_list->RowCount(); ++row) {
        const QString code = m_list->RowText(row, *m_list->FieldByName(m_codeField));
        box->addItem(Caption(code, m_list->RowText(row, *m_list->FieldByName(m_nameField))), code);
    }
    connect(box, &QComboBox::activated, this,
            [this, box] { emit const_cast<TOracleLookupDelegate*>(this)->commitData(box); });
    return box;
}

void TOracleLookupDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = static_cast<QComboBox*>(editor);
    box->setCurrentIndex(box->findData(index.data(Qt::EditRole).toString()));
}

void TOracleLookupDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    model->setData(index, static_cast<QComboBox*>(editor)->currentData(), Qt::EditRole);
}

QString TOracleLookupDelegate::Name(const QString& code) const
{
    for (int row = 0; m_list && m_list->Active() && row < m_list->RowCount(); ++row) {
        if (m_list->RowText(row, *m_list->FieldByName(m_codeField)) == code)
            return m_list->RowText(row, *m_list->FieldByName(m_nameField));
    }
    return {};
}
