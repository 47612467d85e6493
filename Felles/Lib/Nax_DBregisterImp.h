#pragma once

#include "Nax_DBregister.h"
#include "ZyDBMisc.h"

#include <memory>

class TOraclePackage;

// The register over the pack's package object "Pk_register", named without a schema so that
// the server finds the package for the session. It has no session until SetSession.
class TNax_DBregister : public INax_DBregister {
public:
    TNax_DBregister();
    ~TNax_DBregister() override;
    TNax_DBregister(const TNax_DBregister&) = delete;
    TNax_DBregister& operator=(const TNax_DBregister&) = delete;

    TOracleSession* GetSession() override;
    void SetSession(TOracleSession* session) override;
    bool egenskapExist(const QString& key) override;
    QString ReadAsString(const QString& key) override;
    int ReadAsInteger(const QString& key) override;
    bool ReadAsBoolean(const QString& key) override;
    QHash<QString, QString> ReadValues(const QStringList& keys) override;
    void writeAsString(const QString& key, const QString& value) override;
    void writeAsInteger(const QString& key, int value) override;
    void writeAsBoolean(const QString& key, bool value) override;
    void deleteFromRegister(const QString& key) override;

private:
    std::unique_ptr<TOraclePackage> m_package;
};

// The select of ReadValues: each key the register holds with its value as text (columns
// NOKKEL and VERDI), a bind per key, for a caller that reads them with other selects.
TZySelect NaxRegisterValuesSelect(const QStringList& keys);
