/*
 * Builds the shared dialog that asks for a count and a type of new boxes or moving containers, and
 * its two variants, each of which passes them to its own server package in the viewer's session.
 * "Opprett" runs Opprett as a user action. Opprett gets the count from the variant's Antall,
 * checks the type, and calls the variant's LagSteder. The dialog is accepted only when that run
 * reports success. VisBoksDialog runs a dialog modally. After OK it first commits the viewer's
 * work, then asks for the place to show.
 */
#include "NAXE_Bokser.h"

#include "NAXE_Etnolagboksersomsted.h"
#include "NAXE_Gyldigrevitapakke.h"
#include "NAX_DBServices.h"
#include "NaxApplication.h"
#include "NaxException.h"
#include "ZyStrings.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

TNaxBoksDialog::TNaxBoksDialog(const QString& caption, const QString& typeCaption, QWidget* parent)
    : QDialog(parent)
    , e_antall(new QLineEdit(this))
    , CBox_type(new QComboBox(this))
    , BitBtn1(new QPushButton(QStringLiteral("Opprett"), this))
    , Avbryt(new QPushButton(QStringLiteral("Avbryt"), this))
{
    setWindowTitle(caption);
    setModal(true);
    e_antall->setObjectName(QStringLiteral("e_antall"));
    CBox_type->setObjectName(QStringLiteral("CBox_type"));
    // Editable, so any typed type is passed on; Opprett refuses only an empty text.
    CBox_type->setEditable(true);
    CBox_type->addItems({QStringLiteral("Boks"), QStringLiteral("Flyttekontainer")});
    CBox_type->setCurrentText(QStringLiteral("Boks"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Oppretter bokser/flyttekontainere"));
    // Enter in the count field presses "Opprett".
    BitBtn1->setDefault(true);
    Avbryt->setObjectName(QStringLiteral("Avbryt"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Antall:"), e_antall);
    fields->addRow(typeCaption, CBox_type);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(Avbryt);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // Wide enough for the frame to show the whole title, in its bold font, beside the
    // window's icon and its buttons.
    QFont titleFont = font();
    titleFont.setBold(true);
    // Four title-bar heights leave room for the icon and the frame's buttons: with a 20 px title
    // bar and a caption 200 px wide in bold, the minimum is max(layout width, 280).
    const int frameControls = 4 * style()->pixelMetric(QStyle::PM_TitleBarHeight);
    setMinimumWidth(std::max(layout->minimumSize().width(), QFontMetrics(titleFont).horizontalAdvance(caption) + frameControls));

    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // The dialog closes with OK only when RunUserAction reports that Opprett ran through;
        // after an error it stays open for a correction.
        if (NaxApplication::RunUserAction([this] { Opprett(); }))
            accept();
    });
    connect(Avbryt, &QPushButton::clicked, this, &QDialog::reject);
}

void TNaxBoksDialog::Opprett()
{
    // The count is read first, so a bad count is reported before an empty type.
    const int antall = Antall();
    const QString type = CBox_type->currentText();
    if (type.isEmpty()) {
        // Focus goes to the drop-down before the throw, so the user lands on the field to fix.
        CBox_type->setFocus();
        throw Exception(QStringLiteral("Du må velge type."));
    }
    LagSteder(antall, type);
}

Tfrm_strekkoder::Tfrm_strekkoder(QWidget* viewer, const std::shared_ptr<INaxOracleDOADBServices>& services)
    : TNaxBoksDialog(QStringLiteral("Nye bokser/flyttekontainere"), QStringLiteral("Type"), viewer)
    , m_services(services)
{
    NAX_ASSERT(m_services);
    // The package works in the viewer's session, so the new places join its open transaction and
    // nothing commits here.
    m_pakke = std::make_unique<TGyldigrevitapakke>();
    m_pakke->SetSession(m_services->GetSession());
}

Tfrm_strekkoder::~Tfrm_strekkoder() = default;

int Tfrm_strekkoder::Antall() const
{
    bool whole = false;
    // toInt clears whole for empty text, decimals or overflow; " 12 " gives 12.
    const int antall = e_antall->text().trimmed().toInt(&whole);
    // "abc" and "-1" are refused here; "0" passes on to the server.
    if (!whole || antall == -1)
        throw Exception(QStringLiteral("Feil antall. Sett inn heltall"));
    return antall;
}

void Tfrm_strekkoder::LagSteder(int antall, const QString& type)
{
    // A null parent place lets the package choose where the new places go.
    m_pakke->LAGSTEDER(antall, type, QVariant());
}

Tfrm_lagBokser::Tfrm_lagBokser(QWidget* viewer, const std::shared_ptr<INaxOracleDOADBServices>& services)
    : TNaxBoksDialog(QStringLiteral("LagBokser"), QStringLiteral("Type:"), viewer)
    , m_services(services)
{
    NAX_ASSERT(m_services);
    // Its object name differs in case from the base's "CBox_type".
    CBox_type->setObjectName(QStringLiteral("Cbox_type"));
    m_pakke = std::make_unique<TEtnolagboksersomsted>();
    m_pakke->SetSession(m_services->GetSession());
}

Tfrm_lagBokser::~Tfrm_lagBokser() = default;

int Tfrm_lagBokser::Antall() const
{
    try {
        // The converter's own message is appended after the dialog's text.
        return ZyStrToInt(e_antall->text());
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("Feil antall. Sett inn heltall.      ") + e.message());
    }
}

void Tfrm_lagBokser::LagSteder(int antall, const QString& type)
{
    m_pakke->LAGSTEDER(antall, type, QVariant());
}

qint64 MagasinbygningStedId(INaxOracleDOADBServices& services)
{
    // Smallest stedid among BYGNING places whose text equals the etno_oppsett value named
    // "magasinbygning"; 0 is passed as the result for no row.
    return services.SelectInteger(
        QStringLiteral("select min(s.stedid) from sted s join etno_oppsett o on o.navn = :navn and o.verdi = s.stedtekst "
                       "where s.stedstype = 'BYGNING'"),
        {{QStringLiteral("navn"), QStringLiteral("magasinbygning")}}, 0);
}

void OpprettBokser(QWidget* viewer, const std::shared_ptr<INaxOracleDOADBServices>& services,
                   const std::function<void()>& commitChanges, const std::function<void(qint64)>& showPlace)
{
    Tfrm_strekkoder dialog(viewer, services);
    // The lambda holds services by reference, which is safe because VisBoksDialog calls it before
    // this function returns.
    VisBoksDialog(dialog, commitChanges, [&services] { return MagasinbygningStedId(*services); }, showPlace);
}

void VisBoksDialog(TNaxBoksDialog& dialog, const std::function<void()>& commitChanges,
                   const std::function<qint64()>& placeId, const std::function<void(qint64)>& showPlace)
{
    NAX_ASSERT(commitChanges && placeId && showPlace);
    // "Avbryt" or closing the window commits nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    commitChanges();
    // Only a positive id is shown, so 0 (no storage building) shows nothing after the commit.
    if (const qint64 sted = placeId(); sted > 0)
        showPlace(sted);
}
