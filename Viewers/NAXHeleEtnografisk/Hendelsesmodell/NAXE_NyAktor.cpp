/*
 * Builds the dialog that asks for a new actor's name, address and telephone, and registers the
 * actor from it. Execute creates the dialog and hides the address and telephone for an
 * organisation. It then hands the dialog to NaxeNyOppforing::RegisterTypedName along with a
 * callback, which creates the actor through LAGAKTORUTENHIDTILKN from the fields' texts.
 */
#include "NAXE_NyAktor.h"

#include "NAXE_Laghendelser.h"
#include "NAXE_NyOppforing.h"
#include "NaxException.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

Tfrm_nyaktor::Tfrm_nyaktor(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Ny aktør"));
    auto* panel = new QWidget(this);
    l_navn = NaxeNyOppforing::BoldLabel(QStringLiteral("Navn:"), panel);
    l_adr = NaxeNyOppforing::BoldLabel(QStringLiteral("Adresse:"), panel);
    l_tlf = NaxeNyOppforing::BoldLabel(QStringLiteral("Telefon:"), panel);
    e_navn = new QLineEdit(panel);
    E_adresse = new QLineEdit(panel);
    e_tlf = new QLineEdit(panel);
    e_navn->setObjectName(QStringLiteral("e_navn"));
    E_adresse->setObjectName(QStringLiteral("E_adresse"));
    e_tlf->setObjectName(QStringLiteral("e_tlf"));
    e_navn->setMinimumWidth(160);
    E_adresse->setMinimumWidth(220);
    e_tlf->setMinimumWidth(100);
    l_navn->setBuddy(e_navn);
    l_adr->setBuddy(E_adresse);
    l_tlf->setBuddy(e_tlf);
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(l_navn, 0, 0);
    layout->addWidget(l_adr, 0, 1);
    layout->addWidget(l_tlf, 0, 2);
    layout->addWidget(e_navn, 1, 0);
    layout->addWidget(E_adresse, 1, 1);
    layout->addWidget(e_tlf, 1, 2);
    // The address is the longest text: it takes most of any extra width.
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 3);
    layout->setColumnStretch(2, 1);
    NaxeNyOppforing::LayOut(*this, panel, OKButton, CancelButton);
}

void Tfrm_nyaktor::AskNameOnly()
{
    // The labels and fields are hidden together, so the grid keeps only the name column.
    for (QWidget* widget : {static_cast<QWidget*>(l_adr), static_cast<QWidget*>(l_tlf),
                            static_cast<QWidget*>(E_adresse), static_cast<QWidget*>(e_tlf)})
        widget->hide();
    // The dialog shrinks to the name field once the other columns are hidden.
    adjustSize();
}

qint64 Tfrm_nyaktor::Execute(const QString& actorType, TLaghendelser* laghendelser, QString& actorName)
{
    NAX_ASSERT(laghendelser);
    auto dialog = std::make_unique<Tfrm_nyaktor>();
    if (actorType == QLatin1String("organisasjon"))
        dialog->AskNameOnly();
    // The reference is taken before the pointer is handed over; after std::move, the callback
    // reaches the fields through it rather than through dialog.
    const Tfrm_nyaktor& form = *dialog;
    return NaxeNyOppforing::RegisterTypedName(
        std::move(dialog), *form.e_navn,
        [&] {
            // For an organisation, the hidden address and telephone fields were never shown, so
            // their texts are sent as they were when the dialog was built.
            return laghendelser->LAGAKTORUTENHIDTILKN(form.e_navn->text(), form.E_adresse->text(), form.e_tlf->text(),
                                                       actorType);
        },
        actorName, QStringLiteral("Det må registreres en ny aktør."));
}
