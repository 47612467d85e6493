/*
 * Fixtures and helpers for the dataset view tests. SetUp creates the schema and table if they are
 * missing, refills the table with five fixed rows, logs on a session and binds the dataset to it.
 * SignalThreads counts the signals an object emits and how many of them came off the main thread.
 * TesterWarnings sends Qt warnings into a list for as long as it exists.
 */
#include "DataSetViewTestSupport.h"

#include <QCoreApplication>
#include <QMetaMethod>

namespace OracleTest {

namespace {

// Every statement can be run again: the rowid column is added only when the table lacks it, so
// SetUp works on a database left over from earlier runs.
const char* const kSchema = R"SQL(
CREATE SCHEMA IF NOT EXISTS dvtest;
GRANT USAGE ON SCHEMA dvtest TO PUBLIC;
CREATE TABLE IF NOT EXISTS dvtest.gjenstand (id integer PRIMARY KEY, navn varchar(40), antall integer, levert date,
                                             tilstede varchar(1), kode varchar(1), merknad text,
                                             vekt numeric(8,2));
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = 'dvtest.gjenstand'::regclass AND attname = 'rowid') THEN
    CALL nax_compat.add_rowid('dvtest.gjenstand');
  END IF;
END $$;
GRANT ALL ON ALL TABLES IN SCHEMA dvtest TO PUBLIC;
GRANT USAGE ON SEQUENCE nax_compat.rowid_seq TO PUBLIC;
)SQL";

// Set by TesterWarnings for its lifetime and read by CollectWarning.
QStringList* g_warnings = nullptr;
QtMessageHandler g_previous = nullptr;

// Only warnings are collected; other messages, and warnings while no list is set, go to the
// handler that was installed before.
void CollectWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && g_warnings)
        g_warnings->append(message);
    else if (g_previous)
        g_previous(type, context, message);
}

} // namespace

void DataSetViewTest::SetUp()
{
    OracleDatabaseTest::SetUp();
    Superuser().Query(QString::fromUtf8(kSchema));
    // Emptied first so that every test starts from the same five rows; vekt is left NULL in all of
    // them.
    Superuser().Query("TRUNCATE dvtest.gjenstand");
    Superuser().Query("INSERT INTO dvtest.gjenstand (id, navn, antall, levert, tilstede, kode, merknad) VALUES "
                      "(1, 'Øks', 2, '2026-01-02', 'J', '1', 'skaft av ask'), (2, 'Ause', NULL, NULL, 'N', '0', NULL), "
                      "(3, 'Bolle', 10, '2025-05-06', NULL, '3', 'to linjer\nhar den'), "
                      "(4, 'ause', 1, '2024-12-24', 'J', '2', NULL), (5, 'Spann', 7, NULL, 'N', NULL, 'tre')");
    session = LogOn();
    dataSet.setObjectName("dataSet");
    dataSet.SetSession(session.get());
}

void DataSetViewTest::OpenObjects()
{
    dataSet.SetSQL("select rowid, id, navn, antall, levert, tilstede, kode, merknad from dvtest.gjenstand order by id");
    dataSet.Open();
}

SignalThreads::SignalThreads(QObject* watched)
{
    // The slot is looked up by signature because the QMetaMethod overload of connect needs a
    // QMetaMethod on both sides.
    const QMetaMethod hit = metaObject()->method(metaObject()->indexOfSlot("Hit()"));
    const QMetaObject* meta = watched->metaObject();
    for (int index = 0; index < meta->methodCount(); ++index) {
        const QMetaMethod method = meta->method(index);
        // A direct connection runs Hit in the emitting thread, which is what Hit measures;
        // destroyed is left out.
        if (method.methodType() == QMetaMethod::Signal && method.name() != "destroyed")
            connect(watched, method, this, hit, Qt::DirectConnection);
    }
}

void SignalThreads::Hit()
{
    ++count;
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        ++offThread;
}

TesterWarnings::TesterWarnings()
{
    g_warnings = &warnings;
    // qInstallMessageHandler returns the handler it replaces, which the destructor puts back.
    g_previous = qInstallMessageHandler(CollectWarning);
}

TesterWarnings::~TesterWarnings()
{
    qInstallMessageHandler(g_previous);
    g_warnings = nullptr;
}

} // namespace OracleTest
