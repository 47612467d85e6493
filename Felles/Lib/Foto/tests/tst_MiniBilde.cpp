/*
 * These tests drive the thumbnail frame against a test database. Suite setup makes three media
 * groups: one with a 24x18 stamp and a 64x48 display copy, one with neither, and one whose stamp
 * bytes are no picture. It also picks one object to link them to. Each test builds a frame with
 * `Init` on a curator connection and the GJENSTAND table, with `THostViewer` as the host, before
 * any show, drag or link. Links are checked through `CommittedLinks`, which runs on a separate
 * superuser connection, so only what the frame's work committed is seen.
 */
#include "F_MediumBildeViser.h"
#include "Fra_MiniBilde.h"
#include "NAX_DatabaseConnection.h"
#include "NAX_ImageLoader.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_PhotoUploader.h"
#include "NAX_TableObjectsDrag.h"
#include "NaxCuratorConnection.h"
#include "NaxMessageRecorder.h"
#include "NaxRaises.h"
#include "NaxTestConnection.h"
#include "NaxTestDatabase.h"
#include "OracleDataSet.h"
#include "OracleSession.h"

#include <QApplication>
#include <QBuffer>
#include <QDragEnterEvent>
#include <QImageWriter>
#include <QLabel>
#include <QMimeData>
#include <QScopeGuard>
#include <gmock/gmock.h>

using NaxTest::Raises;
using NaxTest::RaisesWith;

namespace {

const QString kService = QStringLiteral("nax_minibilde_test");

// The viewer that hosts the frame: it shows one object and counts its refreshes, in which a
// viewer offers to save its unsaved changes (settle).
class THostViewer final : public INaxPhotoUploading_ExternalObjectViewer {
public:
    // Counts each refresh, then runs `settle`. A test can make the host commit, or keep open, its
    // pending edit at the point where the frame refreshes the host before linking.
    void RefreshObject() override
    {
        ++refreshes;
        if (settle)
            settle();
    }
    // Clearing `objectId` makes the frame see no record shown, which the drag test uses to expect
    // a refusal.
    bool HasObject() override { return !objectId.isEmpty(); }
    QString GetObjectID() override { return objectId; }
    void SaveObject() override {}

