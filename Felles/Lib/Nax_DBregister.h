#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class TOracleSession;

// The per-user register: settings that follow the logged-on database user from workstation
// to workstation (window state, the navigator's directories), kept by the server package
// Pk_register, one value per key for the session's user. Each read or write is one call on
// the register's session; nothing is caught, and nothing commits: the session's owner
// does. A reader asks egenskapExist first and takes its own default when the key is absent.
class INax_DBregister {
public:
    virtual ~INax_DBregister() = default;

    virtual TOracleSession* GetSession() = 0;
    virtual void SetSession(TOracleSession* session) = 0;
    virtual bool egenskapExist(const QString& key) = 0;
    virtual QString ReadAsString(const QString& key) = 0;
    virtual int ReadAsInteger(const QString& key) = 0;
    virtual bool ReadAsBoolean(const QString& key) = 0;
    // The keys that exist among these, with their texts, read in one round trip; a key that
    // was written with the empty text is there with the empty text.
    virtual QHash<QString, QString> ReadValues(const QStringList& keys) = 0;
    // The empty text is stored as such: the key exists afterwards and reads as empty.
    virtual void writeAsString(const QString& key, const QString& value) = 0;
    virtual void writeAsInteger(const QString& key, int value) = 0;
    virtual void writeAsBoolean(const QString& key, bool value) = 0;
    virtual void deleteFromRegister(const QString& key) = 0;
};
