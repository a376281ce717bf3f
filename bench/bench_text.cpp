// Text: the subtitle layout and drawing of a part (they run inside the frame
// that starts it), measuring a line, the action line (built on hover) and
// drawing the status line, on the forge's fonts.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "engine/archive.h"
#include "scene/phrases.h"
#include "scene/clicks.h"
#include "scene/speech.h"
#include "scene/status_line.h"
#include "scene/text_tables.h"
#include "tools/forge/font.h"

namespace {

void load_fonts() {
    static bool loaded = false;
    if (loaded) return;
    forge::FontItems fonts[2] = {forge::build_font(2, 6), forge::build_font(1, 8)};
    for (int f = 0; f < 2; ++f) {
        std::memcpy(glyph_pixels[f], fonts[f].pixels.data(), kGlyphPixelBytes);
        std::memcpy(glyph_table[f], fonts[f].records.data(), kFontGlyphs * kGlyphRecordBytes);
    }
    set_text_colour(12, 255, 255, 255);
    loaded = true;
}

// 324 characters: short words filling two and a bit lines, so the last line
// is short and the layout balances, then blanks.
std::string balancing_text() {
    const char* words[] = {"ab", "cde", "f", "ghij", "kl", "mno", "pq", "r", "stu", "vw"};
    std::string text;
    for (int i = 0; text.size() < 215; ++i) text += std::string(words[i % 10]) + " ";
    text.resize(324, ' ');
    return text;
}

void BM_LayoutAndDrawSubtitles(benchmark::State& state) {
    load_fonts();
    std::string text = balancing_text();
    std::memset(text_records[0], 0, kTextRecordBytes);
    std::memcpy(text_records[0], text.data(), text.size());
    for (auto _ : state) {
        u8 lines = layout_subtitles(0, 0);
        draw_subtitles(12, lines, 0);
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_LayoutAndDrawSubtitles)->Unit(benchmark::kMicrosecond);

void BM_MeasureText(benchmark::State& state) {
    load_fonts();
    std::string line;
    for (int i = 0; line.size() < 100; ++i) line += (i % 7 == 6) ? ' ' : static_cast<char>('a' + i % 26);
    line.resize(100);
    for (auto _ : state) benchmark::DoNotOptimize(measure_text(line.c_str(), 0));
}
BENCHMARK(BM_MeasureText)->Unit(benchmark::kMicrosecond);

// A held object over a hotspot whose combination, with two names of 60
// characters, composes far wider than the line: the width cut runs.
void BM_ShowActionLineWithCut(benchmark::State& state) {
    load_fonts();
    set_text_colour(10, 255, 255, 255);
    std::string object(60, 'k'), hotspot(60, 'm');
    for (size_t i = 7; i < 60; i += 8) object[i] = hotspot[i] = ' ';
    store_text(object_names[40], object.c_str());
    store_text(hotspot_names[4], hotspot.c_str());
    store_text(object_on_hotspot_texts[40][4], "leuchte mit der # in den @, dann mit der # hinter den @");
    held_object.store(40);
    displayed_action[0] = 40;
    displayed_action[1] = 4;
    displayed_action[2] = 0;
    for (auto _ : state) {
        current_action[0] = 255;
        show_action_line(0);
        benchmark::DoNotOptimize(status_text[0]);
    }
    held_object.store(0);
}
BENCHMARK(BM_ShowActionLineWithCut)->Unit(benchmark::kMicrosecond);

// A line of 200 characters drawn into the band.
void BM_DrawStatusLine(benchmark::State& state) {
    load_fonts();
    set_text_colour(10, 255, 255, 255);
    std::string line;
    for (int i = 0; line.size() < 200; ++i) line += (i % 6 == 5) ? ' ' : static_cast<char>('a' + i % 26);
    std::memcpy(status_text, line.data(), 200);
    status_text[200] = 0;
    status_colour = 10;
    for (auto _ : state) {
        draw_status_line();
        benchmark::DoNotOptimize(status_text[0]);
    }
}
BENCHMARK(BM_DrawStatusLine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
