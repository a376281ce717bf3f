// The sound archives' index and the file callbacks over their entries.
#include <dirent.h>

#include <cstring>

#include "engine/sound_archive.h"
#include "tests/support/support.h"
#include "tools/forge/sound.h"

namespace {

using forge::Bytes;

// Each test writes an archive built by forge to RESOURCE/RESOURCE.S00 and reads its index with
// read_archive_index_g, which returns 1 on success and fills g_archive. Handles then come from
// archive_file_open, are read and sought with the archive_file_* calls, and go back through
// archive_file_close.
class SoundArchiveTest : public test::HeadlessTest {
   protected:
    // An ASSERT here leaves only this helper, so a failed write lets the calling test run on.
    void write_g(const Bytes& archive) { ASSERT_TRUE(forge::write_file(data("RESOURCE/RESOURCE.S00"), archive)); }
    // Three entries of 10, 20 and 30 bytes; entry k is filled with k + 1.
    void write_three() {
        std::vector<forge::SoundEntry> entries;
        for (u8 k = 0; k < 3; ++k) entries.push_back({0, Bytes(10u * (k + 1), static_cast<u8>(k + 1))});
        write_g(forge::build_sound_archive(entries));
        ASSERT_EQ(read_archive_index_g("RESOURCE.S00"), 1u);
    }
    void* open(const char* name) {
        void* handle = nullptr;
        // A refused open gives nullptr, so the tests compare results against nullptr.
        return archive_file_open(name, &handle) ? handle : nullptr;
    }
};

// Counts the entries of /proc/self/fd, which include "." and ".." and the directory's own
// descriptor. Only differences between two counts are meaningful.
int open_descriptors() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++n;
        closedir(d);
    }
    return n;
}

// Names are G plus the four-digit index. Type 1 gives .mp3, while types 0 and 2 give .wav. Indexes
// outside 0..count-1 give nullptr.
TEST_F(SoundArchiveTest, NamesFollowTheTypeByte) {
    std::vector<forge::SoundEntry> entries(9);
    entries[7].type = 1;
    entries[8].type = 2;
    write_g(forge::build_sound_archive(entries));
    ASSERT_EQ(read_archive_index_g("RESOURCE.S00"), 1u);
    EXPECT_EQ(g_archive.count, 9);
    EXPECT_STREQ(archive_entry_name(g_archive, 0), "G0000.wav");
    EXPECT_STREQ(archive_entry_name(g_archive, 7), "G0007.mp3");
    EXPECT_STREQ(archive_entry_name(g_archive, 8), "G0008.wav");
    EXPECT_EQ(archive_entry_name(g_archive, 9), nullptr);
    EXPECT_EQ(archive_entry_name(g_archive, -1), nullptr);
}

TEST_F(SoundArchiveTest, CountsOfZeroOrLessGiveAnEmptyTable) {
    // Read as signed 32-bit values, these three counts are zero or negative, so each leaves an
    // empty table.
    for (u32 count : {0u, 0x80000000u, 0xFFFFFFFFu}) {
        Bytes index;
        forge::put_u32(index, count);
        forge::put_bytes(index, Bytes(40, 0));
        write_g(index);
        ASSERT_EQ(read_archive_index_g("RESOURCE.S00"), 1u);
        EXPECT_EQ(g_archive.count, 0) << count;
        EXPECT_EQ(open("G0000.wav"), nullptr);
    }
}

TEST_F(SoundArchiveTest, IndexesAreBoundedByTheTable) {
    // 200 entries where the table holds 150: the first 150 are kept.
    write_g(forge::build_sound_archive(std::vector<forge::SoundEntry>(200, {0, Bytes(4, 9)})));
    ASSERT_EQ(read_archive_index_g("RESOURCE.S00"), 1u);
    // 150 is the table's capacity, so G0149 is the last name that opens.
    EXPECT_EQ(g_archive.count, 150);
    void* last = open("G0149.wav");
    EXPECT_NE(last, nullptr);
    archive_file_close(last);
    EXPECT_EQ(open("G0150.wav"), nullptr);

    // An index that claims 5 entries and holds 2 and a half keeps the 2.
    Bytes cut = forge::build_sound_archive(std::vector<forge::SoundEntry>(2, {0, Bytes(4, 9)}));
    cut[0] = 5;
    // A 4-byte count plus 9 bytes per record: two whole records and 5 bytes of a third.
    cut.resize(4 + 9 * 2 + 5);
    write_g(cut);
    ASSERT_EQ(read_archive_index_g("RESOURCE.S00"), 1u);
    EXPECT_EQ(g_archive.count, 2);
}

