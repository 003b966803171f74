#include "DescriptionFile.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

DescriptionFile::Fields sampleFields(int descriptionLength)
{
    QString description;
    while (description.size() < descriptionLength) {
        description += QStringLiteral("Строительство склада, срок окупаемости 3 года.\r\n");
    }
    description.truncate(descriptionLength);
    return {QStringLiteral("Склад"), QStringLiteral("Иванов И.И."), QStringLiteral("ООО «Ромашка»"),
            description};
}

// Baseline: copying as many bytes as the file holds.
void BM_CopyBytes(benchmark::State& state)
{
    const QByteArray bytes = DescriptionFile::encode(sampleFields(int(state.range(0))));
    QByteArray target(bytes.size(), '\0');
    for (auto _ : state) {
        std::memcpy(target.data(), bytes.constData(), size_t(bytes.size()));
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_Encode(benchmark::State& state)
{
    const DescriptionFile::Fields fields = sampleFields(int(state.range(0)));
    qint64 size = 0;
    for (auto _ : state) {
        const QByteArray bytes = DescriptionFile::encode(fields);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_Decode(benchmark::State& state)
{
    const QByteArray bytes = DescriptionFile::encode(sampleFields(int(state.range(0))));
    for (auto _ : state) {
        DescriptionFile::Fields fields = DescriptionFile::decode(bytes);
        benchmark::DoNotOptimize(fields.description.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

BENCHMARK(BM_CopyBytes)->Arg(100)->Arg(32767);
BENCHMARK(BM_Encode)->Arg(100)->Arg(32767);
BENCHMARK(BM_Decode)->Arg(100)->Arg(32767);

BENCHMARK_MAIN();
