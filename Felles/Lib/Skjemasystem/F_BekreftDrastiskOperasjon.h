#pragma once

#include "F_BekreftOperasjon.h"

// "Bekreft *DRASTISK* operasjon": the warning above the question, and no way to switch it off.
class TfrmBekreftDrastiskOperasjon final : public TNaxOperationConfirmationForm {
public:
    explicit TfrmBekreftDrastiskOperasjon(const QString& operationTitle);
};

// Asks whether to run the drastic operation; every time.
bool ConfirmDrasticOperation(const INaxOperation& operation);
