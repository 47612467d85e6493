#pragma once

#include "OraclePackage.h"

// Package objects without routines: their holders (the merge operation, the storage
// handling, the storage-revision viewer) create them, give them a session and free them.
class TNaxMuseumPackage : public TOracleCustomPackage {
    Q_OBJECT
public:
    explicit TNaxMuseumPackage(QObject* parent = nullptr);
};

class TStrekkoder : public TOracleCustomPackage {
    Q_OBJECT
public:
    explicit TStrekkoder(QObject* parent = nullptr);
};

class TNaxMuseumBarcode : public TOracleCustomPackage {
    Q_OBJECT
public:
    explicit TNaxMuseumBarcode(QObject* parent = nullptr);
};
