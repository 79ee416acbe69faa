// Measures the three steps of reading a large spectrum: bytes to JSON, JSON to records, records to bytes.
#include <benchmark/benchmark.h>

#include "large_spectrum.h"

using namespace vorlen;

namespace {

const QByteArray& spectrumBytes() {
  static const QByteArray bytes = [] {
    Spectrum s = bench::makeLargeSpectrum(5000);
    s.rootNodeOrder = {s.nodes.front().id};
    return dumpJson(s.toJson());
  }();
  return bytes;
}

void setBytes(benchmark::State& state) {
  state.SetBytesProcessed(int64_t(state.iterations()) * spectrumBytes().size());
  state.counters["MB"] = double(spectrumBytes().size()) / 1e6;
}

void BM_ParseBytesToJson(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(parseJson(spectrumBytes()));
  setBytes(state);
}

void BM_DecodeJsonToRecords(benchmark::State& state) {
  const Json json = parseJson(spectrumBytes());
  for (auto _ : state) benchmark::DoNotOptimize(Protocol::deserialize<Spectrum>(json));
  setBytes(state);
}

void BM_WriteRecordsToBytes(benchmark::State& state) {
  const Spectrum s = Protocol::deserialize<Spectrum>(parseJson(spectrumBytes()));
  for (auto _ : state) benchmark::DoNotOptimize(dumpJson(s.toJson()));
  setBytes(state);
}

}  // namespace

BENCHMARK(BM_ParseBytesToJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJsonToRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRecordsToBytes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
