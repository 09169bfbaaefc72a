// CalculateRegisters runs on every keystroke of the Normal View: time per call over a sweep of
// parameter sets, and for the inputs that make every mantissa/exponent search run to its end.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "plugins/radio-soc/core/profile/socprofiles.h"
#include "plugins/subghz/core/calc/rfcalc.h"
#include "plugins/transmitter/core/profile/txprofiles.h"

namespace {

// The reference chips, then the transmitters and the radio SoCs, which run the same engine over
// their own profiles.
std::vector<const vnt::rf::RfChipProfile*> Profiles()
{
    std::vector<const vnt::rf::RfChipProfile*> v;
    for (std::uint32_t chip : {0x7302, 0x8203, 0x8214, 0x8209, 0x8217}) {
        v.push_back(vnt::rf::GetReferenceProfile(chip));
    }
    for (std::uint32_t chip : vnt::transmitter::kServedChips) {
        v.push_back(vnt::transmitter::GetTransmitterProfile(chip));
    }
    for (std::uint32_t chip : {0x7318, 0x7319, 0x8238, 0x8241}) {
        v.push_back(&vnt::radiosoc::GetSocProfile(chip));
    }
    return v;
}

struct Input {
    const vnt::rf::RfChipProfile* profile;
    CNormalViewSettings settings;
};

// Inputs that ask for more than the registers hold: no candidate passes the target, so every
// search tries all its mantissas and exponents.
void MakeWorstCase(CNormalViewSettings& s)
{
    s.dataRate = 1e9;
    s.deviation = 1e9;
    s.channelSpacing = 1e9;
    s.rxFilterBandwidth = 1e-9;
}

std::vector<Input> MakeSweep(std::size_t n)
{
    std::mt19937 rng(7302);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const std::vector<const vnt::rf::RfChipProfile*> profiles = Profiles();
    std::vector<Input> v;
    v.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const vnt::rf::RfChipProfile* p = profiles[i % profiles.size()];
        CNormalViewSettings s = vnt::rf::DefaultNormalViewSettings(*p, 1 + static_cast<int>(i % 3));
        s.xtalFrequency = 26.0 + unit(rng);
        s.rfFrequency = p->rfMin + (p->rfMax - p->rfMin) * unit(rng);
        s.channelSpacing = 25.0 + 400.0 * unit(rng);
        s.channelNumber = static_cast<int>(i % 256);
        s.dataRate = 0.6 + 600.0 * unit(rng);
        s.deviation = 1.5 + 400.0 * unit(rng);
        s.rxFilterBandwidth = 50.0 + 850.0 * unit(rng);
        s.modulation = static_cast<int>(i % 8);
        s.outputPower = static_cast<int>(i % 19);
        s.paRamping = static_cast<int>(i % 2);
        s.preset = static_cast<int>(i % 21);
        if (i % 16 == 0) {
            MakeWorstCase(s);
        }
        v.push_back({p, s});
    }
    return v;
}

void BM_CalculateRegistersSweep(benchmark::State& state)
{
    const std::vector<Input> inputs = MakeSweep(100000);
    vnt::rf::RfCalcState calc;
    for (auto _ : state) {
        for (const Input& in : inputs) {
            benchmark::DoNotOptimize(vnt::rf::CalculateRegisters(in.settings, *in.profile, true, calc));
            benchmark::DoNotOptimize(calc.block.value[0]);
        }
    }
    // items_per_second is calls per second over the whole sweep.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(inputs.size()));
}
BENCHMARK(BM_CalculateRegistersSweep)->Unit(benchmark::kMillisecond);

void BM_CalculateRegistersWorstCase(benchmark::State& state)
{
    const vnt::rf::RfChipProfile& p = *vnt::rf::GetReferenceProfile(0x8214);
    CNormalViewSettings s = vnt::rf::DefaultNormalViewSettings(p, 1);
    MakeWorstCase(s);
    vnt::rf::RfCalcState calc;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vnt::rf::CalculateRegisters(s, p, true, calc));
        benchmark::DoNotOptimize(calc.block.value[0]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CalculateRegistersWorstCase);

} // namespace

BENCHMARK_MAIN();
