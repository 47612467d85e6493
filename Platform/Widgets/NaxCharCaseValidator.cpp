/*
 * Changes the input's case in place on each validation and accepts any text.
 */
#include "NaxCharCaseValidator.h"

TNaxCharCaseValidator::TNaxCharCaseValidator(TNaxInspectorRow::CharCase charCase, QObject* parent)
    : QValidator(parent)
    , m_charCase(charCase)
{
}

QValidator::State TNaxCharCaseValidator::validate(QString& input, int& position) const
{
    // The whole text is converted, not only the new characters, so pasted text gets its case too.
    switch (m_charCase) {
    case TNaxInspectorRow::CharCase::Upper:
        input = input.toUpper();
        break;
    case TNaxInspectorRow::CharCase::Lower:
        input = input.toLower();
        break;
    case TNaxInspectorRow::CharCase::Normal:
        break;
    }
    // Some letters change length with their case (ß becomes SS).
    position = std::min(position, int(input.size()));
    return Acceptable;
}
