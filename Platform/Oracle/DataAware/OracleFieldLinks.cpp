#include "OracleFieldLinks.h"

#include "NaxException.h"
#include "OracleDataSet.h"
#include "OracleEditorSupport.h"
#include "OracleUserAction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <utility>

TOracleFieldLink::TOracleFieldLink(QWidget* editor, TOracleDataSet* dataSet, const QString& fieldName,
                                   const TOracleFieldHooks& hooks)
    : QObject(editor)
    , m_editor(editor)
    , m_dataSet(dataSet)
    , m_fieldName(fieldName)
    , m_hooks(hooks)
{
    NAX_ASSERT(editor && dataSet);
    connect(qApp, &QApplication::focusChanged, this, &TOracleFieldLink::FocusChanged);
    // The dataset frees its fields during a reset: the focus leaving the editor meanwhile
    // (under a box a handler shows) must not give the exit hook a freed field.
    connect(dataSet, &TOracleDataSet::aboutToReset, this, [this] { m_field = nullptr; });
    // The current row is told after every reset, and shows the value then: shown here as
    // well, a memo would lay out its text twice.
    connect(dataSet, &TOracleDataSet::reset, this, &TOracleFieldLink::Rebind);
    connect(dataSet, &TOracleDataSet::currentRowChanged, this, &TOracleFieldLink::ShowCurrent);
    connect(dataSet, &TOracleDataSet::rowChanged, this, [this](int row) {
        if (row == m_dataSet->CurrentRow() && !KeepsTyping())
            ShowCurrent();
    });
    connect(dataSet, &TOracleDataSet::stateChanged, this, &TOracleFieldLink::UpdateState);
    connect(dataSet, &TOracleDataSet::updatingRecord, this, &TOracleFieldLink::WritePending);
    connect(dataSet, &QObject::destroyed, this, [this] {
        m_field = nullptr;
        ShowCurrent();
    });
    Rebind();
}

void TOracleFieldLink::Rebind()
{
    m_field = m_dataSet && m_dataSet->Active() ? m_dataSet->FindField(m_fieldName) : nullptr;
}

void TOracleFieldLink::UpdateState()
{
    if (!m_editor)
        return;
    m_editor->setEnabled(m_field != nullptr);
    SetReadOnly(!m_field || m_dataSet->ReadOnly());
}

void TOracleFieldLink::ShowReadOnlyLook(bool readOnly)
{
    // Only a change of the state changes the look: a form may grey a field that the dataset
    // lets it write, and the dataset's moves and edits must not make it white again.
    // An editor first linked writable keeps the look its form gave it.
    if (m_readOnlyLook == readOnly || !m_editor)
        return;
    const bool first = !m_readOnlyLook;
    m_readOnlyLook = readOnly;
    if (first && !readOnly)
        return;
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Base, readOnly ? palette.color(QPalette::Button)
                                              : QApplication::palette(m_editor).color(QPalette::Base));
    m_editor->setPalette(palette);
}

void TOracleFieldLink::ShowCurrent()
{
    if (m_entering) {
        // The record the user's first change made: what was typed stays in the editor.
        m_shownValue = m_field && m_dataSet->CurrentRow() >= 0 ? m_field->Value() : QVariant();
        UpdateState();
        return;
    }
    m_modified = false;
    m_refused = false;
    m_hooks.TellRefusal({});
    const TOracleField* shown = m_field && m_dataSet->CurrentRow() >= 0 ? m_field : nullptr;
    m_shownValue = shown ? shown->Value() : QVariant();
    const QScopedValueRollback<bool> showing(m_showing, true);
    Show(shown);
    UpdateState();
}

void TOracleFieldLink::FillLater(const std::function<void()>& fill)
{
    const QScopedValueRollback<bool> showing(m_showing, true);
    fill();
}

bool TOracleFieldLink::KeepsTyping() const
{
    // A cancel or a post has left edit state (a post has written the value first).
    return m_modified && m_field && m_dataSet->State() != dsBrowse && m_field->Value() == m_shownValue;
}

void TOracleFieldLink::Changed()
{
    if (m_showing || !m_field)
        return;
    m_modified = true;
    m_refused = false;
    if (m_dataSet->State() != dsBrowse)
        return;
    // Into edit state at the first change, so that a locked row is told before the user
    // types more. An empty dataset gets its first record here, which is shown while the
    // first key is still in the editor.
    bool entered = false;
    {
        const QScopedValueRollback<bool> entering(m_entering, true);
        entered = OracleRunUserAction([this] { m_dataSet->Edit(); });
    }
    if (!entered)
        ShowCurrent();
}

void TOracleFieldLink::WritePending()
{
    if (!m_modified || !m_field)
        return;
    m_modified = false;
    try {
        // Writing shows the value again through the dataset's signal.
        m_hooks.Write(*m_field, Value());
    } catch (const Exception& error) {
        m_modified = true;
        if (!dynamic_cast<const EAbort*>(&error))
            m_hooks.TellRefusal(error.message());
        throw;
    } catch (...) {
        m_modified = true;
        throw;
    }
    m_hooks.TellRefusal({});
}

