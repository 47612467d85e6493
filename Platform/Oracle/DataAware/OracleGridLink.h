#pragma once

#include "OracleDataSetModel.h"

#include <QObject>
#include <QPointer>
#include <QStyledItemDelegate>
#include <optional>

class QAbstractItemView;

// The cells of a dataset's grid: a look-up button in the editor of a cell whose field has a
// button hook (pressing it drops what was typed and calls the hook), the default editors
// otherwise; the open editor writes its text when the dataset is about to post.
class TOracleGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TOracleGridDelegate(TOracleDataSetModel* model, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A date cell is edited as text, in the user's format, with a calendar. An open editor
    // is filled again only when its cell's value changed.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // Writes what was typed into the open cell editor, if any, which stays open; a refused
    // value raises, so that the post that asked stops.
    void CommitOpenEditor();
    // The open cell editor holds what the user typed: a text other than the cell's value it
    // was filled with (a text that is no date counts).
    bool OpenEditorTyped() const;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QWidget* CreateLookupEditor(QWidget* parent, const QModelIndex& index) const;
    // A date field's cell without a look-up button.
    bool IsDateCell(const QModelIndex& index) const;
    // Whether the text of a date cell's editor is a date (or empty); a text that is not is
    // told, the open editor's only once.
    bool IsDate(const QWidget* editor) const;
    // The value of a cell editor as it is written to the field; raises for a text that is
    // no date.
    QVariant EditedValue(const QWidget* editor, const QModelIndex& index) const;

    TOracleDataSetModel* m_model;
    // createEditor is const in Qt's interface; remembering the editor changes no state
    // that painting or editing reads.
    mutable QPointer<QWidget> m_openEditor;
    mutable QPersistentModelIndex m_openIndex;
    // The open editor was filled with this value of its cell.
    mutable bool m_openFilled = false;
    mutable QVariant m_openValue;
    // The text of the open date editor that was told to be no date.
    mutable std::optional<QString> m_refusedText;
};

// A cell whose value is a code of a list: shown as "code - name" and chosen from the list
// (an open dataset of codes and their names) in a combo box. A code that is only the list's
// own number means nothing to the user and is shown by its name alone.
class TOracleLookupDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class TShown { CodeAndName, Name };
    TOracleLookupDelegate(TOracleDataSet* list, const QString& codeField, const QString& nameField,
                          QObject* parent = nullptr, TShown shown = TShown::CodeAndName);

    QString displayText(const QVariant& value, const QLocale& locale) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    // The code's name in the list; empty when the list does not hold it.
    QString Name(const QString& code) const;
    QString Caption(const QString& code, const QString& name) const;

    QPointer<TOracleDataSet> m_list;
    QString m_codeField;
    QString m_nameField;
    TShown m_shown;
};

// Binds a view to a dataset's model: the view's current row is the dataset's current
// record both ways (moving in the view moves the dataset, which posts a pending edit;
// moving the dataset moves the view), leaving a cell calls its exit hook while its row is
// still current, and the cells get the grid delegate. A move that fails (a post refused)
// is shown and the view goes back to the dataset's record. The link belongs to the view.
class TOracleGridLink : public QObject {
    Q_OBJECT
public:
    TOracleGridLink(QAbstractItemView* view, TOracleDataSetModel* model);

private:
    void CurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    // Puts the view's current index on the dataset's current row.
    void ShowCurrent();
    void FocusChanged(QWidget* old, QWidget* now);

    QPointer<QAbstractItemView> m_view;
    QPointer<TOracleDataSetModel> m_model;
    bool m_following = false;
};
