/*
 * Builds a table of up to kMaxAdapters display records from the platform's display list, shows
 * their descriptions in a list dialog, and writes the chosen record's identifier into the
 * settings. run_adapter_setup drives the order: enumerate_adapters empties the table and refills
 * it through record_adapter, the dialog's index selects a record, write_adapter_value formats and
 * stores it, and release_adapter_record frees the copied strings. The global table and count are
 * shared, so an index stays meaningful only until the next enumeration or release.
 */
#include "tools/adapterpick/adapterpick.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/platform.h"

AdapterRecord adapter_record[kMaxAdapters];
i32 adapter_count;

namespace {

// A null input gives null, as does a failed allocation; the copy includes the terminator.
char* copy_string(const char* s) {
    if (!s) return nullptr;
    size_t n = std::strlen(s) + 1;
    char* out = static_cast<char*>(std::malloc(n));
    if (out) std::memcpy(out, s, n);
    return out;
}

void clear_record(AdapterRecord* r) {
    std::memset(r, 0, sizeof *r);
    r->index = -1;
    for (AdapterSubRecord& sub : r->subs) sub.index = -1;
}


}  // namespace

int record_adapter(const DriverId* guid, const char* description, const char* driver_name,
                   AdapterRecord* table) {
    // Returns 1 in every case, including a null or full table; displays beyond kMaxAdapters are
    // dropped without notice.
    if (!table) return 1;
    if (adapter_count >= kMaxAdapters) return 1;
    AdapterRecord* r = &table[adapter_count];
    clear_record(r);
    if (guid) {
        r->guid = *guid;
        // guid_pointer points at the record's own guid; with a null guid it stays null and guid
        // stays zero, which marks the primary display.
        r->guid_pointer = &r->guid;
    }
    r->driver_name = copy_string(driver_name);
    r->description = copy_string(description);
    r->index = adapter_count;
    ++adapter_count;
    return 1;
}

void enumerate_adapters() {
    // Releasing first lets a repeated enumeration start from an empty table instead of appending.
    release_adapter_record();
    std::vector<std::string> names = plat::list_displays();
    for (size_t i = 0; i < names.size(); ++i) {
        // System display names come as UTF-8; the dialog takes code page 1252.
        std::string name = plat::utf8_to_cp1252(names[i].c_str(), '?');
        std::string driver = "display" + std::to_string(i);
        if (i == 0) {
            record_adapter(nullptr, name.c_str(), driver.c_str(), adapter_record);
        } else {
            DriverId guid{};
            guid.data1 = static_cast<u32>(i);
            record_adapter(&guid, name.c_str(), driver.c_str(), adapter_record);
        }
    }
}

void release_adapter_record() {
    // All kMaxAdapters records are walked, not only adapter_count: cleared records hold null
    // pointers, and freeing null does nothing.
    for (AdapterRecord& r : adapter_record) {
        std::free(r.driver_name);
        std::free(r.description);
        for (AdapterSubRecord& sub : r.subs) {
            std::free(sub.name);
            std::free(sub.description);
        }
        clear_record(&r);
    }
    adapter_count = 0;
}

std::string format_adapter_value(const DriverId& g) {
    char text[128];
    // Display 2, for example, becomes "{2,0,0,0,0,0,0,0,0,0,0}", and the primary display has all
    // eleven fields 0.
    std::snprintf(text, sizeof text, "{%x,%x,%x,%x,%x,%x,%x,%x,%x,%x,%x}", g.data1, g.data2, g.data3, g.data4[0],
                  g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
    return text;
}

bool write_adapter_value(int selection) {
    if (selection < 0 || selection >= adapter_count) return false;
    std::string value = format_adapter_value(adapter_record[selection].guid);
    if (!plat::ini_write("GUIDS", "VIDEO", value.c_str())) {
        std::fprintf(stderr, "adapterpick: cannot write %s\n", plat::settings_path().c_str());
        return false;
    }
    return true;
}

int run_adapter_setup() {
    enumerate_adapters();
    std::vector<std::string> choices;
    for (int i = 0; i < adapter_count; ++i)
        choices.push_back(adapter_record[i].description ? adapter_record[i].description : "");
    // "Wählen Sie eine Grafikkarte für Zefaron 2 aus" in code page 1252.
    const char* text =
        "W\xe4hlen Sie eine Grafikkarte f\xfcr Zefaron 2 aus\n\n"
        "Grafik\n"
        "Grafikkarte";
    std::string why;
    int choice = plat::choose_from_list("Zefaron 2 Grafikkarten-Setup", text, choices, &why);
    // A choice that cannot be stored is a failure the caller must see.
    int status = 0;
    // -2 comes with a reason in why, which is printed; other negative choices write nothing; all
    // of these return 0, as does a successful write.
    if (choice == -2) std::fprintf(stderr, "adapterpick: %s; nothing was written\n", why.c_str());
    else if (choice >= 0 && !write_adapter_value(choice)) status = 1;
    release_adapter_record();
    return status;
}
