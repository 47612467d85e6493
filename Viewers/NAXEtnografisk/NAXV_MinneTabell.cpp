/*
 * Holds its rows as lists of QVariant, one per field in the order the constructor got them, so a
 * field's position is its column everywhere. Code reaches a cell by field name through Felt, while
 * the grid reaches it by index through the model overrides. Check columns are only read as check
 * states and written through setData, which consults OnCheck before storing. Both read-only
 * switches feed flags and setData, and changing either signals the whole table so a grid rereads
 * them.
 */
#include "NAXV_MinneTabell.h"

#include "OracleDataSet.h"

TNaxMinneTabell::TNaxMinneTabell(const QList<TFelt>& felter, QObject* parent)
    : QAbstractTableModel(parent)
    , m_felter(felter)
{
}

void TNaxMinneTabell::KopierFra(TOracleDataSet& dataSet)
{
    beginResetModel();
    m_rader.clear();
    // Each field is looked up once, before the rows; a field the dataset lacks leaves a null
    // pointer and so a null cell in every row.
    QList<const TOracleField*> kilder;
    for (const TFelt& felt : std::as_const(m_felter))
        kilder << dataSet.FindField(felt.navn);
    for (int row = 0; row < dataSet.RowCount(); ++row) {
        QList<QVariant> rad;
        for (qsizetype i = 0; i < m_felter.size(); ++i) {
            const TOracleField* kilde = kilder[i];
            if (!kilde) {
                rad << QVariant();
                continue;
            }
            const QVariant verdi = dataSet.RowValue(row, *kilde);
            // A null value stays null whatever the column type; number columns are stored as
            // qint64, text columns as the dataset's row text.
            if (verdi.isNull())
                rad << QVariant();
            else if (m_felter[i].type == ftTall)
                rad << verdi.toLongLong();
            else
                rad << dataSet.RowText(row, *kilde);
        }
        m_rader << rad;
    }
    endResetModel();
}

void TNaxMinneTabell::Tom()
{
    beginResetModel();
    m_rader.clear();
    endResetModel();
}

int TNaxMinneTabell::Felt(const QString& navn) const
{
    // Linear and case-insensitive; with duplicate names the first wins, and -1 means no such
    // field, which Verdi and SettVerdi treat as nothing to do.
    for (qsizetype i = 0; i < m_felter.size(); ++i) {
        if (m_felter[i].navn.compare(navn, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QVariant TNaxMinneTabell::Verdi(int row, const QString& felt) const
{
    const int column = Felt(felt);
    if (row < 0 || row >= m_rader.size() || column < 0)
        return {};
    return m_rader[row][column];
}

void TNaxMinneTabell::SettVerdi(int row, const QString& felt, const QVariant& verdi)
{
    const int column = Felt(felt);
    if (row < 0 || row >= m_rader.size() || column < 0)
        return;
    m_rader[row][column] = verdi;
    Q_EMIT dataChanged(index(row, column), index(row, column));
}

void TNaxMinneTabell::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // An empty table signals nothing, since index(-1, …) would be invalid.
    if (!m_rader.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TNaxMinneTabell::SetCheckReadOnly(bool readOnly)
{
    m_checkReadOnly = readOnly;
    // Re-applies the table's own switch only to send the same whole-table refresh.
    SetReadOnly(m_readOnly);
}

void TNaxMinneTabell::SetCaption(const QString& felt, const QString& caption)
{
    // Keys are lowercased so headerData finds a caption whatever the field name's case; without
    // one the header is the field name.
    m_captions.insert(felt.toLower(), caption);
}

bool TNaxMinneTabell::ErCheck(int column) const
{
    return column >= 0 && column < m_felter.size() && m_checkFelter.contains(m_felter[column].navn, Qt::CaseInsensitive);
}

int TNaxMinneTabell::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rader.size());
}

int TNaxMinneTabell::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_felter.size());
}

QVariant TNaxMinneTabell::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const QVariant& verdi = m_rader[index.row()][index.column()];
    if (ErCheck(index.column())) {
        if (role == Qt::CheckStateRole)
            return verdi.toString() == QLatin1String("1") ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::DisplayRole)
        return verdi;
    return {};
}

bool TNaxMinneTabell::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || !ErCheck(index.column()) || m_readOnly || m_checkReadOnly)
        return false;
    const QString ny = value.value<Qt::CheckState>() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
    if (OnCheck && !OnCheck(index.row(), m_felter[index.column()].navn, ny)) {
        // Repaints the refused cell so the view drops the tick it already drew.
        Q_EMIT dataChanged(index, index);
        return false;
    }
    m_rader[index.row()][index.column()] = ny;
    Q_EMIT dataChanged(index, index);
    return true;
}

Qt::ItemFlags TNaxMinneTabell::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    // Other cells keep the base flags and are never editable here.
    if (ErCheck(index.column()) && !m_readOnly && !m_checkReadOnly)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant TNaxMinneTabell::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_felter.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_captions.value(m_felter[section].navn.toLower(), m_felter[section].navn);
}
