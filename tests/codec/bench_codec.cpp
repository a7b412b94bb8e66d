// Decoder throughput beside zlib's inflate and LZ4's decompression on one PE corpus, and the sizes
// each packs it to. Run through tools/bench-codec.
#include "payload_decoder.h"
#include "payload_packer.h"

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <lz4hc.h>
#include <zlib.h>

#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

// Wine's builds of DLLs a game of the era loads, and one small program: a fixed order, about 5 MB.
const char* const corpusNames[] = {"dplayx.dll", "dsound.dll", "winmm.dll", "notepad.exe"};

// The raw bytes and each packed form of them, every vector trimmed to its exact length because the
// decoders take size() as the input length.
struct Corpus {
    Bytes raw;
    Bytes ours;
    Bytes zlib9;
    Bytes lz4;
    Bytes lz4hc;
};

// Filled once by LoadCorpus before any benchmark runs and only read after that, so all formats are
// measured on the same bytes.
Corpus corpus;

// Joins the files into one buffer, then packs it with each packer. Returns 0 at the first failure,
// leaving the corpus partly filled, so the caller must not go on.
int LoadCorpus()
{
    for (const char* name : corpusNames) {
        std::string path = std::string(TW_PE_DIR) + "/" + name;
        FILE* f = fopen(path.c_str(), "rb");
        // A missing file ends the run, since a smaller corpus would give figures that can't be
        // compared with other runs.
        if (f == nullptr) {
            fprintf(stderr, "missing %s (package wine32)\n", path.c_str());
            return 0;
        }
        unsigned char chunk[65536];
        size_t got;
        while ((got = fread(chunk, 1, sizeof chunk, f)) > 0)
            corpus.raw.insert(corpus.raw.end(), chunk, chunk + got);
        fclose(f);
    }
    const Bytes& raw = corpus.raw;

    PackedPayload packed;
    if (!PackPayload(raw.data(), (uint32_t)raw.size(), &packed))
        return 0;
    // The packer's buffer is copied into a vector and released at once, so nothing else has to own
    // it.
    corpus.ours.assign(packed.bytes, packed.bytes + packed.length);
    FreePackedPayload(&packed);

    // zlibSize goes in as the room available and comes back as the length written; the second
    // resize cuts the vector to it.
    uLongf zlibSize = compressBound(raw.size());
    corpus.zlib9.resize(zlibSize);
    if (compress2(corpus.zlib9.data(), &zlibSize, raw.data(), raw.size(), 9) != Z_OK)
        return 0;
    corpus.zlib9.resize(zlibSize);

    corpus.lz4.resize(LZ4_compressBound((int)raw.size()));
    // LZ4 returns 0 on failure, which leaves the vector empty; the return statement below tests
    // for that.
    corpus.lz4.resize(LZ4_compress_default((const char*)raw.data(), (char*)corpus.lz4.data(), (int)raw.size(),
                                           (int)corpus.lz4.size()));
    corpus.lz4hc.resize(LZ4_compressBound((int)raw.size()));
    corpus.lz4hc.resize(LZ4_compress_HC((const char*)raw.data(), (char*)corpus.lz4hc.data(), (int)raw.size(),
                                        (int)corpus.lz4hc.size(), LZ4HC_CLEVEL_DEFAULT));
    return !corpus.lz4.empty() && !corpus.lz4hc.empty();
}

struct MemorySink {
    unsigned char* at;
};

// Appends one block of decoded bytes and moves the position on. The buffer must have room for the
// whole decoded size. Returning 1 tells the decoder to continue.
int ToMemory(void* sink, const unsigned char* bytes, uint32_t count)
{
    MemorySink* m = (MemorySink*)sink;
    memcpy(m->at, bytes, count);
    m->at += count;
    return 1;
}

// Runs after the timed loop, so the comparison costs the result nothing. It sees the last
// iteration's output, and the loops leave it to this to notice a decoder that failed.
void Check(benchmark::State& state, const Bytes& out)
{
    if (out != corpus.raw)
        state.SkipWithError("output differs from the corpus");
}