    QString objectId;
    int refreshes = 0;
    std::function<void()> settle;
};

// Returns a solid-colour PNG as hex text, to be spliced into SQL after '\x' as a bytea literal.
// The size identifies which picture a frame shows: 24x18 is the stamp and 64x48 is the display
// copy.
QString Hex(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return QString::fromLatin1(bytes.toHex());
}

class MiniBildeTest : public NaxTest::DatabaseTest {
public:
    // The base suite setup runs first because `database()` is needed. The service file registers
    // `kService` so that curator and guest sessions can log on by that name.
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        serviceFile = std::make_unique<NaxTest::ServiceFile>(kService, database().as(NaxTest::kCurator));
        // Groups: with a stamp and a display copy, without either, with a stamp that is no picture.
        const auto group = [](const QString& stamp) {
            // Inserts a group with the given stamp expression (an ordimage row or NULL), then one
            // statement adds a recording and a media object under it. The group id is returned as
            // a number, and the media object is what a display copy attaches to.
            const QString id = Superuser("INSERT INTO nax_felles.felles__mediagruppe_enhet (tittel, frimerkebilde) "
                                         "VALUES ('Prøve', " + stamp + ") RETURNING mediagruppe_enhets_id");
            Superuser("WITH o AS (INSERT INTO nax_felles.felles__opptak (mediagruppe_enhets_id) VALUES (" + id
                      + ") RETURNING opptaks_id) "
                        "INSERT INTO nax_felles.felles__media_objekt (opptaks_id) SELECT opptaks_id FROM o");
            return id.toLongLong();
        };
        const auto image = [](const QString& hex) {
            // Wraps the hex bytes in a large object made by `lo_from_bytea(0, ...)` inside an
            // `ordsys.ordimage` row literal; every other attribute is NULL.
            return QStringLiteral("ROW(ROW(lo_from_bytea(0, '\\x%1'), NULL, NULL, NULL, NULL, 1), "
                                  "NULL, NULL, NULL, NULL, NULL, NULL, NULL)::ordsys.ordimage")
                .arg(hex);
        };
        stamped = group(image(Hex({24, 18}, Qt::darkGreen)));
        bare = group("NULL");
        // The hex of plain text, so the stamp column holds content that no image reader decodes.
        broken = group(image(QString::fromLatin1(QByteArray("ikke et bilde").toHex())));
        // Only the stamped group gets a media file. Its id becomes the group's display file id,
        // which double-click follows; `bare` has none, so asking for its display copy raises.
        const QString displayCopy = Superuser(
            QStringLiteral("INSERT INTO nax_felles.felles__media_fil (media_objekt_id, bilde) SELECT m.media_objekt_id, %1 "
                           "FROM nax_felles.felles__media_objekt m JOIN nax_felles.felles__opptak o USING (opptaks_id) "
                           "WHERE o.mediagruppe_enhets_id = %2 RETURNING mediafil_id")
                .arg(image(Hex({64, 48}, Qt::yellow)))
                .arg(stamped));
        Superuser(QStringLiteral("UPDATE nax_felles.felles__mediagruppe_enhet SET fremvisnings_mediafil_id = %1 "
                                 "WHERE mediagruppe_enhets_id = %2")
                      .arg(displayCopy)
                      .arg(stamped));
        // The lowest existing object id; every test links groups to this one record.
        objectId = Superuser("SELECT min(gjenstandid) FROM nax_etno_gjenstand_o.gjenstand");
    }
    static void TearDownTestSuite()
    {
        // Torn down in the reverse order of setup: the service file goes before the base suite's
        // database.
        serviceFile.reset();
        DatabaseTest::TearDownTestSuite();
    }

protected:
    void SetUp() override
    {
        // Links committed by one test would otherwise appear in the next test's `CommittedLinks`.
        Superuser("DELETE FROM nax_felles.felles__mediagruppe_eobjekt WHERE rad_id = " + objectId);
        services = NaxTest::NewCuratorConnection(kService);
        metaData = TNAXMetaData::Create();
        metaData->BuildFromDatabaseConnection(services, -1);
        objectTable = metaData->FindTableByName("GJENSTAND", "");
        groupTable = metaData->FindTableByName("FELLES__MEDIAGRUPPE_ENHET", "");
        // `ASSERT` stops the test here if the metadata lacks either table, before any null table
        // reaches a frame.
        ASSERT_NE(objectTable, nullptr);
        ASSERT_NE(groupTable, nullptr);
        host.objectId = objectId;
    }
    // Removes any display-copy window a test opened. Deleting a null pointer does nothing, so
    // tests that opened none are unaffected.
    void TearDown() override { delete MediumImageWindow(); }

    static QString Superuser(const QString& sql)
    {
        // Opens a fresh superuser connection for each call, so its statements commit apart from
        // the frame's session. Errors are non-fatal failures, and the result is the first column
        // of the first row, or an empty string.
        NaxTest::Connection connection(database().asSuperuser());
        const auto result = connection.execute(sql);
        EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        return result.rows.isEmpty() ? QString() : result.rows.front().front();
    }
    // The links of the object, as another session sees them: only what was committed.
    static QString CommittedLinks()
    {
        // With no links, the tests expect an empty QString. The ids are ascending, so the drop
        // order does not matter.
        return Superuser("SELECT string_agg(mediagruppe_enhets_id::text, ',' ORDER BY mediagruppe_enhets_id) "
                         "FROM nax_felles.felles__mediagruppe_eobjekt WHERE rad_id = " + objectId);
    }
    // Builds the same text as `CommittedLinks`, e.g. {5, 9} gives "5,9".
    static QString Ids(std::initializer_list<qint64> ids)
    {
        QStringList texts;
        for (qint64 id : ids)
            texts << QString::number(id);
        return texts.join(',');
    }

