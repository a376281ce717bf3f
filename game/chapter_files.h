// The files a partial installation keeps for one chapter at a time: the
// chapter's resource files ("RESOURCE\RESOURCE." + suffix), then its videos
// ("DATAV\DATAV" + suffix). A file's index within its chapter runs over the
// resources first and then the videos. Header-only, so that the forge writes
// the same lists the game moves.
#pragma once

#include <cstdio>

#include "platform/types.h"

struct ChapterFileList {
    u8 resource_count;
    u8 video_count;
    const char* const* suffixes;  // resource_count + video_count of them
};

constexpr u32 kMaxChapterFiles = 64;

namespace chapter_files_detail {
inline constexpr const char* kChapter1[] = {
    "M01",     "S01",     "SP1",     "A05",     "A08",     "A09",     "A10",     "A11",     "I01",
    "I02",     "A01.001", "A02.001", "A03.001", "A04.001", "A05.001", "A06.001", "A07.001", "A08.001",
    "A09.001", "A10.001", "A12.001", "I13.001", "I14.001", "I15.000", "I15.001", "I16.001", "I18.001"};
inline constexpr const char* kChapter2[] = {
    "M02",     "S02",     "SP1",     "C01",     "C02",     "C03",     "C04",     "C05",     "C05B",
    "C05C",    "C09",     "C10",     "C11",     "C12",     "C13",     "C14",     "C15",     "C16",
    "C17",     "C18",     "C19",     "C20",     "C21",     "I02",     "C28.001", "C29.001", "C30.001",
    "C31.000", "C31.001", "C32.001", "C34.001", "C35.000", "C35.001", "C36.001", "C37.000", "C37.001",
    "C38.001", "C39.000", "C39.001", "C39.002", "C40.001"};
inline constexpr const char* kChapter3[] = {
    "M03",      "S03",      "SP3",      "G01",      "G02",      "G03",      "G03B",     "G04",
    "G05",      "G06",      "G07",      "G08",      "G10",      "G11",      "G12",      "G13",
    "I02",      "C37.000",  "C37.001",  "G41.001",  "G41.002",  "G41.003",  "G42.001",  "G42.002",
    "G43.000",  "G43.001",  "G44.001",  "G45.001",  "G45.002",  "G46.000",  "G46.001",  "G47.001",
    "G48.001",  "G48.002",  "G48.003",  "G49.001",  "G50.001",  "G50.002",  "G50.003",  "G50.004",
    "G51.001",  "G52.001",  "G53.001",  "G54.001",  "G55A.000", "G55A.001", "G55B.001", "G55C.000",
    "G55C.001"};
inline constexpr const char* kChapter4[] = {
    "M04",      "S04",      "SP2",      "B01",      "B03",      "B04",      "B04A",     "B05",
    "B06",      "B07",      "B08",      "B09",      "B20",      "I02",      "B10.001",  "B11.001",
    "B14.001",  "B19.001",  "B23A.001", "B23B.001", "B24.001",  "B25A.001", "B25B.001", "B25C.001",
    "B26.000",  "B26.001",  "B26.002",  "B26.003",  "B26.004",  "B26.005",  "B26.006",  "B26.007",
    "B26.008",  "B64.000",  "B64.001",  "I18.001"};
inline constexpr const char* kChapter5[] = {
    "M05",     "S05",     "SP4",     "D06",     "D08",     "D09",     "D10",     "D11",
    "D12",     "D13",     "D14",     "D15",     "D16",     "D17",     "D20.001", "D21.000",
    "D21.001", "D21.002", "D33.000", "D33.001", "D33.002", "D56.001", "D57.001", "D58.001",
    "D59.001", "D60.002", "D60.003", "D60.004", "D60.005", "D63.000", "D63.001", "D67.001"};
inline constexpr const char* kChapter6[] = {
    "M06",     "S06",     "SP5",     "E01",     "E02",     "E03",     "E04",     "E05",
    "E07",     "E08",     "E10",     "E11",     "H02",     "H04",     "H06",     "E27.001",
    "E60.000", "E60.001", "E61.001", "E66.000", "E66.001", "E68.000", "E68.001", "E68.002",
    "E68.003", "E68.004", "E68.005", "E69.000", "E69.001", "E70.001"};
static_assert(sizeof kChapter1 / sizeof kChapter1[0] == 10 + 17);
static_assert(sizeof kChapter2 / sizeof kChapter2[0] == 24 + 17);
static_assert(sizeof kChapter3 / sizeof kChapter3[0] == 17 + 32);
static_assert(sizeof kChapter4 / sizeof kChapter4[0] == 14 + 22);
static_assert(sizeof kChapter5 / sizeof kChapter5[0] == 14 + 18);
static_assert(sizeof kChapter6 / sizeof kChapter6[0] == 15 + 15);
}  // namespace chapter_files_detail

// Index 0 stands for "no chapter" and lists nothing.
inline constexpr ChapterFileList chapter_file_lists[7] = {
    {0, 0, nullptr},
    {10, 17, chapter_files_detail::kChapter1},
    {24, 17, chapter_files_detail::kChapter2},
    {17, 32, chapter_files_detail::kChapter3},
    {14, 22, chapter_files_detail::kChapter4},
    {14, 18, chapter_files_detail::kChapter5},
    {15, 15, chapter_files_detail::kChapter6},
};

// How many files chapter 1-6 lists (0 for any other value).
inline u32 chapter_file_count(u8 chapter) {
    if (chapter < 1 || chapter > 6) return 0;
    return static_cast<u32>(chapter_file_lists[chapter].resource_count) + chapter_file_lists[chapter].video_count;
}

// The relative name of file `index` of the chapter ("RESOURCE\RESOURCE.M01",
// "DATAV\DATAVA01.001"); an empty name outside the list.
inline void chapter_file_name(u8 chapter, u32 index, char* out, u32 out_size) {
    if (!out || out_size == 0) return;
    out[0] = 0;
    if (index >= chapter_file_count(chapter)) return;
    const ChapterFileList& list = chapter_file_lists[chapter];
    const char* prefix = index < list.resource_count ? "RESOURCE\\RESOURCE." : "DATAV\\DATAV";
    std::snprintf(out, out_size, "%s%s", prefix, list.suffixes[index]);
}
