#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <functional>

class TOracleDataSet;

// A small table held in memory, with typed columns, shown in a grid as a dataset's model
// is: one column per field, captions by field name. Rows are copied from a dataset by
// field name. Check columns hold "1" or "0" and are ticked in the grid while the table and
// the column are writable; a tick is offered to OnCheck first, which may refuse it.
class TNaxMinneTabell : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TFeltType { ftTekst, ftTall };
    struct TFelt {
        QString navn;
        TFeltType type;
    };

    TNaxMinneTabell(const QList<TFelt>& felter, QObject* parent = nullptr);

    // Empties the table and copies every row of the open dataset into it; fields the
    // dataset lacks stay null.
    void KopierFra(TOracleDataSet& dataSet);
    void Tom();

    int Felt(const QString& navn) const;
    QVariant Verdi(int row, const QString& felt) const;
    QString Tekst(int row, const QString& felt) const { return Verdi(row, felt).toString(); }
    void SettVerdi(int row, const QString& felt, const QVariant& verdi);

    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    void SetCheckFelt(const QStringList& felter) { m_checkFelter = felter; }
    // The check columns that may not be ticked, whatever the table's own switch.
    void SetCheckReadOnly(bool readOnly);
    bool CheckReadOnly() const { return m_checkReadOnly; }
    void SetCaption(const QString& felt, const QString& caption);

    // Asked before a tick of a check column is kept: row, field, the new value ("1" or "0").
    // False keeps the old value.
    std::function<bool(int row, const QString& felt, const QString& verdi)> OnCheck;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    bool ErCheck(int column) const;

    QList<TFelt> m_felter;
    QList<QList<QVariant>> m_rader;
    QStringList m_checkFelter;
    QHash<QString, QString> m_captions;
    bool m_readOnly = false;
    bool m_checkReadOnly = false;
};
