#pragma once

#include <QString>
#include <memory>

class INaxPostArgs;
class TNaxSearchDialog;
class TNaxSearchDialogCustomButton;
class TOracleDataSet;

// The look-up box of a save handler: the pick dialog set up for one field of the edited
// dataset, and what a pick writes back into its current record.
class ISearchboxHandler {
public:
    virtual ~ISearchboxHandler() = default;
    // Runs the box and writes the pick into the args' dataset; true once it is written. A
    // cancel is the silent abort, with the record as it was.
    virtual bool execute(INaxPostArgs& args) = 0;
    virtual void addHeaderFields(const QString& header, const QString& fieldName) = 0;
    virtual TNaxSearchDialog* getsearchbox() = 0;
    // The "legg til ny" button.
    virtual void addButton() = 0;
};

class TsearchboxHandler : public ISearchboxHandler {
public:
    // The box searches on the dataset's own session, so that what the user has just
    // registered in its open transaction is found.
    TsearchboxHandler(TOracleDataSet* dataset, const QString& header, const QString& headerFieldName,
                      const QString& hiddenFieldName, const QString& keyFieldName, const QString& caption,
                      bool allowNew);
    ~TsearchboxHandler() override;

    // Writes only the picked row: the key as an integer and the header as text, in insert
    // or edit state; in any other state nothing is written.
    bool execute(INaxPostArgs& args) override;
    void addHeaderFields(const QString& header, const QString& fieldName) override;
    TNaxSearchDialog* getsearchbox() override { return m_dialog.get(); }
    void addButton() override;
    TNaxSearchDialogCustomButton* Button() const { return m_button; }

private:
    TOracleDataSet* m_dataset;
    std::unique_ptr<TNaxSearchDialog> m_dialog;
    TNaxSearchDialogCustomButton* m_button = nullptr;
};
