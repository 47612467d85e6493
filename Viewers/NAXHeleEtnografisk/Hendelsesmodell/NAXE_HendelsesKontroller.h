#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class TOracleDataSet;
class TLaghendelser;
class TGjenstandPackage;
class TGjenstand_Package_Auto;
class TNaxEtnoHendelsesKontrollere;

// The package clients that a viewer's event controllers call, all on the viewer's session.
// The viewer keeps the bundle (and the clients) for as long as its controllers live.
class TNaxEtnoHendelser_DBKobling {
public:
    TNaxEtnoHendelser_DBKobling(TLaghendelser* laghendelser, TGjenstandPackage* gjenstandPackage,
                                TGjenstand_Package_Auto* gjenstandPackageAuto);

    TLaghendelser* const Laghendelser;
    TGjenstandPackage* const GjenstandPackage;
    TGjenstand_Package_Auto* const GjenstandPackageAuto;
};

// Ties one versioned property group of a viewer page to its events. An object row points
// at the group's current event (HID, 0 for none); the controller shows whether that event
// is closed in the page's "Avslutt" box, closes it when the user ticks the box, makes a new
// version with the page's "Ny" action, and keeps the group's datasets read-only whenever
// the group may not be edited:
//
//   state (when editable)   box                   "Ny"      datasets
//   no event (HID 0)        unchecked, disabled   enabled   read-only
//   open event              unchecked, enabled    disabled  writable
//   closed event            checked, disabled     enabled   read-only
//   not editable            disabled              disabled  read-only
//
// The first dataset is the main one: the group's rows, a detail of the object dataset.
// Nothing here commits: the server calls stay in the window's transaction until "Lagre".
class TNaxEtnoHendelsesKontroller : public QObject {
    Q_OBJECT
public:
    // The box's click closes the event and the action's trigger makes a new version; a box
    // checked by the program closes nothing. groupName is the group's name in messages.
    TNaxEtnoHendelsesKontroller(TNaxEtnoHendelser_DBKobling* kobling, const QList<TOracleDataSet*>& datasets,
                                QAction* nyAction, QCheckBox* avsluttBox, const QString& groupName = {});

    virtual double GetCurrentHID();
    // The group's current event for an object.
    virtual double InternalFindHID(int gjenstandID);
    virtual void AvsluttGjeldendeHendelse();
    // Makes a new version from the old event (null when the group has none) and points the
    // object at it; returns the new HID.
    virtual double NyHendelseKopierGammel(const QVariant& oldHID) = 0;
    // The column of the object row that points at the group's current event.
    virtual QString PointerColumn() const = 0;
    virtual void AvsluttHendelse(double hid);
    virtual bool ErAvsluttet(double hid);
    // Shows the state of the event; every HID but 0 counts as an event.
    virtual void UpdateFromHID(bool callSetCurrentHID, double hid);
    // For a load that asks every group of a viewer at once (TNaxEtnoHendelsesKontrollere):
    // a select of one row whose column HID is the group's current event for the object bound
    // as :gjenstandid; empty when InternalFindHID finds it without asking the server.
    virtual QString CurrentHIDSelect() const { return {}; }
    virtual void SetGjenstandID(int gjenstandID);
    virtual void SetCurrentHID(double hid);

    TLaghendelser* GetLaghendelser() const;
    TGjenstandPackage* GetGjenstandPackage() const;
    TGjenstand_Package_Auto* GetGjenstandPackageAuto() const;
    TOracleDataSet* GetMainDataset() const;
    // The containing event of the viewer (an accession, a storage revision); null for none.
    QVariant GetOverordnetHID() const;
    bool Editable() const { return m_editable; }
    void SetEditable(bool value);
    // A dataset whose rows are shown already (just read) need not be read again.
    void SetDatasetsReadOnly(bool value, bool readAgain = true);
    // An event above 0 that is not closed.
    bool HarAapenHendelse();
    const QString& GroupName() const { return m_groupName; }
    int GjenstandID() const { return m_gjenstandID; }

    // What the user's click on "Avslutt" and "Ny" run. "Ny" is refused when another user
    // holds the object or has made a version of the group since it was read (see
    // NaxKrevUendretObjekt).
    void AvsluttClick();
    void NyExecute();

