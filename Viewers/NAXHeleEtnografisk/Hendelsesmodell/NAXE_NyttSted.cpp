/*
 * Builds the one-field place dialog and runs it through the shared registration path, passing the
 * place type on to the package call.
 */
#include "NAXE_NyttSted.h"

#include "NAXE_Laghendelser.h"
#include "NAXE_NyOppforing.h"
#include "NaxException.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TFrm_nyttsted::TFrm_nyttsted(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Sted"));
    auto* panel = new QWidget(this);
    Label1 = NaxeNyOppforing::BoldLabel(QStringLiteral("Navn på sted:"), panel);
    Edit1 = new QLineEdit(panel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(260);
    Label1->setBuddy(Edit1);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    NaxeNyOppforing::LayOut(*this, panel, OKButton, CancelButton);
}

qint64 TFrm_nyttsted::Execute(const QString& placeType, TLaghendelser* laghendelser, QString& placeName)
{
    NAX_ASSERT(laghendelser);
    auto dialog = std::make_unique<TFrm_nyttsted>();
    // The reference is taken before the dialog is moved away; it stays valid because
    // RegisterTypedName keeps the dialog alive until after the lambda has read the name.
    const QLineEdit& name = *dialog->Edit1;
    return NaxeNyOppforing::RegisterTypedName(
        std::move(dialog), name, [&] { return laghendelser->FINNLAGSTED(name.text(), placeType); }, placeName,
        QStringLiteral("Det må registreres et nytt sted."));
}
