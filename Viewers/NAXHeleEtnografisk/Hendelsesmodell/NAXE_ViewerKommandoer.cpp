/*
 * Shared helpers of the ethnographic viewers. They build and open the accession-catalogue page of
 * a museum number, name condition codes and measurement captions, and show catalogue-card images.
 * The grid helpers form one path: VisibleColumns gives the columns in screen order, FocusColumn
 * puts the cursor on one in the dataset's current row, and GridTabKey steps through them, reached
 * from the key filter that InstallGridTabKey installs. NaxFieldGrid builds a read-only grid and
 * reapplies its column choice after every model reset. User-facing failures are thrown as
 * Exception with a Norwegian message.
 */
#include "NAXE_ViewerKommandoer.h"

#include "NAXE_Gyldigrevitapakke.h"
#include "NAX_DBServices.h"
#include "NAX_ExternalLinks.h"
#include "NAX_Registry.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OracleFieldHooks.h"
#include "OracleGridLink.h"
#include "OracleQuery.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QTableView>
#include <QTreeView>
#include <QUrl>

namespace {

const QString kTilvekstSti = QStringLiteral("/perl/arkeologi/visetekst.cgi?mnr=");

// Only table and tree views have a header to consult. Any other view gives null, and callers then
// take every model column in model order, with none hidden.
QHeaderView* ColumnHeader(QAbstractItemView* grid)
{
    if (auto* table = qobject_cast<QTableView*>(grid))
        return table->horizontalHeader();
    if (auto* tree = qobject_cast<QTreeView*>(grid))
        return tree->header();
    return nullptr;
}

// The logical columns in the order the user sees them, hidden ones left out.
QList<int> VisibleColumns(QAbstractItemView* grid)
{
    QList<int> columns;
    // A grid without a model yields no columns.
    const int count = grid->model() ? grid->model()->columnCount(grid->rootIndex()) : 0;
    QHeaderView* header = ColumnHeader(grid);
    for (int visual = 0; visual < count; ++visual) {
        // Example: if the user dragged logical column 2 to the front, visual 0 maps to logical 2,
        // so the list starts [2, …].
        const int logical = header ? header->logicalIndex(visual) : visual;
        if (!header || !header->isSectionHidden(logical))
            columns.append(logical);
    }
    return columns;
}

void FocusColumn(QAbstractItemView* grid, int column)
{
    // The row of the dataset's current record: a new record put in at the place of the one
    // the view showed current keeps its row number, while the view's index moved down with
    // the row it was on.
    const auto* rows = qobject_cast<const TOracleDataSetModel*>(grid->model());
    const int record = rows && rows->DataSet() ? rows->RowOf(rows->DataSet()->CurrentRow()) : -1;
    const QModelIndex current = grid->currentIndex();
    // If the dataset gives no row, the view's own current row is used, then the top row.
    const int row = record >= 0 ? record : current.isValid() ? current.row() : 0;
    grid->setFocus(Qt::TabFocusReason);
    // On an empty grid the row test fails, so the grid gets focus but no current index.
    if (grid->model() && row < grid->model()->rowCount(grid->rootIndex()))
        grid->setCurrentIndex(grid->model()->index(row, column, grid->rootIndex()));
}

bool CanTakeFocus(QWidget* widget)
{
    // A widget with a focus proxy is skipped because setFocus on it would move focus to the proxy.
    // Hidden, disabled and no-focus widgets cannot take focus.
    return widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus && !widget->focusProxy();
}

// The form's next (or previous) control after the grid in the focus chain, whether it is
// a tab stop or not; none when the chain holds no other.
QWidget* NeighbourControl(QAbstractItemView* grid, QWidget* form, bool next)
{
    // The walk stops on reaching the grid again, so a chain with no match ends instead of cycling.
    for (QWidget* widget = next ? grid->nextInFocusChain() : grid->previousInFocusChain(); widget && widget != grid;
         widget = next ? widget->nextInFocusChain() : widget->previousInFocusChain()) {
        // The grid's own children, such as its viewport and cell editor, would keep focus inside
        // the grid. Widgets outside the form are not neighbours.
        if (form->isAncestorOf(widget) && !grid->isAncestorOf(widget) && CanTakeFocus(widget))
            return widget;
    }
    return nullptr;
}

class TGridTabKeyFilter : public QObject {
public:
    // Parented to the grid, so the filter is deleted with it.
    TGridTabKeyFilter(QAbstractItemView* grid, QWidget* form)
        : QObject(grid)
        , m_grid(grid)
        , m_form(form)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every other event and watched object passes through untouched.
        if (watched != m_grid || event->type() != QEvent::KeyPress)
            return false;
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        int key = keyEvent->key();
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab)
            return false;
        GridTabKey(m_grid, key, keyEvent->modifiers(), m_form);
        // GridTabKey sets key to 0 only when it handled the key, so a grid without visible columns
        // falls back to Qt's own Tab handling.
        return key == 0;
    }

private:
    QAbstractItemView* m_grid;
    QWidget* m_form;
};

} // namespace

