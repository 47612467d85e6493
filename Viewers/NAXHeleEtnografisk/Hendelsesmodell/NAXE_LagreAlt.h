#pragma once

#include "NAX_SearchDialog.h"

#include <QString>
#include <memory>

class IHendInfo;
class INaxApplyRecordsArgs;
class INaxDBServices;
class INaxPostArgs;
class ISearchboxHandler;
class TLaghendelser;
enum class TNaxOppslag;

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
// session and shares the viewer's IHendInfo with the viewer's other handlers.
class TLagreAlt : public IDatasethandling {
public:
    TLagreAlt(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo);
    ~TLagreAlt() override;
    TLagreAlt(const TLagreAlt&) = delete;
    TLagreAlt& operator=(const TLagreAlt&) = delete;

    // Posts the dataset. Any failure, the silent abort included, cancels the edit and reads
    // the dataset again before the error goes on, so that the user sees what is stored.
    void Post(INaxPostArgs& args) override;
    // Kinds whose event the layer creates override it; here it is an internal error.
    void CreateEvent(const QString& hid, const QString& eventTypeName) override;
    // Opens the look-up box for the field (its lower-case form is the dataset's field and
    // the result's column), preset with the field's text, and posts once a pick is written.
    virtual void ShowSearchBox(INaxPostArgs& args, const QString& fieldName, const QString& keyField,
                               const QString& caption, bool allowNew);
    // Turns the typed text into the search select; the look-up kinds build it.
    virtual void QueryRequest(QString& searchText, QString& sql);
    // "legg til ny" of the box; the actor and place kinds register a new entry.
    virtual void CustomButtonClick(TNaxSearchDialog* sender, TNaxSearchDialogCustomButton* button,
                                   TNaxSearchDialogAction& action);

    // The box of the last look-up, until the next one replaces it.
    ISearchboxHandler* Searchbox() const { return m_searchbox.get(); }

protected:
    INaxDBServices& DBServices() const { return *m_services; }
    TLaghendelser& Laghendelser() const { return *m_laghendelser; }
    IHendInfo& HendInfo() const { return *m_hendInfo; }

    // The look-up of one of the save layer's kinds, with its field, key, caption and
    // "legg til ny" (TNaxOppslag).
    void ShowSearchBox(INaxPostArgs& args, TNaxOppslag kind);
    // Registers an actor of the type, or finds or registers a place of the type, through
    // the small dialogs, and has the box search again for its name.
    void AddNewActor(const QString& actorType, TNaxSearchDialog& dialog, TNaxSearchDialogAction& action);
    void AddNewPlace(const QString& placeType, TNaxSearchDialog& dialog, TNaxSearchDialogAction& action);

private:
    std::shared_ptr<INaxDBServices> m_services;
    std::unique_ptr<TLaghendelser> m_laghendelser;
    std::shared_ptr<IHendInfo> m_hendInfo;
    std::shared_ptr<ISearchboxHandler> m_searchbox;
};
