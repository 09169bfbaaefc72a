// Rendering speed of the export output: the reference plug-in's 35 registers through a typical
// header template, and growing register lists through three alignments (time should grow linearly).
// Around 10,000 registers the C library's heap trimming can add page faults between runs; with
// GLIBC_TUNABLES=glibc.malloc.trim_threshold=268435456:glibc.malloc.mmap_threshold=268435456 the
// engine's own time shows: about 2.2 us per 100 registers from 100 to 100,000.
#include <benchmark/benchmark.h>

#include "codeexport/engine/templateengine.h"

using namespace vnt::codeexport;

namespace {

std::vector<CodeExportRegister> Registers(std::size_t n)
{
    std::vector<CodeExportRegister> regs;
    regs.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::string name = "REG" + std::to_string(i);
        regs.push_back({name, "Register " + std::to_string(i) + " settings", static_cast<std::uint32_t>(i), 2,
                        static_cast<std::uint32_t>(i * 37), 1});
    }
    return regs;
}

ExportTexts Texts(std::string registerTemplate)
{
    ExportTexts t;
    t.registerTemplate = std::move(registerTemplate);
    t.header = "/* Register settings for the QX@CHIPID@ */\r\n#ifndef VNTS_@CHIPID@_H\r\n#define VNTS_@CHIPID@_H";
    t.footer = "#endif";
    t.commentStart = "/*";
    t.commentEnd = "*/";
    t.withSummary = true;
    t.summary = "Product = QX7302\r\nChip version = A\r\nCrystal accuracy = 40 ppm\r\nX-tal frequency = 26 MHz\r\n"
                "RF output power = 0 dBm\r\nRX filterbandwidth = 541.666667 kHz\r\nDeviation = 127 kHz\r\n"
                "Datarate = 249.938965 kBaud\r\nModulation = MSK\r\nManchester enable = false";
    t.chipType = "7302";
    return t;
}

void BM_Export35Registers(benchmark::State& state)
{
    const auto regs = Registers(35);
    const ExportTexts texts = Texts("#define VNTS_@RN@@<<@ 0x@VH@ /* @Rd@ */");
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderExport(texts, regs));
}
BENCHMARK(BM_Export35Registers);

void BM_ExportThreeAlignments(benchmark::State& state)
{
    const auto regs = Registers(static_cast<std::size_t>(state.range(0)));
    const ExportTexts texts = Texts("    { @RN@,@<<@ 0x@AH@,@<<@ 0x@VH@ }@,@@<<@ /* @rd@ */");
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderExport(texts, regs));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ExportThreeAlignments)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
