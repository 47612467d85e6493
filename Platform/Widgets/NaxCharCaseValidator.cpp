#include "NaxCharCaseValidator.h"

NaxCharCaseValidator::NaxCharCaseValidator(NaxInspectorRow::CharCase charCase, QObject* parent)
    : QValidator(parent)
    , m_charCase(charCase)
{
}

QValidator::State NaxCharCaseValidator::validate(QString& input, int& position) const
{
    switch (m_charCase) {
    case NaxInspectorRow::CharCase::Upper:
        input = input.toUpper();
        break;
    case NaxInspectorRow::CharCase::Lower:
        input = input.toLower();
        break;
    case NaxInspectorRow::CharCase::Normal:
        break;
    }
    // Some letters change length with their case (ß becomes SS).
    position = std::min(position, int(input.size()));
    return Acceptable;
}
