#include "NAX_DatabaseConnection.h"
#include "NaxObjectViewHTML.h"
#include "PgStatementLog.h"
#include "bench_demo_model.h"
#include "bench_oracle_support.h"

#include <QImage>
#include <QRegularExpression>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <stdexcept>

// The HTML view reading a demo page of about 100 KB (the person linked to the most objects,
// whose page lists up to 500 of them) and a scanned catalogue card's picture, as the browser
// asks for both, against bare libpq making the same server calls: the page prepared, its
// pieces read until the empty one, the picture prepared and read in pieces of 10 000 bytes.
// Besides the time, the round trips: the view's exchanges counted where the layer calls
// libpq, and the bare side's statements.

namespace {

using namespace BenchOracle;

const char* const kPerson = "select aktorid from nax_etno_gjenstand_o.hendelse_aktor_rolle har "
                            "join nax_etno_gjenstand_o.gjenstand_hendelse_rolle ghr on ghr.hid = har.hid "
                            "group by aktorid order by count(distinct ghr.gjenstandid) desc, aktorid limit 1";
// The first object with a scanned card, whose page names its picture.
const char* const kCardObject = "select min(g.gjenstandid) from nax_etno_gjenstand_o.gjenstand g "
                                "join nax_felles.felles__media_objekt o on o.samlingsid = 'etnokort' "
                                "and o.id_i_samling = g.museumsnr";
constexpr int kPersonTable = 30;
constexpr int kObjectTable = 1;

struct TDemoPage {
    QString person;
    QString pictureUrl;
};

// The person, and the picture link of the card object's page (as the browser reads it from
// the page: the HTML's entities resolved).
const TDemoPage& DemoPage(TNaxObjectViewHTML& view)
{
    static const TDemoPage page = [&] {
        TBareConnection bare;
        TDemoPage made;
        made.person = QString::fromUtf8(BareValue(bare.connection, kPerson, {}));
        const QString object = QString::fromUtf8(BareValue(bare.connection, kCardObject, {}));
        const QString html = view.DocumentRequest(
                                     QStringLiteral("internal://database/objectviewer.cgi?tabid=%1&primarykey=%2")
                                         .arg(kObjectTable)
                                         .arg(object))
                                 .toString();
        const QRegularExpressionMatch image
            = QRegularExpression(QStringLiteral("<img src=\"([^\"]+)\"")).match(html);
        if (!image.hasMatch())
            throw std::runtime_error("the card object's page shows no picture");
        made.pictureUrl = image.captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        return made;
    }();
    return page;
}

QString PersonUrl(const QString& person)
{
    return QStringLiteral("internal://database/objectviewer.cgi?tabid=%1&primarykey=%2").arg(kPersonTable).arg(person);
}

void BM_View_PageWithPicture(benchmark::State& state)
{
    DemoModel();
    auto services = std::make_shared<TNAXDatabaseConnection>(LayerSession().release(), true);
    TNaxObjectViewHTML view;
    view.SetDBServices(services);
    const TDemoPage& page = DemoPage(view);
    qsizetype pageSize = 0;
    qsizetype pictureSize = 0;
    const int before = TPgStatementLog::AllRoundTrips();
    for (auto _ : state) {
        pageSize = view.DocumentRequest(PersonUrl(page.person)).toString().toUtf8().size();
        pictureSize = view.ImageRequest(page.pictureUrl).value<QImage>().sizeInBytes();
        benchmark::DoNotOptimize(pictureSize);
    }
    state.counters["round_trips"] = double(TPgStatementLog::AllRoundTrips() - before) / double(state.iterations());
    state.counters["page_kb"] = double(pageSize) / 1024.0;
    state.counters["picture_kb"] = double(pictureSize) / 1024.0;
}
BENCHMARK(BM_View_PageWithPicture)->Unit(benchmark::kMillisecond);

// One call on bare libpq with text parameters (a null QByteArray is NULL); the first row's
// values, binary where asked (the picture's bytes).
std::vector<QByteArray> Call(PGconn* connection, const char* sql, std::initializer_list<QByteArray> parameters,
                             int& statements, bool binary = false)
{
    std::vector<const char*> values;
    for (const QByteArray& parameter : parameters)
        values.push_back(parameter.isNull() ? nullptr : parameter.constData());
    PGresult* result = PQexecParams(connection, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr,
                                    binary ? 1 : 0);
    ++statements;
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        const std::string error = PQresultErrorMessage(result);
        PQclear(result);
        throw std::runtime_error(error);
    }
    std::vector<QByteArray> row;
    for (int field = 0; PQntuples(result) > 0 && field < PQnfields(result); ++field)
        row.emplace_back(PQgetvalue(result, 0, field), PQgetlength(result, 0, field));
    PQclear(result);
    return row;
}

void BM_Bare_SameCalls(benchmark::State& state)
{
    DemoModel();
    TDemoPage page;
    {
        auto services = std::make_shared<TNAXDatabaseConnection>(LayerSession().release(), true);
        TNaxObjectViewHTML view;
        view.SetDBServices(services);
        page = DemoPage(view);
    }
    const TNaxHTMLViewURL picture = TNaxHTMLViewURL::Parse(page.pictureUrl);
    TBareConnection bare;
    int statements = 0;
    qsizetype pageSize = 0;
    for (auto _ : state) {
        statements = 0;
        Call(bare.connection, "select nax_objectpresentation.ashtml($1, $2, 'QT')",
             {QByteArrayLiteral("PERSON"), page.person.toUtf8()}, statements);
        QString html;
        for (QByteArray piece = Call(bare.connection, "call nax_objectpresentation.firstbuffer(null)", {}, statements)[0];
             !piece.isEmpty();
             piece = Call(bare.connection, "call nax_objectpresentation.nextbuffer(null)", {}, statements)[0])
            html += QString::fromUtf8(piece);
        pageSize = html.toUtf8().size();
        Call(bare.connection, "call nax_lobconvert.retrievelob($1, $2, $3, $4, null, $5, $6)",
             {picture.Parameter(QStringLiteral("sql")).toUtf8(), picture.Parameter(QStringLiteral("datatype")).toUtf8(),
              picture.Parameter(QStringLiteral("mimein")).toUtf8(),
              picture.Parameter(QStringLiteral("mimeout"), QStringLiteral("image/jpeg")).toUtf8(),
              picture.Parameter(QStringLiteral("w"), QStringLiteral("0")).toUtf8(),
              picture.Parameter(QStringLiteral("h"), QStringLiteral("0")).toUtf8()},
             statements);
        QByteArray bytes;
        for (;;) {
            const std::vector<QByteArray> read
                = Call(bare.connection, "call nax_lobconvert.readlob(null, null)", {}, statements, true);
            const qint32 size = qFromBigEndian<qint32>(read[1].constData());
            bytes += read[0].left(size);
            if (size <= 9999)
                break;
        }
        // Decoded and scaled to the link's width, as the view hands it to the browser.
        QImage image = QImage::fromData(bytes);
        const int width = picture.Parameter(QStringLiteral("w"), QStringLiteral("0")).toInt();
        if (!image.isNull() && width > 0 && image.width() > width)
            image = image.scaledToWidth(width, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(image.sizeInBytes());
    }
    state.counters["round_trips"] = double(statements);
    state.counters["page_kb"] = double(pageSize) / 1024.0;
}
BENCHMARK(BM_Bare_SameCalls)->Unit(benchmark::kMillisecond);

} // namespace
