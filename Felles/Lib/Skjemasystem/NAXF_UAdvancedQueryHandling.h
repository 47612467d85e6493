#pragma once

#include "NAX_QueryConstraints.h"

// The advanced search of text fields: {x} phonetic, [x] normalised, "x" exact, %x on the end
// of the text; anything else as the plain string search. The server's nax_charutil does
// the phonetic and normalised forms (Database/schema/360_charutil.sql).
class TAdvancedStringConstraint : public TNaxSimpleStringConstraint {
public:
    using TNaxSimpleStringConstraint::TNaxSimpleStringConstraint;
    QString GetSQLConstraint() const override;
    QString GetTypeName() const override { return QStringLiteral("AdvancedString"); }
};

std::shared_ptr<INaxQueryConstraintHandler> NaxCreateAdvancedStringHandler();

// Registers the AdvancedString handler and then its reader, once per process; the start-up
// calls it after the built-in types are there.
void NaxRegisterAdvancedStringConstraint();
