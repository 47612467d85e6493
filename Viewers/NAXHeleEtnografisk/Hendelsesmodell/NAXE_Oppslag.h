#pragma once

#include "NAX_SearchDialog.h"

#include <QList>
#include <QString>

// The look-ups of the save layer's kinds: which field of the edited record a pick fills,
// which key goes with it, how the search box and its columns are captioned, whether it
// offers "legg til ny", and the select that a typed text becomes.
enum class TNaxOppslag {
    Mottaker,
    Magasinforvalter,
    Konservator,
    Samlingsans,
    Tilstandsaktor,
    Observasjonssaktor,
    Hendelsepersonsaktor,
    Hendelseorgsaktor,
    DepfraOrg,
    Konservering,
    Tilstandsbeskr,
    Sted,
    TilSted,
    UtlaanTilSted,
};

struct TNaxOppslagsboks {
    // The field that shows the picked name (its lower-case form names the dataset's field
    // and the result's column) and the key field that gets the picked id.
    QString FieldName;
    QString KeyField;
    QString Caption;
    bool AllowNew = false;
    // The actor type or place type that the kind's handler holds: what "legg til ny"
    // registers and, for places, what the search is limited to. Empty when none.
    QString PresetType;
    // The caption of the picked field's column, and the other columns that the search
    // shows, by field name: the user chooses by these, while the key's column stays hidden.
    QString Header;
    QList<TNaxSearchDialogHeader> OtherColumns;
};

const TNaxOppslagsboks& NaxOppslagsboks(TNaxOppslag kind);

// True for the kinds whose "legg til ny" registers a place; the others that allow it
// register an actor.
bool NaxOppslagErSted(TNaxOppslag kind);

// The search select of the kind for a typed text, which stands in it as a quoted literal
// after "like", so that the user's own wildcards work and nothing typed can change the
// statement. The place kinds are limited to the place type, quoted the same way.
QString NaxOppslagSQL(TNaxOppslag kind, const QString& searchText, const QString& placeType);
