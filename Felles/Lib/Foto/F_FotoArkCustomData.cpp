/*
 * Provides the dialog for the data a batch of new photo sheets shares, a motif description and a
 * place, together with the function that runs it. The place is held only as an id; SetPlaceID
 * stores it and fills the label from the database using the statement that PlaceTextSQL builds.
 * ShowPhotoSheetCustomDataDialog loads an existing value into the window, runs it modally and
 * builds a new data object only on OK. The place picker and the "Ikke Sted" button both lead to
 * SetPlaceID, which keeps the id and the label in step.
 */
#include "F_FotoArkCustomData.h"

#include "F_StedVelger.h"
#include "NAX_DBServices.h"
#include "NAX_Dialogs.h"
#include "NAX_FotoPakkeWrapper.h"
#include "NaxApplication.h"
#include "NaxException.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

TfrmFotoArk1_PhotoUploaderCustomData::TfrmFotoArk1_PhotoUploaderCustomData(QWidget* owner,
                                                                           std::shared_ptr<INaxDBServices> services)
    : QDialog(owner)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("frmFotoArk1_PhotoUploaderCustomData"));
    setWindowTitle(QStringLiteral("frmFotoArk1_PhotoUploaderCustomData"));
    memMotivBeskrivelse = new QPlainTextEdit(this);
    memMotivBeskrivelse->setObjectName(QStringLiteral("memMotivBeskrivelse"));
    lblStedSomTekst = new QLabel(this);
    lblStedSomTekst->setObjectName(QStringLiteral("lblStedSomTekst"));
    lblStedSomTekst->setWordWrap(true);
    btnVisStedvelger = new QPushButton(QStringLiteral("Vis Stedvelger"), this);
    btnIkkeSted = new QPushButton(QStringLiteral("Ikke Sted"), this);
    connect(btnVisStedvelger, &QPushButton::clicked, this, [this] {
        // The picker runs as a user action, and its callback hands the chosen id to SetPlaceID,
        // which also refreshes the label.
        NaxApplication::RunUserAction([this] { ShowPlacePicker(m_services, [this](qint64 id) { SetPlaceID(id); }); });
    });
    // Id 0 means no place: it clears the label without a database query.
    connect(btnIkkeSted, &QPushButton::clicked, this, [this] { SetPlaceID(0); });
    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnAvbryt = buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* sted = new QHBoxLayout;
    sted->addWidget(btnVisStedvelger);
    sted->addWidget(btnIkkeSted);
    sted->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Motivbeskrivelse"), this));
    layout->addWidget(memMotivBeskrivelse, 1);
    layout->addLayout(sted);
    layout->addWidget(lblStedSomTekst);
    layout->addWidget(buttons);
    resize(480, 320);
}

QString TfrmFotoArk1_PhotoUploaderCustomData::PlaceTextSQL()
{
    // nvl2 returns its second argument when the column is not null and its third otherwise, so a
    // missing part drops out together with its caption.
    QStringList lines{QStringLiteral("select nvl2(nasjon, 'Nasjon: ' || nasjon || ' ', null) || nvl2(fylke, 'Fylke: ' || fylke || '  ', null)")};
    static const std::array<std::pair<const char*, const char*>, 8> parts{{{"kommune", "Kommune: "},
                                                                           {"prestegjeld", "Prestegjeld: "},
                                                                           {"omraade", "Område: "},
                                                                           {"gaardsnavn", "Gårdsnavn: "},
                                                                           {"gnr", "GNr: "},
                                                                           {"bnr", "BNr: "},
                                                                           {"lokalitet", "Lokalitet: "},
                                                                           {"adresse", "Adresse: "}}};
    // Each address part adds one line; for example kommune 'Oslo' contributes "Kommune: Oslo"
    // followed by two spaces, and a null kommune contributes nothing.
    for (const auto& [column, caption] : parts)
        lines << QStringLiteral("|| nvl2(%1, '%2' || %1 || '  ', null)").arg(QLatin1StringView(column), QString::fromUtf8(caption));
    // The place id is bound, so that every place reads through the one statement.
    lines << QStringLiteral("from sted where sted_id=:sted_id");
    // Lines are joined with CRLF, which inside SQL is just whitespace between the concatenations.
    return lines.join(QStringLiteral("\r\n"));
}

void TfrmFotoArk1_PhotoUploaderCustomData::SetPlaceID(qint64 placeId)
{
    m_placeId = placeId;
    // Label and id are always set together; any nonzero id runs the bound query, and the third
    // argument to SelectString is an empty string.
    lblStedSomTekst->setText(placeId == 0 ? QString()
                                          : m_services->SelectString(PlaceTextSQL(), {{QStringLiteral("sted_id"), placeId}},
                                                                     QString()));
}

void ShowPhotoSheetCustomDataDialog(const std::shared_ptr<INaxDBServices>& services,
                                    const std::shared_ptr<INaxPhotoSheetCustomData>& current,
                                    std::shared_ptr<INaxPhotoSheetCustomData>& edited)
{
    NAX_ASSERT(services);
    // Assigned first, so a cancelled dialog leaves edited equal to current, including when current
    // is null.
    edited = current;
    TfrmFotoArk1_PhotoUploaderCustomData window(nullptr, services);
    // With no current value the window opens with an empty description and place id 0.
    if (current) {
        window.memMotivBeskrivelse->setPlainText(current->GetDescription());
        window.SetPlaceID(current->GetPlaceID());
    }
    // On OK edited becomes a new object built from the window's text and place id; current itself
    // is never modified.
    if (RunNaxDialog(window) == QDialog::Accepted)
        edited = std::make_shared<TFotoArk1_PhotoUploaderCustomData>(window.memMotivBeskrivelse->toPlainText(), window.PlaceID());
}
