/*
 * Searches the place table STED with LIKE criteria from ten line edits, shows the matches in a
 * read-only grid, and hands a chosen STED_ID to the caller's callback. Bygg puts together the
 * select list from kKolonner, the criteria from Felter and a fixed ordering. Sok uses Bygg to open
 * the dataset and SokSQL uses it to return the text, so both always agree. LeggTilSomNyttSted
 * takes the next STED_ID_SEQ value, inserts the non-blank fields, passes the new id on and closes.
 * ShowPlacePicker loads the process-wide TFeltverdier into the dialog before running it modally
 * and writes the fields back afterwards.
 */
#include "F_StedVelger.h"

#include "NAX_DBServices.h"
#include "NAX_Dialogs.h"
#include "NaxApplication.h"
#include "NaxException.h"
#include "NaxFitColumns.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OracleGridLink.h"
#include "OracleSqlTokenizer.h"
#include "ZyQueryBuilder.h"

#include <QAction>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <array>

namespace {

// Role checked through HasRole to enable "Legg til som nytt sted".
const QString kRedigeringsrolle = QStringLiteral("NAXR_ETNOGRAFISK_REDIGER");

// The grid's columns: field and caption, the hidden key first.
const std::array<std::pair<const char*, const char*>, 11> kKolonner{{{"STED_ID", ""},
                                                                     {"NASJON", "Nasjon"},
                                                                     {"FYLKE", "Fylke"},
                                                                     {"KOMMUNE", "Kommune"},
                                                                     {"GAARDSNAVN", "Gårdsnavn"},
                                                                     {"GNR", "G.Nr"},
                                                                     {"BNR", "B.Nr"},
                                                                     {"LOKALITET", "Lokalitet"},
                                                                     {"OMRAADE", "Område"},
                                                                     {"PRESTEGJELD", "Prestegjeld"},
                                                                     {"ADRESSE", "Adresse"}}};

} // namespace

TfrmStedVelger::TfrmStedVelger(QWidget* owner, std::shared_ptr<INaxDBServices> services, TStedValgt onChosen)
    : QDialog(owner)
    , m_services(std::move(services))
    , m_onChosen(std::move(onChosen))
{
    setObjectName(QStringLiteral("frmStedVelger"));
    setWindowTitle(QStringLiteral("Stedvelger"));
    // The fields in two columns, so that the grid keeps the room.
    auto* form = new QGridLayout;
    // Field n goes to row n % 5 in column pair 2 * (n / 5). For example, the sixth field,
    // txtOmraade (n = 5), lands in row 0 with its label in column 2 and its edit in column 3. So
    // the ten fields fill five rows of two label/edit pairs.
    int fields = 0;
    const auto field = [&](QLineEdit*& edit, const char* name, const char* caption) {
        edit = new QLineEdit(this);
        edit->setObjectName(QLatin1StringView(name));
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setBuddy(edit);
        form->addWidget(label, fields % 5, 2 * (fields / 5));
        form->addWidget(edit, fields % 5, 2 * (fields / 5) + 1);
        ++fields;
    };
    field(txtNasjon, "txtNasjon", "Nasjon");
    field(txtFylke, "txtFylke", "Fylke");
    field(txtKommune, "txtKommune", "Kommune");
    field(txtLokalitet, "txtLokalitet", "Lokalitet");
    field(txtStedsAdresse, "txtStedsAdresse", "Adresse");
    field(txtOmraade, "txtOmraade", "Område");
    field(txtGaardsnavn, "txtGaardsnavn", "Gårdsnavn");
    field(txtGNr, "txtGNr", "Gårdsnr");
    field(txtBNr, "txtBNr", "Bruksnr");
    field(txtPrestegjeld, "txtPrestegjeld", "Prestegjeld");

    auto* tools = new QToolBar(this);
    const auto action = [&](const char* caption, const std::function<void()>& run) {
        QAction* a = tools->addAction(QString::fromUtf8(caption));
        // run is a reference to a temporary std::function. The connected lambda captures a copy,
        // which stays valid after the constructor returns. Every toolbar action goes through
        // NaxApplication::RunUserAction.
        connect(a, &QAction::triggered, this, [run] { NaxApplication::RunUserAction(run); });
        return a;
    };
    actSok = action("Utfør søk", [this] { Sok(); });
    actSok->setShortcut(QKeySequence(Qt::Key_F5));
    actBlankUt = action("Blank ut søkekriterier", [this] { BlankUt(); });
    actLukk = action("Lukk", [this] { close(); });
    actNyttSted = action("Legg til som nytt sted", [this] { LeggTilSomNyttSted(); });
    actNyttSted->setToolTip(QStringLiteral("Oppretter nytt sted i stedsbasen, og legger dette nye stedet til kortet"));
    // The server refuses the insert to a user without the editing role; the window does not
    // offer it either.
    actNyttSted->setEnabled(m_services->HasRole(kRedigeringsrolle));
    actLesFraRad = action("Les fra gjeldende rad", [this] { LesFraGjeldendeRad(); });
    actLesFraRad->setToolTip(QStringLiteral("Fyller søkefeltene med dataene i gjeldende rad"));

    dsetSted = new TOracleDataSet(this);
    dsetSted->setObjectName(QStringLiteral("dsetSted"));
    // The grid only browses; new places are written by the INSERT of LeggTilSomNyttSted, not
    // through the dataset.
    dsetSted->SetReadOnly(true);
    gridSteder = new QTableView(this);
    gridSteder->setObjectName(QStringLiteral("gridSteder"));
    auto* model = new TOracleDataSetModel(dsetSted, gridSteder);
    // Every listed column is read-only in the model, and the view below also refuses edit
    // triggers.
    for (const auto& [name, caption] : kKolonner)
        model->SetFieldReadOnly(QLatin1StringView(name), true);
    gridSteder->setModel(model);
    gridSteder->verticalHeader()->hide();
    gridSteder->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridSteder->setEditTriggers(QAbstractItemView::NoEditTriggers);
    new TOracleGridLink(gridSteder, model);
    // Each search reopens the dataset and resets the model, so captions and hiding are applied
    // again on every reset. Fields missing from the result (ColumnOf < 0) are skipped. STED_ID,
    // the only entry with an empty caption, is hidden rather than captioned.
    connect(model, &QAbstractItemModel::modelReset, this, [this, model] {
        for (const auto& [name, caption] : kKolonner) {
            const int column = model->ColumnOf(QLatin1StringView(name));
            if (column < 0)
                continue;
            if (*caption)
                model->setHeaderData(column, Qt::Horizontal, QString::fromUtf8(caption));
            else
                gridSteder->setColumnHidden(column, true);
        }
        NaxFitColumns(gridSteder);
    });
    // A double click chooses the current row but leaves the dialog open, so several places can be
    // handed over in one opening.
    connect(gridSteder, &QAbstractItemView::doubleClicked, this,
            [this] { NaxApplication::RunUserAction([this] { VelgGjeldende(); }); });

    auto* layout = new QVBoxLayout(this);
    // Used as the layout's menu bar, the toolbar sits above the search fields.
    layout->setMenuBar(tools);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Dobbelt-klikk på stedet for å legge det til fotoarket!"), this));
    // Stretch 1 gives the grid all the spare height.
    layout->addWidget(gridSteder, 1);
    resize(900, 620);
}

