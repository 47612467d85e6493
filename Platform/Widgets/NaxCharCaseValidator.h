#pragma once

#include "NaxInspectorRow.h"

#include <QValidator>

// Gives the letters of an editor's text their case as the user types or pastes, by
// Unicode's rules, so "æøå" becomes "ÆØÅ"; the text is never refused.
class TNaxCharCaseValidator : public QValidator {
    Q_OBJECT
public:
    TNaxCharCaseValidator(TNaxInspectorRow::CharCase charCase, QObject* parent);

    State validate(QString& input, int& position) const override;

private:
    TNaxInspectorRow::CharCase m_charCase;
};
