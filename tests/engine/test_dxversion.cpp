// The graphics version check through both routes.
#include "engine/dxversion.h"
#include "tests/support/support.h"

namespace {

// check asserts kVersionOk and returns the version text, while the packed number comes back
// through the pointer.
class Version : public test::HeadlessTest {
   protected:
    std::string check(u32* packed) {
        char text[16];
        EXPECT_EQ(get_directx_version(packed, text, sizeof text), kVersionOk);
        return text;
    }
};

// The default system information reports 9.0c, packed as 9 << 16 | 0 << 8 | 3 = 589827, so the
// letter counts from a as 1. A space letter gives no suffix and a low byte of 0. A 3-byte buffer
// holds two characters and the terminator, giving "9.".
TEST_F(Version, SystemInformationRoute) {
    u32 packed = 0;
    EXPECT_EQ(check(&packed), "9.0c");
    EXPECT_EQ(packed, 589827u);
    plat::headless::set_graphics_version(true, 9, 0, 'C');  // upper-case letter is lowered
    EXPECT_EQ(check(&packed), "9.0c");
    plat::headless::set_graphics_version(true, 9, 0, ' ');
    EXPECT_EQ(check(&packed), "9.0");
    EXPECT_EQ(packed, 589824u);
    char small[3];
    get_directx_version(&packed, small, sizeof small);
    EXPECT_STREQ(small, "9.");
}

struct FileCase {
    std::vector<std::pair<const char*, u64>> files;
    const char* text;
    u32 packed;
};

TEST_F(Version, FileRouteLastPassingTestWins) {
    plat::headless::set_graphics_version(false, 0, 0, ' ');
    auto v = make_file_version;
    FileCase cases[] = {
        {{}, "0.0", 0},
        {{{"\\ddraw.dll", v(4, 2, 0, 95)}}, "1.0", 65536},
        {{{"\\ddraw.dll", v(4, 2, 0, 94)}}, "0.0", 0},
        {{{"\\ddraw.dll", v(4, 4, 0, 68)}, {"\\d3drg8x.dll", v(4, 4, 0, 70)}}, "3.0a", 3 * 65536 + 1},
        {{{"\\ddraw.dll", v(4, 7, 0, 700)}, {"\\dplayx.dll", v(4, 6, 3, 518)}}, "7.0", 7 * 65536},
        {{{"\\ddraw.dll", v(4, 6, 0, 436)}, {"\\dplayx.dll", v(4, 6, 3, 518)}}, "6.1a", (6 * 256 + 1) * 256 + 1},
        // The 8.0 row has one version for a major part of 4 and another for 5.
        {{{"\\ddraw.dll", v(4, 8, 0, 400)}}, "8.0", 8 * 65536},
        {{{"\\ddraw.dll", v(5, 1, 2258, 400)}}, "8.0", 8 * 65536},
        {{{"\\ddraw.dll", v(5, 1, 2258, 399)}}, "7.0", 7 * 65536},
        {{{"\\ddraw.dll", v(6, 0, 0, 0)}}, "7.0", 7 * 65536},
        {{{"\\ddraw.dll", v(5, 1, 2600, 0)}, {"\\d3d8.dll", v(5, 1, 2600, 901)}}, "8.1a", (8 * 256 + 1) * 256 + 1},
        {{{"\\ddraw.dll", v(5, 1, 2600, 0)}, {"\\d3d8.dll", v(4, 8, 1, 881)}, {"\\mpg2splt.ax", v(6, 3, 1, 885)}},
         "8.1b", (8 * 256 + 1) * 256 + 2},
        {{{"\\ddraw.dll", v(5, 1, 2600, 0)}, {"\\dpnet.dll", v(5, 2, 3677, 134)}}, "8.2", (8 * 256 + 2) * 256},
        // A readable d3d9.dll gives 9.0 whatever the others say, and ends the search.
        {{{"\\dpnet.dll", v(5, 2, 3677, 134)}, {"\\d3d9.dll", v(0, 0, 0, 1)}}, "9.0", 9 * 65536},
    };
    for (const FileCase& c : cases) {
        plat::headless::clear_system_file_versions();
        // The file table is cleared per row, so no version carries over to the next row.
        for (auto& [file, version] : c.files) plat::headless::set_system_file_version(file, version);
        u32 packed = 1;
        EXPECT_EQ(check(&packed), c.text);
        EXPECT_EQ(packed, c.packed) << c.text;
    }
}

TEST_F(Version, FileVersionsCompareMostSignificantHalfFirst) {
    EXPECT_EQ(compare_file_versions(make_file_version(4, 8, 0, 0), make_file_version(4, 7, 65535, 65535)), 1);
    EXPECT_EQ(compare_file_versions(make_file_version(4, 8, 0, 1), make_file_version(4, 8, 1, 0)), -1);
    EXPECT_EQ(compare_file_versions(make_file_version(1, 2, 3, 4), make_file_version(1, 2, 3, 4)), 0);
    EXPECT_EQ(make_file_version(1, 2, 3, 4), 0x0001000200030004ull);
    u64 out = 0;
    EXPECT_EQ(get_file_version(nullptr, &out), kVersionInvalidArg);
    EXPECT_EQ(get_file_version("\\ddraw.dll", nullptr), kVersionInvalidArg);
    EXPECT_EQ(get_file_version("\\none.dll", &out), kVersionFail);
}

}  // namespace