void DecoderBench(benchmark::State& state)
{
    Bytes out(corpus.raw.size());
    for (auto _ : state) {
        // The sink has to be new in each iteration: ToMemory advances it, and a second pass would
        // otherwise begin at the buffer's end.
        MemorySink sink = {out.data()};
        DecodePayload(corpus.ours.data(), (uint32_t)corpus.ours.size(), ToMemory, &sink);
        benchmark::DoNotOptimize(out.data());
    }
    Check(state, out);
    // The library derives its bytes_per_second counter from this, and RateReporter reads that
    // counter. Decoded bytes are counted, not packed ones, so the formats compare directly.
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)corpus.raw.size());
}

void ZlibInflateBench(benchmark::State& state)
{
    Bytes out(corpus.raw.size());
    for (auto _ : state) {
        // uncompress overwrites size with the length it wrote, so the capacity is set again each
        // time.
        uLongf size = out.size();
        uncompress(out.data(), &size, corpus.zlib9.data(), corpus.zlib9.size());
        benchmark::DoNotOptimize(out.data());
    }
    Check(state, out);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)corpus.raw.size());
}

// Both LZ4 forms use the same decoder; packed selects the data and must outlive the run.
void Lz4DecompressBench(benchmark::State& state, const Bytes* packed)
{
    Bytes out(corpus.raw.size());
    for (auto _ : state) {
        LZ4_decompress_safe((const char*)packed->data(), (char*)out.data(), (int)packed->size(), (int)out.size());
        benchmark::DoNotOptimize(out.data());
    }
    Check(state, out);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)corpus.raw.size());
}

void PackerBench(benchmark::State& state)
{
    for (auto _ : state) {
        PackedPayload packed;
        PackPayload(corpus.raw.data(), (uint32_t)corpus.raw.size(), &packed);
        FreePackedPayload(&packed);
    }
    // The rate counts input bytes, and the time includes freeing the result.
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)corpus.raw.size());
}

// Keeps each run's decoded MB/s for the goal lines after the table.
struct RateReporter : benchmark::ConsoleReporter {
    std::vector<std::pair<std::string, double>> rates;
    // Notes the rates, then hands the runs to the base class, without which no table would be
    // printed. Rates are in millions of bytes: 2.5e9 bytes per second is kept as 2500.
    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports) {
            auto it = run.counters.find("bytes_per_second");
            if (it != run.counters.end())
                rates.emplace_back(run.benchmark_name(), it->second / 1e6);
        }
        ConsoleReporter::ReportRuns(reports);
    }
    // The median when the runs were repeated, else the one run.
    double Rate(const char* prefix) const
    {
        double single = 0;
        for (const auto& r : rates) {
            // rfind with position 0 can match only at the start, so this is a prefix test.
            if (r.first.rfind(prefix, 0) != 0)
                continue;
            // The suffix is 7 characters long. A median wins even after single runs were seen, so
            // the search can't stop at the first match.
            if (r.first.size() > 7 && r.first.compare(r.first.size() - 7, 7, "_median") == 0)
                return r.second;
            if (single == 0)
                single = r.second;
        }
        return single;
    }
};

void PrintRates(const RateReporter& reporter)
{
    // These prefixes must match the names registered in main. The two LZ4 names are alike up to
    // the bracket, so their prefixes reach into it.
    double ours = reporter.Rate("decode/zgpack");
    double zlib = reporter.Rate("decode/zlib");
    double lz4 = reporter.Rate("decode/LZ4 (default");
    double lz4hc = reporter.Rate("decode/LZ4 (HC");
    // A rate of 0 means that benchmark gave no result, for example because a filter left it out.
    // The ratios would then divide by zero or mislead.
    if (ours == 0 || zlib == 0 || lz4 == 0 || lz4hc == 0)
        return;
    printf("\nDecoded output, MB/s: zgpack %.0f, zlib inflate %.0f, LZ4 %.0f, LZ4 of HC data %.0f\n", ours, zlib, lz4,
           lz4hc);
    printf("  goal: decoder >= 3x zlib inflate: %.2fx, %s\n", ours / zlib, ours >= 3 * zlib ? "met" : "missed");
    // Only the default LZ4 data decides the goal. With LZ4 at 3000 and ours at 1400 the ratio is
    // 2.14 and the goal is missed, as 2800 is below 3000.
    printf("  goal: decoder within 2x of LZ4: LZ4 is %.2fx faster (%.2fx on HC data), %s\n", lz4 / ours, lz4hc / ours,
           2 * ours >= lz4 ? "met" : "missed");
}

