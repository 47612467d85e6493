#pragma once

#include <QString>
#include <QtGlobal>

class TNAXPostOffice;

// What happened to the object a change notice is about.
enum class TNAXDatabaseOperation : quint8 { Insert = 0, Update = 1, Delete = 2 };

// A subscriber of the post office. The post office holds mailboxes without owning them: a
// mailbox unsubscribes before it goes.
class INAXMailbox {
public:
    virtual ~INAXMailbox() = default;

    // A change posted in this program; mailbox is the receiving mailbox itself.
    virtual void Deliver(INAXMailbox* mailbox, qint64 objectId, int tableId, const QString& fieldName,
                         TNAXDatabaseOperation operation) = 0;
    // A change announced by the database.
    virtual void DeliverDatabaseChange(INAXMailbox* mailbox, qint64 objectId, int tableId, const QString& fieldName,
                                       TNAXDatabaseOperation operation) = 0;
};

// In-process publish and subscribe of change notices by metadata table id, optionally
// filtered by field name (without regard to case). GUI thread only: it takes no lock.
class INAXPostOffice {
public:
    virtual ~INAXPostOffice() = default;

    // With the table already subscribed to: the mailbox's position among that table's
    // mailboxes, or -1 when it was there already. Otherwise: the position of the table's new
    // entry among the tables.
    virtual int Subscribe(INAXMailbox* mailbox, int tableId) = 0;
    // Subscribes, then lets the mailbox receive that field's notices of the table; a mailbox
    // without fields receives all of them.
    virtual void SubscribeField(INAXMailbox* mailbox, int tableId, const QString& fieldName) = 0;
    // From every table, with its fields; a table left without mailboxes is forgotten.
    virtual void Unsubscribe(INAXMailbox* mailbox) = 0;
    virtual TNAXPostOffice* GetPostOfficeObject() = 0;
    // Delivers to every mailbox of the table whose fields let the notice through, once each,
    // in the order they subscribed.
    virtual void Post(qint64 objectId, int tableId, const QString& fieldName, TNAXDatabaseOperation operation) = 0;
};
