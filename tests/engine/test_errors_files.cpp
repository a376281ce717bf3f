// Data file routing by name, the descrambler and the numbered messages.
#include <cstring>

#include "engine/errors.h"
#include "engine/files.h"
#include "tests/support/support.h"

namespace {

class DataFiles : public test::HeadlessTest {};

// In these cases only upper-case names starting DATAA, DATAV or SAVEGAME get their own folder.
// Every other name, lower case, short or empty, falls to RESOURCE, and each folder ends in a
// backslash.
TEST(DataFolders, ChosenByTheNameUpperCaseOnly) {
    struct Case {
        const char* name;
        const char* folder;
    } cases[] = {
        {"RESOURCE.000", "RESOURCE\\"}, {"DATAAA.000", "DATAA\\"},   {"DATAVT00.000", "DATAV\\"},
        {"DATAVA01.001", "DATAV\\"},    {"DATXX.000", "RESOURCE\\"}, {"D", "RESOURCE\\"},
        {"SAVEGAME.ZOZ", "SAVEGAME\\"}, {"resource.000", "RESOURCE\\"}, {"dataaa.000", "RESOURCE\\"},
        {"savegame.001", "RESOURCE\\"}, {"X.BIN", "RESOURCE\\"},     {"", "RESOURCE\\"},
    };
    for (const Case& c : cases) EXPECT_STREQ(data_folder_for(c.name), c.folder) << c.name;
}

// Each file holds one marker byte, so reading it proves which folder the name was opened from; no
// box may appear.
TEST_F(DataFiles, OpensInTheChosenFolder) {
    forge::write_text(data("DATAA/DATAAA.000"), "a");
    forge::write_text(data("DATAV/DATAVT00.000"), "v");
    forge::write_text(data("SAVEGAME/SAVEGAME.ZOZ"), "s");
    for (auto [name, ch] : {std::pair{"DATAAA.000", 'a'}, {"DATAVT00.000", 'v'}, {"SAVEGAME.ZOZ", 's'}}) {
        FILE* f = open_data_file(name, "rb");
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(std::fgetc(f), ch);
        std::fclose(f);
    }
    EXPECT_TRUE(boxes().empty());
}

// A missing save file returns null with no box. Any other missing file returns null and shows an
// exclamation box with the folder and name joined by a backslash.
TEST_F(DataFiles, MissingFileShowsItsPathButMissingSaveFilesAreSilent) {
    EXPECT_EQ(open_data_file("SAVEGAME.007", "rb"), nullptr);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(open_data_file("dataaa.000", "rb"), nullptr);  // lower case: looked for as a resource
    EXPECT_EQ(open_data_file("DATAVX01.001", "rb"), nullptr);
    EXPECT_EQ(boxes(), (std::vector<std::string>{"ERROR: File not found: RESOURCE\\dataaa.000",
                                                 "ERROR: File not found: DATAV\\DATAVX01.001"}));
    EXPECT_EQ(plat::headless::message_boxes()[0].icon, plat::Icon::Exclamation);
}

// Each stored byte is XORed with the byte stored before it, and the first with the seed:
// 0x10^0x01=0x11, 0x30^0x10=0x20, 0x33^0x30=0x03, 0x00^0x33=0x33. The round trip below shows that
// scramble_buffer undoes this, bytes above 0x7F included.
TEST(Descrambler, EachByteIsXoredWithThePreviousStoredByte) {
    u8 stored[] = {0x10, 0x30, 0x33, 0x00};
    descramble_buffer(stored, 4, 0x01);
    EXPECT_EQ(stored[0], 0x11);
    EXPECT_EQ(stored[1], 0x20);
    EXPECT_EQ(stored[2], 0x03);
    EXPECT_EQ(stored[3], 0x33);

    u8 same[] = {0x41, 0x42};
    descramble_buffer(same, 0, 0x55);  // length 0 changes nothing
    EXPECT_EQ(same[0], 0x41);
    descramble_buffer(same, 1, 0);  // seed 0 keeps the first byte
    EXPECT_EQ(same[0], 0x41);
    EXPECT_EQ(same[1], 0x42);

    const char text[] = "PHRASE NOT FOUND: \xe4\xf6\xfc";
    u8 buf[sizeof text];
    std::memcpy(buf, text, sizeof text);
    scramble_buffer(buf, sizeof text, 0xA7);
    // The scrambled bytes must differ, so the round trip cannot pass by leaving the buffer alone.
    EXPECT_NE(std::memcmp(buf, text, sizeof text), 0);
    descramble_buffer(buf, sizeof text, 0xA7);
    EXPECT_EQ(std::memcmp(buf, text, sizeof text), 0);
}

// Copies what follows the last backslash, or the whole path when there is none, and an empty
// string for a trailing backslash. The output is cut to size minus one plus a terminator, so
// LONGNAME into 5 bytes gives LONG.
TEST(FileNameOfPath, PartAfterTheLastBackslash) {
    char out[16];
    file_name_of_path("DATAV\\DATAVA01.001", out, sizeof out);
    EXPECT_STREQ(out, "DATAVA01.001");
    file_name_of_path("PLAIN.BIK", out, sizeof out);
    EXPECT_STREQ(out, "PLAIN.BIK");
    file_name_of_path("A\\", out, sizeof out);
    EXPECT_STREQ(out, "");
    char small[5];
    file_name_of_path("X\\LONGNAME.BIK", small, sizeof small);
    EXPECT_STREQ(small, "LONG");
}

class Errors : public test::HeadlessTest {};

// Each numbered text appears in an ERROR box with the error icon, byte for byte as stored in code
// page 1252, and is shorter than kErrorRowBytes so its terminator fits. Codes 0 and 6 are empty
// rows.
TEST_F(Errors, TextsExactlyAsWrittenInCodePage1252) {
    struct Case {
        u8 code;
        const char* text;
    } cases[] = {
        {1, "Nicht genug Arbeitsspeicher, um Zefaron2 zu starten."},
        {2, "DirectX 9.0 ist nicht installiert."},
        {3, "Fehler beim Initialisieren von DirectX. Bitte installieren Sie DirectX erneut."},
        {4, "Fehler beim Initialisieren von DirectSound. Beenden Sie alle Anwendungen, die auf Ihre Soundkarte "
            "zugreifen, und versuchen Sie erneut, Zefaron zu starten."},
        {5, "Systemfehler. Bitte fahren Sie Ihren Rechner neu hoch und probieren Sie es noch einmal."},
        {7, "Systemressourcen nicht ausreichend. Bitte starten Sie Windows erneut und probieren Sie es noch "
            "einmal."},
        {8, "DirectX Media ist nicht installiert."},
        {9, "Zefaron2 konnte nicht richtig installiert werden. Bitte versuchen Sie es erneut."},
        {10, "Die Grafikeinstellungen f\xfcr Zefaron sind nicht konfiguriert worden."},
        {11, "Video kann nicht abgespielt werden. \nDer von  Zefaron ben\xf6tigte Codec konnte nicht gefunden "
             "werden. Installieren Sie den Windows Media Player 7 oder h\xf6her."},
    };
    for (const Case& c : cases) {
        plat::headless::clear_message_boxes();
        show_error_message(c.code);
        ASSERT_EQ(plat::headless::message_boxes().size(), 1u);
        const auto& box = plat::headless::message_boxes()[0];
        EXPECT_EQ(box.caption, "ERROR");
        EXPECT_EQ(box.text, c.text) << int(c.code);
        EXPECT_EQ(box.icon, plat::Icon::Error);
        EXPECT_LT(std::strlen(error_messages[c.code]), static_cast<size_t>(kErrorRowBytes));
    }
    EXPECT_STREQ(error_messages[0], "");
    EXPECT_STREQ(error_messages[6], "");
}

}  // namespace
