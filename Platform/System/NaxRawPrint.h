#pragma once

#include <QByteArray>
#include <QString>

// Sends the bytes to the named CUPS queue as one raw job: the scheduler passes them to the
// device unchanged, so a label printer receives its own command language exactly as it was
// written. Throws an Exception with the scheduler's reason when the queue is unknown, it
// refuses the job, or the bytes do not all reach it; a job that was created is cancelled
// then, so that no partial label is printed.
void NaxPrintRaw(const QString& queue, const QString& jobTitle, const QByteArray& bytes);