std::array<std::pair<const char*, QLineEdit*>, 10> TfrmStedVelger::Felter() const
{
    // This order is the order of the LIKE criteria in Bygg and of the columns in NyttStedSQL. It
    // differs from the visual order of the fields, which puts Gårdsnr and Bruksnr before
    // Prestegjeld.
    return {{{"NASJON", txtNasjon},
             {"FYLKE", txtFylke},
             {"KOMMUNE", txtKommune},
             {"LOKALITET", txtLokalitet},
             {"ADRESSE", txtStedsAdresse},
             {"OMRAADE", txtOmraade},
             {"GAARDSNAVN", txtGaardsnavn},
             {"PRESTEGJELD", txtPrestegjeld},
             {"GNR", txtGNr},
             {"BNR", txtBNr}}};
}

void TfrmStedVelger::Bygg(TDOAQueryBuilder& builder) const
{
    for (const auto& [name, caption] : kKolonner)
        builder.SelectFields << QStringLiteral("STED.") + QLatin1StringView(name);
    builder.AddTableAlias(QStringLiteral("STED"), QStringLiteral("STED"));
    for (const auto& [name, edit] : Felter())
        builder.AddLikeCriterion(QStringLiteral("STED.") + QLatin1StringView(name), edit->text(), QStringLiteral("STED"));
    // The sort order differs from Felter: GNR and BNR follow KOMMUNE here.
    for (const char* name : {"NASJON", "FYLKE", "KOMMUNE", "GNR", "BNR", "LOKALITET", "ADRESSE", "OMRAADE", "GAARDSNAVN",
                             "PRESTEGJELD"})
        builder.AddOrderBy(QStringLiteral("STED.") + QLatin1StringView(name), QStringLiteral("STED"), true);
}

QString TfrmStedVelger::SokSQL() const
{
    TDOAQueryBuilder builder;
    // Same builder steps as Sok, so the returned text is exactly what Sok would open with the
    // fields as they are.
    Bygg(builder);
    return builder.BuildSQL();
}

void TfrmStedVelger::Sok()
{
    TDOAQueryBuilder builder;
    Bygg(builder);
    builder.OpenDataSet(*dsetSted);
}