QUrl TilvekstSideAdresse(const QString& baseAddress, const QString& museumsnr)
{
    const QUrl base(baseAddress.trimmed(), QUrl::StrictMode);
    const QString scheme = base.scheme().toLower();
    if (!base.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || base.host().isEmpty())
        throw Exception(QStringLiteral("Adressen til tilvekstens nettsider er ikke satt opp riktig: \"%1\". "
                                       "Den må begynne med http:// eller https://.")
                            .arg(baseAddress));
    // The upper-casing follows the user's locale rules.
    QString nummer = QLocale().toUpper(museumsnr);
    if (nummer.contains(QLatin1String("QVJ")))
        nummer.remove(0, 1);
    QString adresse = base.toString(QUrl::FullyEncoded);
    while (adresse.endsWith(QLatin1Char('/')))
        adresse.chop(1);
    // The base is already fully encoded and the number is percent-encoded separately, so
    // fromEncoded parses the whole without double encoding. For example, "A&B" becomes "A%26B".
    return QUrl::fromEncoded((adresse + kTilvekstSti).toUtf8() + QUrl::toPercentEncoding(nummer), QUrl::StrictMode);
}

void VisTilvekstSide(const QString& museumsnr)
{
    const std::unique_ptr<QSettings> settings = OpenUserRegistry();
    const QString group = RegistryKeyToSettingsGroup(kTilvekstKey);
    const QString base = settings->value(group + QLatin1Char('/') + kTilvekstServerValue).toString();
    // Named as the user finds it: the value in its group of the settings file.
    if (base.trimmed().isEmpty())
        throw Exception(QStringLiteral("Adressen til tilvekstens nettsider er ikke satt opp (verdien \"%1\" i gruppen "
                                       "\"%2\" i NAX-innstillingene dine, filen %3).")
                            .arg(kTilvekstServerValue, group, QDir::toNativeSeparators(settings->fileName())));
    OpenExternalWebLink(TilvekstSideAdresse(base, museumsnr));
}

void NavngiTilstandskoder(QComboBox* liste, QLabel* navn, const std::shared_ptr<INaxDBServices>& services)
{
    NAX_ASSERT(liste && navn && services);
    // The services must be the Oracle implementation; any other trips the assert below.
    const auto oracle = std::dynamic_pointer_cast<INaxOracleDOADBServices>(services);
    NAX_ASSERT(oracle);
    const std::unique_ptr<TOracleQuery> query = oracle->OpenQuery(
        QStringLiteral("select tilstandskode, tilstand from nax_etno_gjenstand_o.v_tilstandskode"), false);
    QHash<QString, QString> navnene;
    for (; !query->Eof(); query->Next())
        navnene.insert(query->FieldAsString(0), query->FieldAsString(1));
    for (int i = 0; i < liste->count(); ++i)
        liste->setItemData(i, navnene.value(liste->itemText(i)), Qt::ToolTipRole);
    // The lambda copies the hash, so the names outlive this call. Using the label as connection
    // context ends the connection when the label is destroyed.
    const auto vis = [liste, navn, navnene] { navn->setText(navnene.value(liste->currentText())); };
    QObject::connect(liste, &QComboBox::currentTextChanged, navn, vis);
    // Called once so the label names the item already chosen before any change.
    vis();
}

namespace {

// The measurement fields whose captions are short, with what they mean.
const QList<QPair<QString, QString>>& MaalForklaringer()
{
    static const QList<QPair<QString, QString>> forklaringer = {
        {QStringLiteral("LENGDE"), QStringLiteral("Lengde")},
        {QStringLiteral("BREDDE"), QStringLiteral("Bredde")},
        {QString::fromUtf8("HØYDE"), QString::fromUtf8("Høyde")},
        {QStringLiteral("TYKKELSE"), QStringLiteral("Tykkelse")},
        {QStringLiteral("DIAMETER"), QStringLiteral("Diameter")},
        {QStringLiteral("STL"), QString::fromUtf8("Største lengde")},
        {QStringLiteral("STB"), QString::fromUtf8("Største bredde")},
        {QStringLiteral("STH"), QString::fromUtf8("Største høyde")},
        {QStringLiteral("STT"), QString::fromUtf8("Største tykkelse")},
        {QStringLiteral("STM"), QString::fromUtf8("Største mål")},
        {QStringLiteral("TVM"), QString::fromUtf8("Tverrmål")},
    };
    return forklaringer;
}

} // namespace

QString MaalForklaring(const QString& felt)
{
    // Upper-casing lets "Stb" and "stb" both match "STB".
    const QString navn = felt.toUpper();
    for (const auto& [kjent, forklaring] : MaalForklaringer()) {
        if (kjent == navn)
            return forklaring;
    }
    return {};
}

void ForklarMaal(TOracleDataSetModel* model)
{
    NAX_ASSERT(model);
    for (const auto& [felt, forklaring] : MaalForklaringer())
        model->SetFieldToolTip(felt, forklaring);
}

