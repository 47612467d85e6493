#pragma once

#include <QByteArray>
#include <QString>

// A statement text or a text value as the server reads it: UTF-8. A lone surrogate, which
// UTF-8 cannot hold (Qt would write '?' for it), becomes a NUL character, so that Exchange
// refuses it with the NULs.
QByteArray PgText(const QString& text);