// Trimmed-blank fields are left out of both lists. For example, stedId 42 with Nasjon "Norge" and
// Fylke "  " gives "INSERT INTO STED(STED_ID, NASJON) VALUES (42, " followed by
// OracleStringLiteral's literal for "Norge" and ")". The values are spliced in as literals, not
// bound.
QString TfrmStedVelger::NyttStedSQL(qint64 stedId) const
{
    QString columns = QStringLiteral("STED_ID");
    QString values = QString::number(stedId);
    for (const auto& [name, edit] : Felter()) {
        const QString text = edit->text().trimmed();
        if (text.isEmpty())
            continue;
        columns += QStringLiteral(", ") + QLatin1StringView(name);
        values += QStringLiteral(", ") + OracleStringLiteral(text);
    }
    return QStringLiteral("INSERT INTO STED(") + columns + QStringLiteral(") VALUES (") + values + QLatin1Char(')');
}

void TfrmStedVelger::LeggTilSomNyttSted()
{
    // The sequence is only reachable through the Oracle services interface, so services of another
    // kind fail the assertion.
    auto* oracle = dynamic_cast<INaxOracleDBServices*>(m_services.get());
    NAX_ASSERT(oracle);
    const qint64 id = oracle->GetNextSequenceValue(QStringLiteral("STED_ID_SEQ"));
    NAX_ASSERT(id >= 1);
    // The insert runs before the callback, so the caller receives an id whose row already exists
    // in the same session.
    m_services->ExecSQL(NyttStedSQL(id), true);
    NAX_ASSERT(m_onChosen);
    m_onChosen(id);
    // Unlike a double click, adding a new place closes the dialog.
    close();
}

void TfrmStedVelger::LesFraGjeldendeRad()
{
    // Throws when no search was run yet or the search found nothing.
    if (!dsetSted->Active() || dsetSted->IsEmpty())
        throw Exception(QStringLiteral("Har ikke et gjeldende sted."));
    const auto value = [this](const char* name) { return dsetSted->FieldByName(QLatin1StringView(name))->AsString(); };
    txtNasjon->setText(value("Nasjon"));
    txtFylke->setText(value("Fylke"));
    txtKommune->setText(value("Kommune"));
    txtLokalitet->setText(value("Lokalitet"));
    txtStedsAdresse->setText(value("Adresse"));
    txtOmraade->setText(value("Omraade"));
    txtGaardsnavn->setText(value("Gaardsnavn"));
    txtPrestegjeld->setText(value("Prestegjeld"));
    txtGNr->setText(value("GNR"));
    txtBNr->setText(value("BNR"));
}

void TfrmStedVelger::BlankUt()
{
    for (const auto& [name, edit] : Felter())
        edit->clear();
}

// With no current row it returns silently, unlike LesFraGjeldendeRad, which throws.
void TfrmStedVelger::VelgGjeldende()
{
    NAX_ASSERT(m_onChosen);
    if (!dsetSted->Active() || dsetSted->IsEmpty())
        return;
    // The hidden STED_ID column of the current row is the id handed over.
    m_onChosen(dsetSted->FieldByName(QStringLiteral("STED_ID"))->AsInteger());
}

void TfrmStedVelger::LesFelter(const TFeltverdier& v)
{
    txtNasjon->setText(v.nasjon);
    txtFylke->setText(v.fylke);
    txtKommune->setText(v.kommune);
    txtLokalitet->setText(v.lokalitet);
    txtStedsAdresse->setText(v.adresse);
    txtOmraade->setText(v.omraade);
    txtGaardsnavn->setText(v.gaardsnavn);
    txtGNr->setText(v.gnr);
    txtBNr->setText(v.bnr);
    txtPrestegjeld->setText(v.prestegjeld);
}

void TfrmStedVelger::SkrivFelter(TFeltverdier& v) const
{
    // The brace list must follow TFeltverdier's member order: nasjon, fylke, kommune, lokalitet,
    // adresse, omraade, gaardsnavn, gnr, bnr, prestegjeld.
    v = {txtNasjon->text(),      txtFylke->text(),  txtKommune->text(), txtLokalitet->text(), txtStedsAdresse->text(),
         txtOmraade->text(),     txtGaardsnavn->text(), txtGNr->text(), txtBNr->text(),       txtPrestegjeld->text()};
}

TFeltverdier& StedVelgerVerdier()
{
    // One value set per process, created empty on first call.
    static TFeltverdier verdier;
    return verdier;
}

void ShowPlacePicker(const std::shared_ptr<INaxDBServices>& services, const TStedValgt& onChosen)
{
    NAX_ASSERT(onChosen && services);
    // The dialog has no parent and lives on the stack only for this call.
    TfrmStedVelger window(nullptr, services, onChosen);
    window.LesFelter(StedVelgerVerdier());
    // The connection is assigned before the dialog runs, so the searches and inserts go through
    // the services' session.
    services->AssignConnectionToAll(&window);
    RunNaxDialog(window);
    // Written back after RunNaxDialog returns, whether the user closed the dialog or added a
    // place, so the next opening starts from these values.
    window.SkrivFelter(StedVelgerVerdier());
}
