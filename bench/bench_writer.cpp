#include "NAX_Writer_Imp.h"

#include <QByteArray>
#include <benchmark/benchmark.h>

// The chunked writer against a plain growing QByteArray, building the same text of
// state.range(0) lines and reading it back once: the writer never moves written bytes, so it
// should stay close to the byte array however large the text grows.
static const QString kLine = QStringLiteral("   <Field Name=\"gjenstand.museumsnummer\" Width=\"120\"/>\r\n");

static void BM_WriterBuildText(benchmark::State& state)
{
    for (auto _ : state) {
        TnaxWriter writer;
        for (int64_t i = 0; i < state.range(0); ++i)
            writer.WriteString(kLine);
        benchmark::DoNotOptimize(writer.GetText());
    }
}
BENCHMARK(BM_WriterBuildText)->Arg(100)->Arg(100000);

static void BM_ByteArrayBuildText(benchmark::State& state)
{
    for (auto _ : state) {
        QByteArray text;
        for (int64_t i = 0; i < state.range(0); ++i)
            text += kLine.toUtf8();
        benchmark::DoNotOptimize(QString::fromUtf8(text));
    }
}
BENCHMARK(BM_ByteArrayBuildText)->Arg(100)->Arg(100000);
