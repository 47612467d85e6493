#pragma once

#include "NAXE_Laghendelser.h"
#include "NAX_SearchDialog.h"
#include "ZyBindValues.h"

#include <QString>
#include <memory>

class IHendInfo;
class INaxApplyRecordsArgs;
class INaxDBServices;
class INaxPostArgs;
class ISearchboxHandler;
class TOracleDataSet;
enum class TNaxOppslag;
struct TNaxOppslagsboks;

// A save handler: what a viewer's dataset of one kind of data does when the user edits it,
// as calls of the event package in the viewer's open transaction. Nothing here commits or
// rolls back.
class IDatasethandling {
public:
    virtual ~IDatasethandling() = default;
    // Posts the dataset, with what the kind adds before and after.
    virtual void Post(INaxPostArgs& args) = 0;
    // The look-up button of the kind's field was pressed.
    virtual void ButtonClick(INaxPostArgs& args) = 0;
    // Creates the kind's owning event and stores its HID in the viewer's IHendInfo.
    virtual void CreateEvent(const QString& hid, const QString& eventTypeName) = 0;
    // Applies one inserted, updated or deleted record as server calls.
    virtual void ApplyRecord(INaxApplyRecordsArgs& args) = 0;
    // A value edited outside the dataset (the end date of a time).
    virtual void SetValue(const QString& value) = 0;
};

// The base of the save handlers. Each has its own event-package client on the viewer's
// session and shares the viewer's IHendInfo with the viewer's other handlers. A client
// given to the constructor (a test's recorder) is used in place of a new one.
class TLagreAlt : public IDatasethandling {
public:
    TLagreAlt(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
              std::unique_ptr<TLaghendelser> laghendelser = {});
    ~TLagreAlt() override;
    TLagreAlt(const TLagreAlt&) = delete;
    TLagreAlt& operator=(const TLagreAlt&) = delete;

    // Posts the dataset. Any failure, the silent abort included, cancels the edit and reads
    // the dataset again before the error goes on, so that the user sees what is stored.
    void Post(INaxPostArgs& args) override;
    // Kinds whose event the layer creates override it; here it is an internal error, as are
    // the other operations that a kind lacks.
    void CreateEvent(const QString& hid, const QString& eventTypeName) override;
    void ButtonClick(INaxPostArgs& args) override;
    void ApplyRecord(INaxApplyRecordsArgs& args) override;
    void SetValue(const QString& value) override;
    // Opens the look-up box for the box's field (its lower-case form is the dataset's field
    // and the result's column), preset with the field's text, and posts once a pick is written.
    virtual void ShowSearchBox(INaxPostArgs& args, const TNaxOppslagsboks& box);
    // Turns the typed text into the search select; the look-up kinds build it.
    virtual void QueryRequest(QString& searchText, QString& sql);
    // "legg til ny" of the box; the actor and place kinds register a new entry.
    virtual void CustomButtonClick(TNaxSearchDialog* sender, TNaxSearchDialogCustomButton* button,
                                   TNaxSearchDialogAction& action);

    // An event id or another id that the handlers pass on as a whole number. A text that is
    // none (an empty one among them) is refused with a message naming what it should be,
    // before anything is sent.
    static qint64 WholeNumber(const QString& text, const QString& what);

    // The box of the last look-up, until the next one replaces it.
    ISearchboxHandler* Searchbox() const { return m_searchbox.get(); }

protected:
    INaxDBServices& DBServices() const { return *m_services; }
    TLaghendelser& Laghendelser() const { return *m_laghendelser; }
    IHendInfo& HendInfo() const { return *m_hendInfo; }

    // The look-up of one of the save layer's kinds, with its field, key, captions and
    // "legg til ny" (TNaxOppslag).
    void ShowSearchBox(INaxPostArgs& args, TNaxOppslag kind);
    // Registers an actor of the type, or finds or registers a place of the type, through
    // the small dialogs, and has the box search again for its name.
    void AddNewActor(const QString& actorType, TNaxSearchDialog& dialog, TNaxSearchDialogAction& action);
    void AddNewPlace(const QString& placeType, TNaxSearchDialog& dialog, TNaxSearchDialogAction& action);

    // The one value of a select with its binds (the row id of the link row that an insert
    // has just written), empty when it finds none.
    QString SelectText(const QString& sql, const TZyBindValues& binds) const;
    // A field of the record being applied, or when it is empty (a row the layer inserted
    // holds no ids but its row id) the value that the select gives for the record's row id
    // as :r.
    QString FieldOrOfRow(INaxApplyRecordsArgs& args, const QString& field, const QString& ofRow) const;

    // The value of a field of the record being applied or posted, as text, and as it was
    // read from the database.
    static QString FieldText(TOracleDataSet& dataset, const QString& field);
    static QString OldFieldText(TOracleDataSet& dataset, const QString& field);

private:
    [[noreturn]] void RaiseNotImplemented(const QString& operation) const;

    std::shared_ptr<INaxDBServices> m_services;
    std::unique_ptr<TLaghendelser> m_laghendelser;
    std::shared_ptr<IHendInfo> m_hendInfo;
    std::shared_ptr<ISearchboxHandler> m_searchbox;
};
