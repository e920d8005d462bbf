// Micro-benchmarks of the three loops that decide MIRDAN's speed: the text-mode reader, the
// index writer and the index scan, in bytes per second of the file each one reads.
//
//     micro_benchmarks TEXT_FILE [--benchmark_... flags]
//
// TEXT_FILE is a text of the benchmark corpus; its index and copies are written to a
// temporary directory of their own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files/file.hpp"
#include "index/index_writer.hpp"
#include "support/design_scan.hpp"
#include "index/signature.hpp"

namespace {

namespace fs = std::filesystem;

struct Fixture {
    fs::path dir;
    std::string text;    // path of the text copy
    std::string index;   // path of its sentence index
    std::int64_t text_bytes = 0;
    std::int64_t index_bytes = 0;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void set_up(const char* source) {
    Fixture& f = fixture();
    f.dir = fs::temp_directory_path() / ("mirdan-micro-" + std::to_string(::getpid()));
    fs::create_directories(f.dir);
    f.text = (f.dir / "TEXT.TXT").string();
    f.index = (f.dir / "TEXT.HSH").string();
    fs::copy_file(source, f.text, fs::copy_options::overwrite_existing);
    f.text_bytes = static_cast<std::int64_t>(fs::file_size(f.text));

    mirdan::files::File text, index;
    text.open(f.text, mirdan::files::FileMode::read, mirdan::files::FileKind::text);
    index.open(f.index, mirdan::files::FileMode::write, mirdan::files::FileKind::binary);
    mirdan::index::index_text_file(text, index, f.index);
    f.index_bytes = static_cast<std::int64_t>(fs::file_size(f.index));
}

void read_all(benchmark::State& state, const std::string& path, mirdan::files::FileKind kind,
              std::int64_t bytes) {
    for (auto _ : state) {
        mirdan::files::File file;
        file.open(path, mirdan::files::FileMode::read, kind);
        long sum = 0;
        for (int c; (c = file.get()) >= 0;) sum += c;
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_FileGetText(benchmark::State& state) {
    read_all(state, fixture().text, mirdan::files::FileKind::text, fixture().text_bytes);
}
BENCHMARK(BM_FileGetText)->Unit(benchmark::kMillisecond);

void BM_FileGetBinary(benchmark::State& state) {
    read_all(state, fixture().index, mirdan::files::FileKind::binary, fixture().index_bytes);
}
BENCHMARK(BM_FileGetBinary)->Unit(benchmark::kMillisecond);

void BM_IndexTextFile(benchmark::State& state) {
    std::string out = (fixture().dir / "OUT.HSH").string();
    for (auto _ : state) {
        mirdan::files::File text, index;
        text.open(fixture().text, mirdan::files::FileMode::read, mirdan::files::FileKind::text);
        index.open(out, mirdan::files::FileMode::write, mirdan::files::FileKind::binary);
        mirdan::files::File reopened = std::move(mirdan::index::index_text_file(text, index, out).index);
        benchmark::DoNotOptimize(reopened.is_open());
    }
    state.SetBytesProcessed(state.iterations() * fixture().text_bytes);
}
BENCHMARK(BM_IndexTextFile)->Unit(benchmark::kMillisecond);

// One scan pass over the whole index, as one pass of a word search makes: every hit for the
// word, then the end marker. Argument 0 looks for a word in no sentence (the bare scan),
// argument 1 for a common one (each hit also collects its sentence's signatures).
void BM_ScanIndex(benchmark::State& state) {
    char rare[] = "qqqqqqqqqqqqqqq";
    char common[] = "WORLD";
    char* word = state.range(0) == 0 ? rare : common;
    mirdan::index::Signature signature = mirdan::index::search_word_signature(word);
    unsigned char byte = signature.byte;
    unsigned char first = signature.first;
    // The most common signature of the index stands in for a common word.
    if (state.range(0) == 1) {
        mirdan::files::File index;
        index.open(fixture().index, mirdan::files::FileMode::read, mirdan::files::FileKind::binary);
        static long counts[65536] = {};
        int b;
        while ((b = index.get()) >= 0) {
            if (b == 0) {
                for (int i = 0; i < 4; ++i) index.get();
                continue;
            }
            int c = index.get();
            if (c < 0) break;
            ++counts[b << 8 | c];
        }
        long best = 0;
        for (int k = 0; k < 65536; ++k) {
            if (counts[k] > best) {
                best = counts[k];
                first = static_cast<unsigned char>(k >> 8);
                byte = static_cast<unsigned char>(k & 0xFF);
            }
        }
        state.counters["hits"] = static_cast<double>(best);
    }
    mirdan::index::ScanState scan;
    mirdan::index::SignatureMap map{};
    for (auto _ : state) {
        mirdan::files::File index;
        index.open(fixture().index, mirdan::files::FileMode::read, mirdan::files::FileKind::binary);
        std::int32_t position = 0;
        while (position >= 0) {
            position = mirdan::index::scan_index(scan, map, index, first, byte);
        }
    }
    state.SetBytesProcessed(state.iterations() * fixture().index_bytes);
}
BENCHMARK(BM_ScanIndex)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: micro_benchmarks TEXT_FILE [--benchmark_... flags]\n");
        return 2;
    }
    set_up(argv[1]);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(fixture().dir);
    return 0;
}
