#pragma once

#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

class TNaxInspector;
class TNaxInspectorRow;

// Paints the inspector's cells and makes its in-place editors: a line edit for text rows, an
// editable combo box for pick rows, a drop-down list for list rows. It keeps the one open
// editor so that the inspector can post what is being typed.
class TNaxInspectorDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // May change the option (its background, font or colours) before the cell is painted,
    // or paint the cell itself and return true.
    using ValuePainter = std::function<bool(QPainter&, QStyleOptionViewItem&, const TNaxInspectorRow&)>;

    explicit TNaxInspectorDelegate(TNaxInspector* inspector);

    void setValuePainter(ValuePainter painter) { m_valuePainter = std::move(painter); }

    // The editor being used, or nullptr.
    QWidget* openEditor() const { return m_openEditor; }
    // Writes what the open editor holds into its row and closes it.
    void postEditor();

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    // Enter was pressed in an editor, after its value was posted.
    void enterPressed();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QWidget* createEditorFor(TNaxInspectorRow& row, const QModelIndex& index, QWidget* parent) const;
    void paintGridLines(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    TNaxInspector* m_inspector;
    ValuePainter m_valuePainter;
    mutable QPointer<QWidget> m_openEditor;
};
