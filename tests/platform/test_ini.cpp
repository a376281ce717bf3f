/*
 * Tests the INI helpers. ini_find matches section and key names case-insensitively, trims spaces,
 * CR and quotes, and leaves the output untouched when it finds nothing. ini_set replaces a key,
 * adds it at the end of its section, or appends the section, and keeps all other text.
 */
#include "platform/ini.h"

#include <gtest/gtest.h>

namespace {

TEST(Ini, FindsKeysCaseInsensitivelyWithinTheirSection) {
    const std::string text =
        "; the game's settings\n[Other]\nVIDEO=wrong\n\n[guids]\r\n  video = \"{1,2}\"  \r\nAUDIO=x\n";
    std::string v;
    ASSERT_TRUE(plat::ini_find(text, "GUIDS", "VIDEO", &v));
    EXPECT_EQ(v, "{1,2}");
    ASSERT_TRUE(plat::ini_find(text, "other", "video", &v));
    EXPECT_EQ(v, "wrong");
    EXPECT_FALSE(plat::ini_find(text, "GUIDS", "MISSING", &v));
    EXPECT_FALSE(plat::ini_find(text, "NONE", "VIDEO", &v));
}

TEST(Ini, MalformedLinesAreSkipped) {
    std::string v = "kept";
    EXPECT_FALSE(plat::ini_find("[GUIDS\nVIDEO\n=x\n", "GUIDS", "VIDEO", &v));
    EXPECT_EQ(v, "kept");
    EXPECT_FALSE(plat::ini_find("", "GUIDS", "VIDEO", &v));
}

TEST(Ini, SetReplacesAddsOrAppendsAndKeepsTheRest) {
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"", "[GUIDS]\nVIDEO=v\n"},
        {"[A]\nx=1\n", "[A]\nx=1\n\n[GUIDS]\nVIDEO=v\n"},
        {"[GUIDS]\nVIDEO=old\nOTHER=2\n", "[GUIDS]\nVIDEO=v\nOTHER=2\n"},
        {"[GUIDS]\nOTHER=2\n\n[B]\ny=3\n", "[GUIDS]\nOTHER=2\nVIDEO=v\n\n[B]\ny=3\n"},
        {"; c\n[guids]\nvideo = old\n", "; c\n[guids]\nvideo=v\n"},
    };
    // A replaced key keeps the file's own spelling of its name and loses its spaces, and a section
    // appended after existing text is preceded by a blank line.
    for (const Case& c : cases) EXPECT_EQ(plat::ini_set(c.before, "GUIDS", "VIDEO", "v"), c.after) << c.before;
}

}  // namespace
