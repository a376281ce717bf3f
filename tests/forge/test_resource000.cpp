// The main archive writer lays out the head and the item tables.
#include "tests/support/support.h"
#include "tools/forge/resource000.h"

namespace {

// Little-endian 32-bit read. The top byte is widened to u32 before its shift, so a set high bit
// does not overflow an int.
u32 le32(const forge::Bytes& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<u32>(b[at + 3]) << 24;
}

TEST(Resource000Writer, HeadTablesAndItems) {
    forge::Resource000 archive;
    archive.head.install_type = 2;
    archive.head.volume_setting = 77;
    archive.items[2] = {1, 2, 3};
    archive.items[0] = {9};
    forge::Bytes b = forge::build_resource000(archive);
    // A 20-byte head, a 4-byte word, three 4-byte offsets and three 4-byte sizes, then 4 data
    // bytes: one for item 0 and three for item 2.
    ASSERT_EQ(b.size(), 20u + 4 + 3 * 8 + 4);
    EXPECT_EQ(b[0], 2);
    EXPECT_EQ(b[8], 77);
    EXPECT_EQ(le32(b, 20), 12u);
    u32 data = 24 + 24;
    // Data starts after the 48 bytes of head and tables. The empty item 1 takes no bytes, so its
    // offset equals item 2's, data + 1.
    EXPECT_EQ(le32(b, 24), data);
    EXPECT_EQ(le32(b, 28), data + 1);
    EXPECT_EQ(le32(b, 32), data + 1);
    EXPECT_EQ(le32(b, 36), 1u);
    EXPECT_EQ(le32(b, 40), 0u);
    EXPECT_EQ(le32(b, 44), 3u);
    EXPECT_EQ(b[data], 9);
    EXPECT_EQ(b[data + 3], 3);
}

}  // namespace
