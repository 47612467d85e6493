#pragma once

#include <QString>
#include <QVariant>
#include <functional>

class TOracleField;

// What a validation hook is given when a value typed into a grid cell or an editor is
// about to be written to its field.
struct TOracleFieldValidation {
    TOracleField* field = nullptr;
    // The typed value; the hook may change what is written.
    QVariant value;
    // Refused: nothing is written, and the error text is shown (nothing when empty, for a
    // hook that has told the user itself).
    bool accept = true;
    QString errorText;
    // The hook has written the field itself, so the typed value is not written after it:
    // a look-up that stores its choice, or a hook that posts at once (through the save
    // layer) and so must put the value into the field before it posts.
    bool handled = false;
};

// The hooks of one field in one grid or editor, through which the save layer sees edits:
// validation of a typed value, leaving the cell or editor, and the look-up button. A hook
// is not called again while it runs, so a hook that moves the focus or writes the field
// does not start itself over.
class TOracleFieldHooks {
public:
    using TValidate = std::function<void(TOracleFieldValidation&)>;
    using TFieldNotify = std::function<void(TOracleField&)>;
    using TGetText = std::function<QString(const TOracleField&)>;
    using TTell = std::function<void(const QString&)>;

    void SetOnValidate(TValidate hook) { m_onValidate = std::move(hook); }
    // An editor shows the field as this text instead of its value (keys shown by the names
    // that the user knows them by); the validation hook then turns typed text into a value.
    void SetOnGetText(TGetText hook) { m_onGetText = std::move(hook); }
    void SetOnExit(TFieldNotify hook) { m_onExit = std::move(hook); }
    void SetOnButtonClick(TFieldNotify hook) { m_onButtonClick = std::move(hook); }
    bool HasButton() const { return bool(m_onButtonClick); }
    // A refusal of what was typed is told through this hook, beside the editor, instead of in
    // a message box when the user leaves the editor: a box would take the keys meant for the
    // field the user went to. The hook is given the refusal's text, and an empty text once the
    // editor's value is written or shown anew. A save that writes the value still raises it.
    void SetOnTellRefusal(TTell hook) { m_onTellRefusal = std::move(hook); }
    bool TellsRefusal() const { return bool(m_onTellRefusal); }
    void TellRefusal(const QString& text) const;

    // Writes a typed value to the field of the dataset's current record: an unchanged
    // value writes nothing; otherwise the validation hook, then Edit (unless the dataset
    // is in edit or insert state) and the value. Raises what fails, a refusal included.
    // While the validation hook runs, a write writes nothing.
    void Write(TOracleField& field, const QVariant& value);
    void Exit(TOracleField& field);
    // The text an editor shows of the field's value: the hook's, else the value as text.
    QString Text(const TOracleField& field) const;
    void ButtonClick(TOracleField& field);

private:
    TValidate m_onValidate;
    TFieldNotify m_onExit;
    TFieldNotify m_onButtonClick;
    TGetText m_onGetText;
    TTell m_onTellRefusal;
    bool m_validating = false;
    bool m_exiting = false;
    bool m_clicking = false;
};