    // Whether the frame takes a drag of the table's objects.
    bool Accepts(TfraMiniBilde& frame, TNaxMetaData_Table* table, const QStringList& ids)
    {
        // Builds a real drag of the given table's ids, with this frame as the drag's source.
        TNaxTableObjectsDragObject dragObject(&frame, table);
        dragObject.GetObjectIDs() = ids;
        QDrag* drag = dragObject.CreateDrag();
        // Qt sends later drag moves only to the target a real drag entered: the entry decides.
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        // `sendEvent` delivers synchronously, so `isAccepted` holds the frame's decision once this
        // returns.
        QApplication::sendEvent(&frame, &event);
        return event.isAccepted();
    }

    // Suite-wide values, set once in `SetUpTestSuite`. The members below it are per test, since
    // gtest builds a new fixture for each test.
    static inline std::unique_ptr<NaxTest::ServiceFile> serviceFile;
    static inline qint64 stamped = 0, bare = 0, broken = 0;
    static inline QString objectId;
    std::shared_ptr<TNAXDatabaseConnection> services;
    std::shared_ptr<TNAXMetaData> metaData;
    TNaxMetaData_Table* objectTable = nullptr;
    TNaxMetaData_Table* groupTable = nullptr;
    THostViewer host;
};

} // namespace

TEST_F(MiniBildeTest, ShowsTheStampOrThePlaceholderAndDoubleClickShowsTheDisplayCopy)
{
    TfraMiniBilde frame;
    frame.Init(services, objectTable, &host);
    // `QImage` equality compares pixels, so the frame must show exactly this placeholder.
    const QImage placeholder = NaxUnknownPicture();
    frame.ShowMediagruppe(stamped);
    // 24x18 shows that the stamp was loaded, not the display copy.
    EXPECT_EQ(frame.Thumbnail()->pixmap().size(), QSize(24, 18));

    frame.ShowMediumImageOfGroup();
    ASSERT_NE(MediumImageWindow(), nullptr);
    EXPECT_EQ(MediumImageWindow()->Image()->pixmap().size(), QSize(64, 48));

    // Each case shows the stamped group first, so a frame that kept the previous picture fails. 0
    // stands for no group.
    for (qint64 id : {bare, broken, qint64(0)}) {
        frame.ShowMediagruppe(stamped);
        frame.ShowMediagruppe(id);
        EXPECT_EQ(frame.Thumbnail()->pixmap().toImage(), placeholder) << id << ": not the last record's picture";
    }
    frame.ShowMediagruppe(bare);
    // `bare` has no display copy.
    EXPECT_THAT([&] { frame.ShowMediumImageOfGroup(); }, Raises("Ingen mediafil tilgjengelig."));

    // A one-row dataset whose GRUPPE field is null; shown after the stamp, it must give the
    // placeholder.
    auto dataSet = services->OpenDataSet("select to_number(null) gruppe from dual");
    frame.ShowMediagruppe(stamped);
    frame.ShowFromDatasetField(*dataSet, "GRUPPE");
    EXPECT_EQ(frame.Thumbnail()->pixmap().toImage(), placeholder);
}

TEST_F(MiniBildeTest, TakesOnlyPhotographsDraggedOntoAShownRecord)
{
    TfraMiniBilde frame;
    frame.Init(services, objectTable, &host);
    EXPECT_TRUE(Accepts(frame, groupTable, {QString::number(stamped)}));
    // Only a drag from the group table is taken, and only while the host shows a record.
    EXPECT_FALSE(Accepts(frame, objectTable, {objectId})) << "objects are no photographs";
    host.objectId.clear();
    EXPECT_FALSE(Accepts(frame, groupTable, {QString::number(stamped)})) << "no record shown";

    TfraMiniBilde withoutHost;
    withoutHost.Init(services, objectTable, nullptr);
    // A frame with no host refuses every drop.
    EXPECT_FALSE(Accepts(withoutHost, groupTable, {QString::number(stamped)}));
}