    // A group's copy routine (old HID, add actor and time) and link routine (object,
    // previous HID, new HID, containing event).
    using TCopy = std::function<QVariant(const QVariant& oldHID, const QVariant& addActorAndTime)>;
    using TLink = std::function<void(const QVariant& objectID, const QVariant& previousHID, const QVariant& newHID,
                                     const QVariant& containingHID)>;

protected:
    // The class name in internal errors.
    virtual QString ClassName() const;
    // A new version made by a group's copy routine and linked by its link routine; the
    // object dataset is read again.
    double CopyAndLink(const QVariant& oldHID, const TCopy& copy, const TLink& link);

private:
    // The box, "Ny" and the datasets as the event's state has them.
    void ShowEvent(double hid, bool closed, bool readAgain);
    void RequireUnchanged(double hid);
    // The object of the main dataset's master row.
    double ObjectID() const;

    friend class TNaxEtnoHendelsesKontrollere;

    bool m_editable = false;
    QString m_groupName;
    TNaxEtnoHendelser_DBKobling* m_kobling;
    QList<TOracleDataSet*> m_datasets;
    QPointer<QAction> m_nyAction;
    QPointer<QCheckBox> m_avsluttBox;
    TNaxEtnoHendelsesKontrollere* m_kontrollere = nullptr;
    int m_gjenstandID = 0;
    double m_currentHID = 0;
};

// A group whose current event is the field "hid" of its main dataset's current row (the
// dataset selects the group's row through the object row's pointer; no row reads as 0).
class TNaxEtnoHendelsesKontroller_DataAwareHID : public TNaxEtnoHendelsesKontroller {
    Q_OBJECT
public:
    using TNaxEtnoHendelsesKontroller::TNaxEtnoHendelsesKontroller;

    double GetCurrentHID() override;
    // Reads the main dataset, whatever the object id.
    double InternalFindHID(int gjenstandID) override;
    // Reads the object's row again.
    void SetCurrentHID(double hid) override;
    virtual QString GetHIDFieldName() const;
};

// A group whose current event the controller keeps, as the server found it for the object.
class TNaxEtnoHendelsesKontroller_Egenskap : public TNaxEtnoHendelsesKontroller {
    Q_OBJECT
public:
    using TNaxEtnoHendelsesKontroller::TNaxEtnoHendelsesKontroller;
};

// The description, condition and treatment groups of the storage-revision and accession
// viewers.
class TNaxEtnoHendelsesKontroller_gjenstandBeskrivelse : public TNaxEtnoHendelsesKontroller_DataAwareHID {
    Q_OBJECT
public:
    using TNaxEtnoHendelsesKontroller_DataAwareHID::TNaxEtnoHendelsesKontroller_DataAwareHID;
    double NyHendelseKopierGammel(const QVariant& oldHID) override;
    QString PointerColumn() const override;
};

class TNaxEtnoHendelsesKontroller_Tilstand : public TNaxEtnoHendelsesKontroller_DataAwareHID {
    Q_OBJECT
public:
    using TNaxEtnoHendelsesKontroller_DataAwareHID::TNaxEtnoHendelsesKontroller_DataAwareHID;
    double NyHendelseKopierGammel(const QVariant& oldHID) override;
    QString PointerColumn() const override;
};

class TNaxEtnoHendelsesKontroller_konservering : public TNaxEtnoHendelsesKontroller_DataAwareHID {
    Q_OBJECT
public:
    using TNaxEtnoHendelsesKontroller_DataAwareHID::TNaxEtnoHendelsesKontroller_DataAwareHID;
    double NyHendelseKopierGammel(const QVariant& oldHID) override;
    QString PointerColumn() const override;
};

// The controllers of one viewer, in the order they were added, and the containing event
// that every new version is made part of.
class TNaxEtnoHendelsesKontrollere {
public:
    explicit TNaxEtnoHendelsesKontrollere(bool ownsControllers = true);
    ~TNaxEtnoHendelsesKontrollere();
    TNaxEtnoHendelsesKontrollere(const TNaxEtnoHendelsesKontrollere&) = delete;
    TNaxEtnoHendelsesKontrollere& operator=(const TNaxEtnoHendelsesKontrollere&) = delete;

    void Add(TNaxEtnoHendelsesKontroller* kontroller);
    int Count() const { return int(m_kontrollere.size()); }
    TNaxEtnoHendelsesKontroller* Items(int index) const { return m_kontrollere.at(size_t(index)); }

    void SetEditable(bool value);
    void UpdateAll();
    // Every group's current event for the object and whether it is closed, asked together in
    // one round trip; the groups' datasets were read with the object and are not read again.
    void SetGjenstandID(int gjenstandID);
    // The same for a new object shown, with whether it may be edited set first.
    void SetGjenstandID(int gjenstandID, bool editable);

    QVariant OverordnetHID;
    // Called when "Ny" is refused because of another user: the viewer reads the object again.
    std::function<void()> ChangedByAnother;

private:
    bool m_owns;
    std::vector<TNaxEtnoHendelsesKontroller*> m_kontrollere;
};
