#pragma once

#include "OracleDataSet.h"
#include "OracleFieldHooks.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QWidget;

// Binds an editor to one field of a dataset: it shows the field of the current record and
// follows the dataset (moves, edits from elsewhere, reopening; the field is found again by
// name), and writes what the user types. The first change puts the dataset into edit state
// (Edit, with its lock check), and the value is written when the user is done with the
// editor, through the hooks (validation first); leaving the editor then calls the exit
// hook. The dataset posts when its current record moves, or when a hook posts. Errors are
// shown (a refusal beside the editor, where the hooks tell it) and leave the typed value in
// the editor. The link belongs to its editor.
class TOracleFieldLink : public QObject {
    Q_OBJECT
public:
    TOracleFieldLink(QWidget* editor, TOracleDataSet* dataSet, const QString& fieldName, const TOracleFieldHooks& hooks);

    // nullptr while the dataset is closed, lacks the field or is being reset.
    TOracleField* Field() const { return m_field; }
    TOracleDataSet* DataSet() const { return m_dataSet; }
    // Validation and exit may change; a look-up button is given at construction.
    TOracleFieldHooks& Hooks() { return m_hooks; }
    // What leaving the editor does, while the focus stays: a changed value is written, then
    // the exit hook runs. Raises what fails.
    void FinishEditing();

protected:
    // Shows the value of the field, or nothing for no field or no record.
    virtual void Show(const TOracleField* field) = 0;
    // The value in the editor, as it is written to the field.
    virtual QVariant Value() const = 0;
    virtual void SetReadOnly(bool readOnly) = 0;

    // The user changed the editor.
    void Changed();
    // The user is done with the editor: a changed value is written; an error is shown.
    // Whether nothing is left unwritten.
    bool Commit();
    // The look-up button was pressed: what was typed is dropped, the hook takes over.
    void ButtonClick();
    void ShowCurrent();
    // Fills the editor with what Show left for later: the change is not the user's.
    void FillLater(const std::function<void()>& fill);
    // An editor that takes no typing shows the button face, as read-only grid cells do, so
    // that nobody types into it in vain; one that takes typing shows the base of its kind.
    void ShowReadOnlyLook(bool readOnly);

private:
    void FocusChanged(QWidget* old, QWidget* now);
    // Writes a changed value; raises what fails.
    void WritePending();
    void Rebind();
    void UpdateState();
    // What the user typed and has not written stays when other fields of the record are
    // written from elsewhere (a tool button takes no focus); a write of the editor's own
    // field shows what was written.
    bool KeepsTyping() const;

    QPointer<QWidget> m_editor;
    QPointer<TOracleDataSet> m_dataSet;
    QString m_fieldName;
    TOracleField* m_field = nullptr;
    TOracleFieldHooks m_hooks;
    bool m_modified = false;
    // The pending value was refused and told, and the user has not changed it since.
    bool m_refused = false;
    // The field's value when the editor was last filled from it.
    QVariant m_shownValue;
    // The editor is being filled from the field, not by the user.
    bool m_showing = false;
    // The user's first change is putting the dataset into edit state.
    bool m_entering = false;
    // The read-only state the editor was last made to look, none before the first.
    std::optional<bool> m_readOnlyLook;
};

// Has the linked editor that holds the focus, where it lies within the widget, finish as
// leaving it would (TOracleFieldLink::FinishEditing): for what a click on a tool button
// starts, since the button takes no focus and the editor would write what was typed only
// after the action. Raises what fails.
void OracleFinishFocusedEditor(const QWidget* within);

// A line edit, with a look-up button when the hooks have one. A date field shows and reads
// its text as the grids do, in the user's short date format; a decimal field with the
// locale's decimal sign.
class TOracleLineEditLink : public TOracleFieldLink {
    Q_OBJECT
public:
    TOracleLineEditLink(QLineEdit* edit, TOracleDataSet* dataSet, const QString& fieldName,
                        const TOracleFieldHooks& hooks = {});

private:
    static bool ShowsDate(const TOracleField* field);
    void Show(const TOracleField* field) override;
    QVariant Value() const override;
    void SetReadOnly(bool readOnly) override;

    QLineEdit* m_edit;
};

// A memo: the text is written when the editor loses the focus. A memo that is not shown
// (on a page behind others) takes its text when it is shown: setting a text lays it all
// out at once.
class TOracleMemoLink : public TOracleFieldLink {
    Q_OBJECT
public:
    TOracleMemoLink(QPlainTextEdit* edit, TOracleDataSet* dataSet, const QString& fieldName,
                    const TOracleFieldHooks& hooks = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show(const TOracleField* field) override;
    QVariant Value() const override;
    void SetReadOnly(bool readOnly) override;
    void SetText(const QString& text);

    QPlainTextEdit* m_edit;
    // What the memo shows once it is shown.
    std::optional<QString> m_hiddenText;
};

// A check box that stores one of two values ("J"/"N", "1"/"0", or a boolean field's true
// and false); any other value shows unticked. A click is written at once.
class TOracleCheckBoxLink : public TOracleFieldLink {
    Q_OBJECT
public:
    TOracleCheckBoxLink(QCheckBox* box, TOracleDataSet* dataSet, const QString& fieldName,
                        const QVariant& checkedValue = true, const QVariant& uncheckedValue = false,
                        const TOracleFieldHooks& hooks = {});

private:
    void Show(const TOracleField* field) override;
    QVariant Value() const override;
    void SetReadOnly(bool readOnly) override;

    QCheckBox* m_box;
    QVariant m_checkedValue;
    QVariant m_uncheckedValue;
};

// A combo box whose text is the value (its items are the caller's); a chosen item is
// written at once, typed text when the user is done.
class TOracleComboBoxLink : public TOracleFieldLink {
    Q_OBJECT
public:
    TOracleComboBoxLink(QComboBox* box, TOracleDataSet* dataSet, const QString& fieldName,
                        const TOracleFieldHooks& hooks = {});

private:
    void Show(const TOracleField* field) override;
    QVariant Value() const override;
    void SetReadOnly(bool readOnly) override;

    QComboBox* m_box;
};

// A date or date-and-time editor. NULL is its minimum, shown blank.
class TOracleDateEditLink : public TOracleFieldLink {
    Q_OBJECT
public:
    TOracleDateEditLink(QDateTimeEdit* edit, TOracleDataSet* dataSet, const QString& fieldName,
                        const TOracleFieldHooks& hooks = {});

private:
    void Show(const TOracleField* field) override;
    QVariant Value() const override;
    void SetReadOnly(bool readOnly) override;

    QDateTimeEdit* m_edit;
};

// A spin box for whole numbers. NULL is its minimum, shown blank, so the caller's range
// should start one below the least value.
class TOracleSpinBoxLink : public TOracleFieldLink {
    Q_OBJECT
public:
    TOracleSpinBoxLink(QSpinBox* box, TOracleDataSet* dataSet, const QString& fieldName,
                       const TOracleFieldHooks& hooks = {});

private:
    void Show(const TOracleField* field) override;
    QVariant Value() const override;
    void SetReadOnly(bool readOnly) override;

    QSpinBox* m_box;
};