TEST_F(MiniBildeTest, LinksCommitOnTheFramesOwnSessionAfterTheQuestion)
{
    TfraMiniBilde frame;
    frame.Init(services, objectTable, &host);
    NaxTest::MessageRecorder messages;
    // The answers are used in order. No makes the first call return without linking, Cancel makes
    // the second throw `EAbort`, and Yes lets the third link.
    messages.answers = {mrNo, mrCancel, mrYes};
    frame.LinkMediagrupper({QString::number(stamped)});
    EXPECT_THROW(frame.LinkMediagrupper({QString::number(stamped), QString::number(bare)}), EAbort);
    // Neither refusal wrote a link or refreshed the host.
    EXPECT_EQ(CommittedLinks(), QString());
    EXPECT_EQ(host.refreshes, 0);
    frame.LinkMediagrupper({QString::number(stamped), QString::number(bare)});
    // The question counts the dropped ids: the singular form for one, "de 2" for two.
    EXPECT_EQ(messages.texts,
              QStringList({"Er du sikker på at du ønsker å koble dette fotografiet til dette kortet?",
                           "Er du sikker på at du ønsker å koble de 2 fotografiene til dette kortet?",
                           "Er du sikker på at du ønsker å koble de 2 fotografiene til dette kortet?"}));
    EXPECT_EQ(CommittedLinks(), Ids({stamped, bare}));
    // One refresh, after the links are committed.
    EXPECT_EQ(host.refreshes, 1);
}

// A drop of photographs the record has already is told after the question, whatever else
// the drop links, with how a linked photograph becomes the record's stamp.
TEST_F(MiniBildeTest, PhotographsLinkedAlreadyAreToldAfterTheQuestion)
{
    TfraMiniBilde frame;
    frame.Init(services, objectTable, &host);
    const QString one = QStringLiteral("Er du sikker på at du ønsker å koble dette fotografiet til dette kortet?");
    const QString two = QStringLiteral("Er du sikker på at du ønsker å koble de 2 fotografiene til dette kortet?");
    const QString makeDefault = QStringLiteral(" Et koblet fotografi blir kortets standardfotografi når det er markert på "
                                               "siden «Fotografier» og «Sett Default Foto» og «Lagre» trykkes.");
    const struct {
        QStringList dropped;
        QStringList told;
        QString links;
    } cases[] = {
        {{QString::number(stamped)}, {one}, Ids({stamped})},
        {{QString::number(stamped)}, {one, "Fotografiet er allerede koblet til dette kortet." + makeDefault}, Ids({stamped})},
        {{QString::number(stamped), QString::number(bare)},
         {two, "1 av de 2 fotografiene var allerede koblet til dette kortet; de andre er koblet nå." + makeDefault},
         Ids({stamped, bare})},
        {{QString::number(bare), QString::number(stamped)},
         {two, "Fotografiene er allerede koblet til dette kortet." + makeDefault},
         Ids({stamped, bare})},
    };
    // The cases share one record with no cleanup between them, so each sees the earlier links.
    // Case 1 links `stamped`, case 2 finds it linked, case 3 adds `bare`, and case 4 finds both.
    // `mrOk` answers the notice that follows the question; case 1 shows none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dropped.join(',').toStdString());
        NaxTest::MessageRecorder messages;
        messages.answers = {mrYes, mrOk};
        frame.LinkMediagrupper(c.dropped);
        EXPECT_EQ(messages.texts, c.told);
        EXPECT_EQ(CommittedLinks(), c.links);
    }
}