bool TOracleFieldLink::Commit()
{
    // A value told as refused is not told again until the user changes it: a line edit
    // finishes editing as it loses the focus, and then the focus leaves it.
    if (m_refused)
        return false;
    bool written = false;
    OracleRunUserAction([&] {
        try {
            WritePending();
            written = true;
        } catch (const Exception&) {
            // A refusal told beside the editor (WritePending has told it) wants no box.
            if (!m_hooks.TellsRefusal())
                throw;
        }
    });
    m_refused = !written;
    return written;
}

void TOracleFieldLink::ButtonClick()
{
    if (!m_field)
        return;
    m_modified = false;
    OracleRunUserAction([this] { m_hooks.ButtonClick(*m_field); });
    ShowCurrent();
}

void TOracleFieldLink::FinishEditing()
{
    if (!m_field)
        return;
    WritePending();
    if (m_field)
        m_hooks.Exit(*m_field);
}

void OracleFinishFocusedEditor(const QWidget* within)
{
    NAX_ASSERT(within);
    for (QWidget* widget = QApplication::focusWidget(); widget && (widget == within || within->isAncestorOf(widget));
         widget = widget->parentWidget()) {
        if (auto* link = widget->findChild<TOracleFieldLink*>(QString(), Qt::FindDirectChildrenOnly)) {
            link->FinishEditing();
            return;
        }
    }
}

void TOracleFieldLink::FocusChanged(QWidget* old, QWidget* now)
{
    // The editor has had its focus-out event (a line edit has finished editing) when this
    // comes.
    if (!m_field || !OracleFocusLeaves(m_editor, old, now))
        return;
    // The exit hook (which may post) waits for a value that is written.
    if (Commit() && m_field)
        OracleRunUserAction([this] { m_hooks.Exit(*m_field); });
}

TOracleLineEditLink::TOracleLineEditLink(QLineEdit* edit, TOracleDataSet* dataSet, const QString& fieldName,
                                         const TOracleFieldHooks& hooks)
    : TOracleFieldLink(edit, dataSet, fieldName, hooks)
    , m_edit(edit)
{
    connect(edit, &QLineEdit::textEdited, this, &TOracleLineEditLink::Changed);
    connect(edit, &QLineEdit::editingFinished, this, &TOracleLineEditLink::Commit);
    if (hooks.HasButton())
        OracleAddLookupButton(edit, [this] { ButtonClick(); });
    ShowCurrent();
}

bool TOracleLineEditLink::ShowsDate(const TOracleField* field)
{
    return field && field->DataType() == ftDate;
}

void TOracleLineEditLink::Show(const TOracleField* field)
{
    // A date's size says nothing of the length of its text. Each of the two lays out the
    // text anew, even when nothing changes.
    const int maxLength = field && field->Size() > 0 && !ShowsDate(field) ? field->Size() : 32767;
    if (m_edit->maxLength() != maxLength)
        m_edit->setMaxLength(maxLength);
    QString text;
    if (ShowsDate(field))
        text = OracleDateText(field->Value());
    else if (field)
        // A decimal shows the sign the grids show; the field reads it back.
        text = field->DataType() == ftFloat ? OracleDecimalForView(Hooks().Text(*field)) : Hooks().Text(*field);
    if (m_edit->text() != text)
        m_edit->setText(text);
}

QVariant TOracleLineEditLink::Value() const
{
    // A date is read as it is shown, so that an edit in the user's format is understood; a
    // text that is no date is refused here and stays in the editor.
    return ShowsDate(Field()) ? OracleTypedDate(m_edit->text()) : QVariant(m_edit->text());
}

void TOracleLineEditLink::SetReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
    ShowReadOnlyLook(readOnly);
}

TOracleMemoLink::TOracleMemoLink(QPlainTextEdit* edit, TOracleDataSet* dataSet, const QString& fieldName,
                                 const TOracleFieldHooks& hooks)
    : TOracleFieldLink(edit, dataSet, fieldName, hooks)
    , m_edit(edit)
{
    connect(edit, &QPlainTextEdit::textChanged, this, &TOracleMemoLink::Changed);
    edit->installEventFilter(this);
    ShowCurrent();
}

void TOracleMemoLink::Show(const TOracleField* field)
{
    const QString text = field ? Hooks().Text(*field) : QString();
    if (!m_edit->isVisible()) {
        m_hiddenText = text;
        return;
    }
    m_hiddenText.reset();
    SetText(text);
}

void TOracleMemoLink::SetText(const QString& text)
{
    // Setting a text lays it out anew, which costs more than comparing it: an empty page
    // mostly stays empty from one record to the next.
    if (text != m_edit->toPlainText())
        m_edit->setPlainText(text);
}

bool TOracleMemoLink::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::Show && m_hiddenText) {
        const QString text = *std::exchange(m_hiddenText, std::nullopt);
        FillLater([&] { SetText(text); });
    }
    return TOracleFieldLink::eventFilter(watched, event);
}

