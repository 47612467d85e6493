#include "OracleFieldHooks.h"

#include "NaxException.h"
#include "OracleDataSet.h"

#include <QScopedValueRollback>

namespace {

// Runs a hook unless it runs already.
template <typename THook, typename... TArgs>
void CallOnce(const THook& hook, bool& running, TArgs&&... args)
{
    if (!hook || running)
        return;
    const QScopedValueRollback<bool> guard(running, true);
    hook(std::forward<TArgs>(args)...);
}

// An empty text and NULL are the same to the database, which stores empty strings as NULL.
bool SameValue(const QVariant& a, const QVariant& b)
{
    const auto empty = [](const QVariant& value) {
        return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
    };
    if (empty(a) || empty(b))
        return empty(a) && empty(b);
    return a == b;
}

} // namespace

void TOracleFieldHooks::Write(TOracleField& field, const QVariant& value)
{
    // A write that comes back while the validation hook runs (a hook that posts has the
    // open cell editor write its text again) is the edit that the hook decides.
    if (m_validating)
        return;
    TOracleDataSet& dataSet = *field.DataSet();
    // The value as the field would store it; text that is no value of the type fails here.
    const QVariant stored = OracleFieldValue(field.DataType(), field.DisplayLabel(), value);
    if (SameValue(stored, field.Value()))
        return;
    TOracleFieldValidation validation{&field, stored};
    CallOnce(m_onValidate, m_validating, validation);
    if (!validation.accept) {
        if (validation.errorText.isEmpty())
            throw EAbort();
        throw Exception(validation.errorText);
    }
    if (validation.handled)
        return;
    if (dataSet.State() == dsBrowse)
        dataSet.Edit();
    field.SetValue(validation.value);
}

void TOracleFieldHooks::Exit(TOracleField& field)
{
    CallOnce(m_onExit, m_exiting, field);
}

QString TOracleFieldHooks::Text(const TOracleField& field) const
{
    return m_onGetText ? m_onGetText(field) : field.AsString();
}

void TOracleFieldHooks::TellRefusal(const QString& text) const
{
    if (m_onTellRefusal)
        m_onTellRefusal(text);
}

void TOracleFieldHooks::ButtonClick(TOracleField& field)
{
    CallOnce(m_onButtonClick, m_clicking, field);
}