TEST_F(SoundArchiveTest, OpenRefusesWhatIsNotAnEntry) {
    write_three();
    Bytes archive = test::read_file(data("RESOURCE/RESOURCE.S00"));
    // Entry 2's size reaches one byte beyond the file.
    archive[4 + 9 * 2 + 4] = 31;
    write_g(archive);
    ASSERT_EQ(read_archive_index_g("RESOURCE.S00"), 1u);
    // These are in turn: one past the count, a negative index, lowercase, a wrong letter, too many
    // digits, and the oversized entry.
    for (const char* name : {"G0003.wav", "G-001.wav", "g0000.wav", "X0000.wav", "G0002.wav", "G99999999999999.wav"})
        EXPECT_EQ(open(name), nullptr) << name;
    void* handle = open("G0001.wav");
    EXPECT_NE(handle, nullptr);
    archive_file_close(handle);
    // Refused opens raise no message box.
    EXPECT_TRUE(boxes().empty());
}

TEST_F(SoundArchiveTest, SeeksAndReadsStayInsideTheEntry) {
    write_three();
    void* h = open("G0001.wav");  // 20 bytes of 2, then entry 2's 3s
    ASSERT_NE(h, nullptr);
    // Whence 0, 1 and 2 seek from the start, the current position and the end. The new position is
    // returned, clamped to 0..20 for this 20-byte entry.
    EXPECT_EQ(archive_file_seek(h, 0, 2), 20);
    u8 buffer[64];
    EXPECT_EQ(archive_file_read(h, buffer, 64), 0u);
    EXPECT_EQ(archive_file_seek(h, -3, 2), 17);
    EXPECT_EQ(archive_file_read(h, buffer, 64), 3u);
    EXPECT_EQ(archive_file_seek(h, 0, 0), 0);
    std::memset(buffer, 0, sizeof buffer);
    EXPECT_EQ(archive_file_read(h, buffer, 64), 20u);
    EXPECT_EQ(buffer[19], 2);
    // buffer[20] stays at its memset 0, so the read did not run into entry 2's bytes.
    EXPECT_EQ(buffer[20], 0);
    EXPECT_EQ(archive_file_seek(h, 5, 0), 5);
    EXPECT_EQ(archive_file_seek(h, 4, 1), 9);
    // 9 + 100 clamps to the entry's size of 20, and the next line's -50 clamps to 0.
    EXPECT_EQ(archive_file_seek(h, 100, 1), 20);
    EXPECT_EQ(archive_file_seek(h, -50, 0), 0);
    archive_file_close(h);
}

TEST_F(SoundArchiveTest, TwoOpensOfOneEntryAreIndependent) {
    write_three();
    void* a = open("G0002.wav");
    void* b = open("G0002.wav");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    u8 buffer[30];
    EXPECT_EQ(archive_file_read(a, buffer, 25), 25u);
    // Each handle keeps its own position, so a's read of 25 leaves b at 0.
    EXPECT_EQ(archive_file_seek(b, 0, 1), 0);
    EXPECT_EQ(archive_file_read(b, buffer, 30), 30u);
    EXPECT_EQ(archive_file_read(a, buffer, 30), 5u);
    archive_file_close(a);
    EXPECT_EQ(archive_file_read(b, buffer, 30), 0u);
    archive_file_close(b);
}

// An entry stays what it was opened as when the tables are read again (a
// chapter load), and its close closes its file whatever the tables hold.
TEST_F(SoundArchiveTest, AnOpenEntryOutlivesANewIndex) {
    write_three();
    int before = open_descriptors();
    void* h = open("G0001.wav");
    ASSERT_NE(h, nullptr);
    // Each open handle holds exactly one descriptor of its own.
    EXPECT_EQ(open_descriptors(), before + 1);
    write_g(forge::build_sound_archive({{0, Bytes(3, 7)}}));
    ASSERT_EQ(read_archive_index_g("RESOURCE.S00"), 1u);
    EXPECT_EQ(g_archive.count, 1);
    // The handle still sees its 20-byte entry, although the new table has one 3-byte entry.
    EXPECT_EQ(archive_file_seek(h, 0, 2), 20);
    archive_file_close(h);
    archive_file_close(nullptr);
    EXPECT_EQ(open_descriptors(), before);
}

TEST_F(SoundArchiveTest, AMissingArchiveLeavesAnEmptyTable) {
    write_three();
    // The missing archive gives 0 and an empty v_archive, and raises exactly one message box
    // naming the path.
    EXPECT_EQ(read_archive_index_v("DATAAA.000"), 0u);
    EXPECT_EQ(v_archive.count, 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "ERROR: File not found: DATAA\\DATAAA.000");
    EXPECT_EQ(open("V0000.wav"), nullptr);
}

}  // namespace