void VisEtnokort(TGyldigrevitapakke* pakke, const QString& museumsnr, const std::shared_ptr<INaxDBServices>& services,
                 const TShowMediaFileList& showMediaFileList)
{
    NAX_ASSERT(pakke);
    NAX_ASSERT(showMediaFileList);
    // An empty result means the number has no card files.
    const QString ids = pakke->FINNETNOKORTMEDIAFILER(museumsnr).toString();
    if (ids.isEmpty())
        throw Exception(QStringLiteral("Vi fant ingen bildefiler å vise for musnr: ") + museumsnr);
    showMediaFileList(services, ids);
}

void FocusFirstGridColumn(QAbstractItemView* grid)
{
    NAX_ASSERT(grid);
    const QList<int> columns = VisibleColumns(grid);
    // The grid takes focus even when it has no visible column to put the cursor on.
    grid->setFocus(Qt::OtherFocusReason);
    if (!columns.isEmpty())
        FocusColumn(grid, columns.first());
}

void GridTabKey(QAbstractItemView* grid, int& key, Qt::KeyboardModifiers shift, QWidget* form)
{
    NAX_ASSERT(grid);
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab)
        return;
    // Backtab, or Tab with Shift held, moves backward.
    const bool forward = key == Qt::Key_Tab && !shift.testFlag(Qt::ShiftModifier);
    const QList<int> columns = VisibleColumns(grid);
    if (columns.isEmpty())
        return;
    // A current column that is hidden, or no current index, gives -1 and is treated as the first
    // visible column. Example: with columns [2, 0, 3] and current column 0, position is 1; Tab
    // targets index 2 (column 3), Shift+Tab index 0 (column 2).
    const qsizetype position = std::max<qsizetype>(columns.indexOf(grid->currentIndex().column()), 0);
    const qsizetype target = position + (forward ? 1 : -1);
    // Both branches below move focus, so the key is marked handled before either.
    key = 0;
    if (target >= 0 && target < columns.size()) {
        FocusColumn(grid, columns[target]);
        return;
    }
    // At the edge: a grid of one column keeps the focus, others hand it on.
    QWidget* neighbour = columns.size() > 1 && form ? NeighbourControl(grid, form, forward) : nullptr;
    if (neighbour)
        neighbour->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    else
        FocusColumn(grid, columns[position]);
}

void InstallGridTabKey(QAbstractItemView* grid, QWidget* form)
{
    NAX_ASSERT(grid);
    grid->installEventFilter(new TGridTabKeyFilter(grid, form));
}

bool NaxEditing(const TOracleDataSet* dataSet)
{
    return dataSet->State() == dsEdit || dataSet->State() == dsInsert;
}

bool NaxHasRow(const TOracleDataSet* dataSet)
{
    return dataSet->Active() && !dataSet->IsEmpty();
}

qint64 NaxIdOf(const QString& text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    // For example, "12" gives 12, while "", "abc" or a number beyond qint64 give 0, so 0 also
    // means none.
    return ok ? id : 0;
}

QTableView* NaxFieldGrid(QWidget* parent, TOracleDataSet* dataSet, const QList<QPair<QString, QString>>& columns)
{
    auto* view = new QTableView(parent);
    auto* model = new TOracleDataSetModel(dataSet, view);
    // The model is told to keep its columns when the dataset reopens.
    model->SetKeepColumnsOnReopen(true);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    new TOracleGridLink(view, model);
    const auto showColumns = [view, model, columns] {
        // A column with no field skips the inner loop and is hidden.
        for (int column = 0; column < model->columnCount(); ++column) {
            const TOracleField* field = model->Field(column);
            qsizetype wanted = -1;
            for (qsizetype i = 0; field && i < columns.size(); ++i) {
                // The loop does not break, so if the list names a field twice, the later entry's
                // caption wins.
                if (field->FieldName().compare(columns[i].first, Qt::CaseInsensitive) == 0)
                    wanted = i;
            }
            view->setColumnHidden(column, wanted < 0);
            if (wanted >= 0)
                model->setHeaderData(column, Qt::Horizontal, columns[wanted].second);
        }
    };
    // Rerun after a reset or new columns, since either can bring back columns that should be
    // hidden or drop the captions.
    QObject::connect(model, &QAbstractItemModel::modelReset, view, showColumns);
    QObject::connect(model, &QAbstractItemModel::columnsInserted, view, showColumns);
    showColumns();
    return view;
}

void InstallCellLookup(QAbstractItemView* grid, const QString& field, const std::function<void(const QString&)>& lookup)
{
    TOracleFieldHooks hooks;
    // The button always looks up "%", whatever the cell holds.
    hooks.SetOnButtonClick([lookup](TOracleField&) { lookup(QStringLiteral("%")); });
    hooks.SetOnValidate([lookup](TOracleFieldValidation& validation) {
        lookup(validation.value.toString());
        // Marking it handled keeps the typed text from being written into the field; only the
        // look-up changes the row.
        validation.handled = true;
    });
    // The grid's model must be a TOracleDataSetModel; static_cast does not check this.
    static_cast<TOracleDataSetModel*>(grid->model())->SetFieldHooks(field, hooks);
}
