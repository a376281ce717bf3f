// Saved games at their largest: packing a state of ten full particle groups,
// both rings and chapter C's block (838 bytes); the whole save write of it
// (pack, the save and index files written, synced and renamed); and the
// load of that file (read, checked, unpacked).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/game_state.h"
#include "engine/memory.h"
#include "game/save_setup.h"
#include "platform/platform.h"
#include "scene/particles.h"
#include "shell/save_state.h"
#include "shell/saves.h"

namespace {

// A headless platform on a temporary data root, the game in room 3101 with
// every particle group full and both rings on.
bool set_up() {
    static bool done = false;
    if (done) return true;
    char folder[] = "/tmp/zef-bench-save-XXXXXX";
    if (!mkdtemp(folder)) return false;
    setenv("XDG_CONFIG_HOME", (std::string(folder) + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (std::string(folder) + "/state").c_str(), 1);
    plat::Options o;
    o.backend = plat::Backend::Headless;
    o.backend_given = true;
    o.data_root = folder;
    std::string error;
    if (!plat::init(o, &error) || !allocate_engine_memory()) return false;
    install_save_tables();
    read_save_index();
    room_id = 3101;
    loaded_chapter = 2;
    particle_group_count = kParticleGroups;
    for (int g = 0; g < kParticleGroups; ++g) {
        ParticleGroup& p = particle_groups[g];
        p = ParticleGroup{};
        p.count = kParticlesPerGroup;
        p.density = 100;
        p.spawn_left = 0;
        p.spawn_right = 1000;
        p.spawn_end_row = 1000;
        p.bank = 1;
    }
    footprints_enabled = 1;
    done = true;
    return true;
}

void BM_PackLargestState(benchmark::State& state) {
    if (!set_up()) {
        state.SkipWithError("set-up failed");
        return;
    }
    for (auto _ : state) {
        pack_save_state();
        benchmark::DoNotOptimize(save_state_length);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * save_state_length);
}
BENCHMARK(BM_PackLargestState);

void BM_WriteLargestSave(benchmark::State& state) {
    if (!set_up()) {
        state.SkipWithError("set-up failed");
        return;
    }
    for (auto _ : state) {
        ++save_count;
        if (!write_new_save()) {
            state.SkipWithError("the save failed");
            return;
        }
        state.PauseTiming();
        // The entry goes again, so every run writes the same number.
        delete_save_entry(static_cast<u16>(save_count - 1));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WriteLargestSave)->Unit(benchmark::kMillisecond);

void BM_LoadLargestSave(benchmark::State& state) {
    if (!set_up()) {
        state.SkipWithError("set-up failed");
        return;
    }
    ++save_count;
    if (!write_new_save()) {
        state.SkipWithError("the save failed");
        return;
    }
    const u16 entry = static_cast<u16>(save_count - 1);
    for (auto _ : state) {
        if (!load_game(entry)) {
            state.SkipWithError("the load was refused");
            return;
        }
    }
}
BENCHMARK(BM_LoadLargestSave)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