// The record's first link makes it the default photograph, a write of the record's row: with
// the host's unsaved edit of that row the link would wait for the host's lock for ever (here
// a lock timeout). The host settles its changes first; a drop never commits them itself.
TEST_F(MiniBildeTest, TheHostSettlesItsUnsavedChangesBeforeTheLinks)
{
    // The lock timeout of 3000 ms makes a blocked link fail after three seconds rather than hang,
    // for connections opened from here on. The guard restores the old value when the test ends.
    const QByteArray options = qgetenv("PGOPTIONS");
    qputenv("PGOPTIONS", "-c lock_timeout=3000");
    const auto restore = qScopeGuard([&] { qputenv("PGOPTIONS", options); });
    // `coalesce` turns NULL into '-' so the value can be compared and later restored.
    const QString comment = "SELECT coalesce(tilstandskommentar, '-') FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = "
                            + objectId;
    const QString committed = Superuser(comment);
    const struct {
        const char* host;
        bool saves;
    } cases[] = {{"keeps its changes open: refused, nothing committed", false}, {"saves them: linked", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        Superuser("DELETE FROM nax_felles.felles__mediagruppe_eobjekt WHERE rad_id = " + objectId);
        TfraMiniBilde frame;
        frame.Init(services, objectTable, &host);
        host.refreshes = 0;
        // When set, `settle` commits the shared session, as a host that saves does; when null, it
        // leaves the edit open.
        host.settle = c.saves ? std::function<void()>([&] { services->Commit(); }) : nullptr;
        // An uncommitted update on the host's session, holding the object's row lock.
        services->ExecSQL("update nax_etno_gjenstand_o.gjenstand set tilstandskommentar = 'ulagret' where gjenstandid = "
                              + objectId,
                          false);
        NaxTest::MessageRecorder messages;
        messages.answers = {mrYes};
        if (c.saves) {
            frame.LinkMediagrupper({QString::number(stamped)});
            EXPECT_EQ(CommittedLinks(), Ids({stamped}));
            // Two refreshes: the settling one, then the one showing the new link.
            EXPECT_EQ(host.refreshes, 2) << "settled, then shown with its link";
            EXPECT_EQ(Superuser(comment), "ulagret") << "saved by the host";
        } else {
            EXPECT_THAT([&] { frame.LinkMediagrupper({QString::number(stamped)}); },
                        Raises("Kortet har endringer som ikke er lagret. Lagre eller forkast dem før du kobler "
                               "fotografier til kortet."));
            EXPECT_EQ(CommittedLinks(), QString());
            // The settling refresh ran; the frame then refused without linking.
            EXPECT_EQ(host.refreshes, 1);
            EXPECT_EQ(Superuser(comment), committed) << "the host's edit stays the host's";
            // Releases the host's row lock before the next case.
            services->Rollback();
        }
    }
    // `nullif` turns '-' back into NULL, restoring the comment as it was before the test.
    Superuser("UPDATE nax_etno_gjenstand_o.gjenstand SET tilstandskommentar = nullif('" + committed
              + "', '-') WHERE gjenstandid = " + objectId);
    host.settle = nullptr;
}

TEST_F(MiniBildeTest, AFailureMidListKeepsTheLinksMadeBeforeIt)
{
    TfraMiniBilde frame;
    frame.Init(services, objectTable, &host);
    NaxTest::MessageRecorder messages;
    messages.answers = {mrYes};
    // No group has this id, so linking fails there. `stamped`, before it, stays committed and
    // `bare`, after it, is not linked.
    EXPECT_ANY_THROW(frame.LinkMediagrupper({QString::number(stamped), "999999999", QString::number(bare)}));
    EXPECT_EQ(CommittedLinks(), Ids({stamped}));
    EXPECT_EQ(host.refreshes, 1) << "the record shows the link that was made";
}

TEST_F(MiniBildeTest, TheGuestMayNotLink)
{
    // A session logged on as the guest to the same service.
    auto* session = new TOracleSession;
    session->SetLogonUsername(NaxTest::kGuest);
    session->SetLogonDatabase(kService);
    auto guest = std::make_shared<TNAXDatabaseConnection>(session, true);
    session->LogOn();
    TfraMiniBilde frame;
    frame.Init(guest, objectTable, &host);
    frame.ShowMediagruppe(stamped);
    EXPECT_EQ(frame.Thumbnail()->pixmap().size(), QSize(24, 18)) << "the guest sees the stamp";
    NaxTest::MessageRecorder messages;
    messages.answers = {mrYes};
    // The server's insufficient-privileges error, while reading the stamp works.
    EXPECT_THAT([&] { frame.LinkMediagrupper({QString::number(stamped)}); }, RaisesWith("ORA-01031"));
    EXPECT_EQ(CommittedLinks(), QString());
}