QVariant TOracleMemoLink::Value() const
{
    return m_hiddenText ? QVariant(*m_hiddenText) : QVariant(m_edit->toPlainText());
}

void TOracleMemoLink::SetReadOnly(bool readOnly)
{
    // Not free for a memo even when it stays as it is.
    if (m_edit->isReadOnly() != readOnly)
        m_edit->setReadOnly(readOnly);
    ShowReadOnlyLook(readOnly);
}

TOracleCheckBoxLink::TOracleCheckBoxLink(QCheckBox* box, TOracleDataSet* dataSet, const QString& fieldName,
                                         const QVariant& checkedValue, const QVariant& uncheckedValue,
                                         const TOracleFieldHooks& hooks)
    : TOracleFieldLink(box, dataSet, fieldName, hooks)
    , m_box(box)
    , m_checkedValue(checkedValue)
    , m_uncheckedValue(uncheckedValue)
{
    connect(box, &QCheckBox::clicked, this, [this] {
        Changed();
        Commit();
    });
    ShowCurrent();
}

void TOracleCheckBoxLink::Show(const TOracleField* field)
{
    bool checked = false;
    if (field && !field->IsNull())
        checked = field->DataType() == ftBoolean ? field->AsBoolean() == m_checkedValue.toBool()
                                                 : field->AsString() == m_checkedValue.toString();
    m_box->setChecked(checked);
}

QVariant TOracleCheckBoxLink::Value() const
{
    return m_box->isChecked() ? m_checkedValue : m_uncheckedValue;
}

void TOracleCheckBoxLink::SetReadOnly(bool readOnly)
{
    m_box->setEnabled(!readOnly);
}

TOracleComboBoxLink::TOracleComboBoxLink(QComboBox* box, TOracleDataSet* dataSet, const QString& fieldName,
                                         const TOracleFieldHooks& hooks)
    : TOracleFieldLink(box, dataSet, fieldName, hooks)
    , m_box(box)
{
    connect(box, &QComboBox::activated, this, [this] {
        Changed();
        Commit();
    });
    if (QLineEdit* edit = box->lineEdit()) {
        connect(edit, &QLineEdit::textEdited, this, &TOracleComboBoxLink::Changed);
        connect(edit, &QLineEdit::editingFinished, this, &TOracleComboBoxLink::Commit);
    }
    ShowCurrent();
}

void TOracleComboBoxLink::Show(const TOracleField* field)
{
    const QString text = field ? field->AsString() : QString();
    if (m_box->isEditable())
        m_box->setCurrentText(text);
    else
        m_box->setCurrentIndex(m_box->findText(text));
}

QVariant TOracleComboBoxLink::Value() const
{
    return m_box->currentText();
}

void TOracleComboBoxLink::SetReadOnly(bool readOnly)
{
    m_box->setEnabled(!readOnly);
}

TOracleDateEditLink::TOracleDateEditLink(QDateTimeEdit* edit, TOracleDataSet* dataSet, const QString& fieldName,
                                         const TOracleFieldHooks& hooks)
    : TOracleFieldLink(edit, dataSet, fieldName, hooks)
    , m_edit(edit)
{
    OracleAllowNullDate(edit);
    connect(edit, &QDateTimeEdit::dateTimeChanged, this, &TOracleDateEditLink::Changed);
    connect(edit, &QDateTimeEdit::editingFinished, this, &TOracleDateEditLink::Commit);
    ShowCurrent();
}

void TOracleDateEditLink::Show(const TOracleField* field)
{
    OracleShowDate(m_edit, field ? field->Value() : QVariant());
}

QVariant TOracleDateEditLink::Value() const
{
    return OracleEditedDate(m_edit);
}

void TOracleDateEditLink::SetReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
    ShowReadOnlyLook(readOnly);
}

TOracleSpinBoxLink::TOracleSpinBoxLink(QSpinBox* box, TOracleDataSet* dataSet, const QString& fieldName,
                                       const TOracleFieldHooks& hooks)
    : TOracleFieldLink(box, dataSet, fieldName, hooks)
    , m_box(box)
{
    if (box->specialValueText().isEmpty())
        box->setSpecialValueText(QStringLiteral(" "));
    connect(box, &QSpinBox::valueChanged, this, &TOracleSpinBoxLink::Changed);
    connect(box, &QSpinBox::editingFinished, this, &TOracleSpinBoxLink::Commit);
    ShowCurrent();
}

void TOracleSpinBoxLink::Show(const TOracleField* field)
{
    m_box->setValue(field && !field->IsNull() ? int(field->AsInteger()) : m_box->minimum());
}

QVariant TOracleSpinBoxLink::Value() const
{
    return m_box->value() == m_box->minimum() ? QVariant() : QVariant(m_box->value());
}

void TOracleSpinBoxLink::SetReadOnly(bool readOnly)
{
    m_box->setReadOnly(readOnly);
    ShowReadOnlyLook(readOnly);
}