void PrintSizes()
{
    double raw = (double)corpus.raw.size();
    printf("\nCompressed sizes of the PE corpus (%zu bytes:", corpus.raw.size());
    for (const char* name : corpusNames)
        printf(" %s", name);
    printf(")\n");
    printf("  %-22s %10s %8s\n", "format", "bytes", "ratio");
    // clang-format off
    const struct { const char* name; const Bytes* bytes; } rows[] = {
        {"zgpack payload", &corpus.ours},
        {"zlib level 9", &corpus.zlib9},
        {"LZ4 default", &corpus.lz4},
        {"LZ4 HC (level 9)", &corpus.lz4hc},
    };
    // clang-format on
    for (const auto& row : rows)
        printf("  %-22s %10zu %7.1f%%\n", row.name, row.bytes->size(), 100.0 * (double)row.bytes->size() / raw);
    // The percentage is the difference from LZ4 HC: 980 bytes against 1000 prints -2.0%, and
    // negative means smaller.
    printf("  goal: zgpack payload <= LZ4 HC: %s (%+.1f%%)\n",
           corpus.ours.size() <= corpus.lz4hc.size() ? "met" : "missed",
           100.0 * ((double)corpus.ours.size() / (double)corpus.lz4hc.size() - 1.0));
}

// Writes the corpus and its packed forms for the i686 benchmark under Wine, which has no packers of its own.
int WriteCorpus(const std::string& dir)
{
    // clang-format off
    const struct { const char* name; const Bytes* bytes; } files[] = {
        {"corpus.raw", &corpus.raw},   {"corpus.zgpack", &corpus.ours}, {"corpus.zlib9", &corpus.zlib9},
        {"corpus.lz4", &corpus.lz4}, {"corpus.lz4hc", &corpus.lz4hc},
    };
    // clang-format on
    for (const auto& file : files) {
        // The Win32 benchmark opens these files by the same names, so a change here has to be made
        // there too.
        std::string path = dir + "/" + file.name;
        FILE* f = fopen(path.c_str(), "wb");
        // fclose is part of the write, because buffered bytes may reach the disk only then and a
        // full disk may show up only there.
        if (f == nullptr || fwrite(file.bytes->data(), 1, file.bytes->size(), f) != file.bytes->size()
            || fclose(f) != 0) {
            fprintf(stderr, "cannot write %s\n", path.c_str());
            return 0;
        }
    }
    return 1;
}

}   // namespace

// The corpus is loaded first because both the writer and the benchmarks use it. A missed goal
// changes only the printed word, not the exit status.
int main(int argc, char** argv)
{
    if (!LoadCorpus()) {
        fprintf(stderr, "cannot prepare the corpus\n");
        return 1;
    }
    const char* writeOption = "--write-corpus=";
    // Taken only as the sole argument, and before the benchmark library sees it.
    // "--write-corpus=/tmp/c" writes into /tmp/c and runs no benchmark.
    if (argc == 2 && strncmp(argv[1], writeOption, strlen(writeOption)) == 0)
        return WriteCorpus(argv[1] + strlen(writeOption)) ? 0 : 1;
    benchmark::RegisterBenchmark("decode/zgpack payload", DecoderBench)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("decode/zlib inflate (level 9 data)", ZlibInflateBench)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("decode/LZ4 (default data)", Lz4DecompressBench, &corpus.lz4)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("decode/LZ4 (HC data)", Lz4DecompressBench, &corpus.lz4hc)
        ->Unit(benchmark::kMillisecond);
    // The fixed count of 2 replaces the library's own choice of how many iterations to run.
    benchmark::RegisterBenchmark("pack/zgpack", PackerBench)->Unit(benchmark::kMillisecond)->Iterations(2);
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    // The reporter collects the rates during this call, so PrintRates has to come after it.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintRates(reporter);
    PrintSizes();
    return 0;
}
