#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class TNaxResultGrid;
class TOracleDataSet;
class TOracleDataSetModel;
class TOracleSession;
class TNaxSearchDialog;

enum TNaxSearchDialogButtonPosition { bpRight, bpBottom };
enum TNaxSearchDialogPosition { dpScreenCenter, dpDesktopCenter, dpMainFormCenter, dpOwnerFormCenter, dpActiveFormCenter };
enum TNaxSearchDialogReopenPosition { roDefaultPosition, roLastPosition, roRelativeLastPosition };
enum TNaxSearchDialogFocusedField { ffDefault, ffSearchText, ffSearchResult };
// What a custom button does, as its click handler decides.
enum TNaxSearchDialogAction { sdaNothing, sdaSearchAgain, sdaCloseOK, sdaCloseCancel };

// A column caption by field name.
struct TNaxSearchDialogHeader {
    QString FieldName;
    QString Header;
    QString DisplayName() const { return Header + QStringLiteral(" [") + FieldName + QLatin1Char(']'); }
};

// An extra button of the dialog. Changing its caption, visibility or enabling lays the
// dialog out again.
class TNaxSearchDialogCustomButton {
public:
    TNaxSearchDialogCustomButton(TNaxSearchDialog& dialog, QPushButton* button, int index);

    QString Caption() const;
    void SetCaption(const QString& caption);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    QString ButtonName() const;
    void SetButtonName(const QString& name);
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int modalResult) { m_modalResult = modalResult; }
    int Tag = 0;
    QString Hint() const { return m_hint; }
    void SetHint(const QString& hint);
    QString DisplayName() const { return Caption(); }
    QPushButton* Button() const { return m_button; }

private:
    TNaxSearchDialog& m_dialog;
    QPushButton* m_button;
    bool m_visible = true;
    int m_modalResult = 0;
    QString m_hint;
};

// The small search-and-pick window of the domain screens: the user types a search text,
// the owner turns it into a select (OnQueryRequest, which may also bind values on
// DataSet() instead of putting typed text into the statement), the rows show in a result
// grid, and the user picks one or several, whose values the owner reads. Built in code;
// remembers where it was placed. GUI thread only.
class TNaxSearchDialog : public QObject {
public:
    using TQueryRequest = std::function<void(QString& searchString, QString& queryString)>;
    using TCustomButtonClick = std::function<void(TNaxSearchDialog* sender, TNaxSearchDialogCustomButton* button,
                                                  TNaxSearchDialogAction& action)>;

    // The owner's window is the reference window of dpOwnerFormCenter.
    explicit TNaxSearchDialog(QWidget* owner = nullptr);
    ~TNaxSearchDialog() override;

    TOracleSession* Session() const;
    void SetSession(TOracleSession* session);
    QString Caption() const;
    void SetCaption(const QString& caption);
    QString SearchText() const;
    // Marks the text changed, so that AutoSearch searches with it.
    void SetSearchText(const QString& text);
    bool SearchTextChanged() const { return m_searchTextChanged; }
    QString SearchTextLabel() const;
    void SetSearchTextLabel(const QString& caption);
    bool AutoSearch = false;
    bool AutoReturn() const;
    void SetAutoReturn(bool autoReturn);
    QString KeyField() const { return m_keyField; }
    // The grouping check box shows only while a key field is set.
    void SetKeyField(const QString& keyField);
    bool MultiSelect() const;
    void SetMultiSelect(bool multiSelect);
    bool FieldAutoWidth = false;
    QList<TNaxSearchDialogHeader> Headers;
    QStringList HiddenFields;
    TNaxSearchDialogCustomButton* AddCustomButton();
    const std::vector<std::unique_ptr<TNaxSearchDialogCustomButton>>& CustomButtons() const { return m_customButtons; }
    int ButtonWidth() const { return m_buttonWidth; }
    void SetButtonWidth(int width);
    TNaxSearchDialogButtonPosition ButtonPosition() const { return m_buttonPosition; }
    // Any value but the two raises "Ukjent knappeposisjon".
    void SetButtonPosition(TNaxSearchDialogButtonPosition position);
    TNaxSearchDialogPosition Position = dpOwnerFormCenter;
    TNaxSearchDialogReopenPosition ReopenPosition = roRelativeLastPosition;
    TNaxSearchDialogFocusedField FocusedField = ffDefault;
    int Width() const;
    void SetWidth(int width);
    int Heigth() const;
    void SetHeigth(int height);
    void SetConstraints(const QSize& minimum, const QSize& maximum);
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool showHint);
    // Traces each search's select.
    bool Debug = false;
    int ModalResult() const;

    TQueryRequest OnQueryRequest;
    std::function<void(TNaxSearchDialog* sender)> AfterQuery;
    TCustomButtonClick OnCustomButtonClick;

    // Searches first when AutoSearch is set and the text changed; one row with AutoReturn
    // ticked answers true without showing the window. Otherwise shows the window modally
    // and answers whether it closed with OK.
    bool Execute();
    // The field's value in the first selected row.
    QVariant GetValue(const QString& fieldName);
    int SelectedCount() const;
    // Raises "Ugyldig indeks" for an index out of range and "Ukjent nøkkelfelt, [name]" for
    // a field the result lacks.
    QVariant GetSelectedValue(int index, const QString& fieldName);

    TOracleDataSet* DataSet() const { return m_dataSet; }
    QDialog* Window() const { return m_window; }
    TNaxResultGrid* Grid() const { return m_grid; }
    QLineEdit* SearchEdit() const { return m_searchEdit; }
    QCheckBox* GroupCheck() const { return m_groupCheck; }
    QCheckBox* AutoReturnCheck() const { return m_autoReturnCheck; }
    QPushButton* CancelButton() const { return m_cancelButton; }
    QPushButton* PickButton() const { return m_pickButton; }
    QAction* Action() const { return m_action; }

    // Lays the controls out for the window's size; on creation, on a resize and when the
    // buttons change.
    void LayOut();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Search();
    bool ExactlyOneRow();
    void ShowResult();
    void UpdateAction();
    void ExecuteAction();
    void CustomButtonClicked(TNaxSearchDialogCustomButton* button);
    void ApplyHints();
    // The rows that count as selected: the selected ones, else the focused one.
    std::vector<int> SelectedRows() const;
    void SetDialogPosition();
    void SaveDialogPosition();
    QWidget* ReferenceForm() const;
    bool HasReferenceForm() const;
    void FocusOnOpening();

    QPointer<QWidget> m_owner;
    QDialog* m_window;
    TOracleDataSet* m_dataSet;
    TOracleDataSetModel* m_model;
    QLabel* m_label;
    QLineEdit* m_searchEdit;
    QCheckBox* m_groupCheck;
    QCheckBox* m_autoReturnCheck;
    QPushButton* m_cancelButton;
    QPushButton* m_pickButton;
    TNaxResultGrid* m_grid;
    QAction* m_action;
    std::vector<std::unique_ptr<TNaxSearchDialogCustomButton>> m_customButtons;
    QString m_keyField;
    int m_buttonWidth = 75;
    TNaxSearchDialogButtonPosition m_buttonPosition = bpBottom;
    bool m_showHint = true;
    bool m_searchTextChanged = true;
    bool m_shownBefore = false;
    QPointer<QWidget> m_reference;
    QPoint m_offset;
};
