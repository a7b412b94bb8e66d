// Decoder throughput of the product's decoder, built as the utility ships it, beside zlib's inflate and
// LZ4 built for i686, on the corpus files that the host benchmark writes. Run under Wine by tools/bench-codec.
#include "payload_decoder.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

// LZ4's block decoder from the kernel's copy of it (lib/lz4), built by the benchmark's build.
extern "C" int LZ4_decompress_safe(const char* source, char* dest, int compressedSize, int maxDecompressedSize);

namespace {

typedef std::vector<unsigned char> Bytes;

// Appends to bytes, so the caller passes an empty vector. Returns 0 only when the file can't be
// opened; an empty file counts as loaded.
int LoadFile(const std::string& path, Bytes* bytes)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr) {
        fprintf(stderr, "cannot open %s\n", path.c_str());
        return 0;
    }
    unsigned char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes->insert(bytes->end(), chunk, chunk + got);
    fclose(f);
    return 1;
}

struct MemorySink {
    unsigned char* at;
};

// Writes at the sink's position and advances it; the buffer must already hold the full decoded
// size.
int ToMemory(void* sink, const unsigned char* bytes, uint32_t count)
{
    MemorySink* m = (MemorySink*)sink;
    memcpy(m->at, bytes, count);
    m->at += count;
    return 1;
}

enum Decoder { OURS, ZLIB, LZ4 };

// out must already have the raw corpus's size, which serves as both the capacity and the expected
// length. zlib and LZ4 have to fill it exactly; for the product's decoder the result is its own
// status.
int Decode(Decoder decoder, const Bytes& packed, Bytes* out)
{
    switch (decoder) {
    case OURS: {
        MemorySink sink = {out->data()};
        return DecodePayload(packed.data(), (uint32_t)packed.size(), ToMemory, &sink);
    }
    case ZLIB: {
        uLongf size = out->size();
        return uncompress(out->data(), &size, packed.data(), packed.size()) == Z_OK && size == out->size();
    }
    case LZ4:
        // LZ4 returns a negative number for damaged input, which can't equal the size.
        return LZ4_decompress_safe((const char*)packed.data(), (char*)out->data(), (int)packed.size(), (int)out->size())
               == (int)out->size();
    }
    return 0;
}

// MB/s of decoded output: each run repeats the decoding for at least a quarter second; the median of runs.
double Rate(Decoder decoder, const Bytes& packed, const Bytes& raw, int runs, double* low, double* high)
{
    Bytes out(raw.size());
    // One untimed decode proves the output before anything is measured; the timed rounds aren't
    // compared. A return of 0 means failure and leaves low and high unset.
    if (!Decode(decoder, packed, &out) || out != raw)
        return 0;
    std::vector<double> rates;
    for (int run = 0; run < runs; run++) {
        auto start = std::chrono::steady_clock::now();
        double seconds = 0;
        long rounds = 0;
        // At least one round always runs, so seconds and rounds are set before the division. For
        // example, 100 rounds of 5,000,000 bytes in 0.25 s give 2000 MB/s.
        do {
            Decode(decoder, packed, &out);
            rounds++;
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        } while (seconds < 0.25);
        rates.push_back((double)raw.size() * (double)rounds / seconds / 1e6);
    }
    std::sort(rates.begin(), rates.end());
    *low = rates.front();
    *high = rates.back();
    // Five runs give index 2, the middle one; four also give index 2, the upper of the two middle
    // values. There must be at least one run, which main ensures.
    return rates[rates.size() / 2];
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: codec_bench_win32 CORPUS_DIR [RUNS]\n");
        return 2;
    }
    std::string dir = argv[1];
    // atoi gives 0 for text that isn't a number, and the next test raises that to one run.
    int runs = argc > 2 ? atoi(argv[2]) : 5;
    if (runs < 1)
        runs = 1;
    Bytes raw, ours, zlib9, lz4, lz4hc;
    if (!LoadFile(dir + "/corpus.raw", &raw) || !LoadFile(dir + "/corpus.zgpack", &ours)
        || !LoadFile(dir + "/corpus.zlib9", &zlib9) || !LoadFile(dir + "/corpus.lz4", &lz4)
        || !LoadFile(dir + "/corpus.lz4hc", &lz4hc))
        return 1;

    // The order matters: the goal line takes rates[0] as the product's decoder, rates[1] as zlib
    // and rates[2] as LZ4 on default data.
    const struct {
        const char* name;
        Decoder decoder;
        const Bytes* packed;
    } rows[] = {
        {"zgpack payload (as shipped)", OURS, &ours},
        {"zlib inflate (level 9 data)", ZLIB, &zlib9},
        {"LZ4 (default data)", LZ4, &lz4},
        {"LZ4 (HC data)", LZ4, &lz4hc},
    };
    printf("Decoded output of the %zu-byte corpus, MB/s, median of %d runs (min, max)\n", raw.size(), runs);
    double rates[4] = {0};
    int failed = 0;
    for (int i = 0; i < 4; i++) {
        double low = 0, high = 0;
        rates[i] = Rate(rows[i].decoder, *rows[i].packed, raw, runs, &low, &high);
        // A failed format doesn't stop the others from being measured, but it suppresses the goal
        // line, whose ratios could divide by zero, and makes the exit status 1.
        if (rates[i] == 0) {
            printf("  %-30s output differs from the corpus\n", rows[i].name);
            failed = 1;
            continue;
        }
        printf("  %-30s %7.0f  (%.0f, %.0f)\n", rows[i].name, rates[i], low, high);
    }
    if (failed)
        return 1;
    // The goal here is a fixed rate, not a ratio: at 1500 it is met, and LZ4 at 2400 prints as
    // 1.60x. Missing it still returns 0.
    printf("  goal: decoder >= 1200 MB/s: %.0f, %s; LZ4 is %.2fx the decoder, zlib %.2fx\n", rates[0],
           rates[0] >= 1200 ? "met" : "missed", rates[2] / rates[0], rates[1] / rates[0]);
    return 0;
}
