// adapterpick: the display-setup tool. It lists the machine's displays (they
// stand for the display drivers, at most 16, in the order the system reports
// them), lets the user choose one, and writes the choice into ZEFARON2.INI,
// section "GUIDS", key "VIDEO", which the game reads at start-up. Only a
// confirmed choice writes; cancelling or closing writes nothing.
#pragma once

#include <string>

#include "platform/types.h"

struct DriverId {
    u32 data1;
    u16 data2;
    u16 data3;
    u8 data4[8];
};

struct AdapterSubRecord {
    char* name;
    char* description;
    i32 index;  // -1 when empty
};

struct AdapterRecord {
    char* driver_name;  // owned copy, null when none
    char* description;  // owned copy, null when none: the text shown
    i32 index;          // -1 when the record is empty
    DriverId guid;   // all zero for the primary display
    DriverId* guid_pointer;  // &guid, or null for the primary display
    i32 sub_count;
    AdapterSubRecord subs[8];  // never filled; freed at exit all the same
};

constexpr int kMaxAdapters = 16;
extern AdapterRecord adapter_record[kMaxAdapters];
extern i32 adapter_count;

// The enumeration step for one display: fills the next record (copying the
// strings) and returns 1 to go on; a full table records nothing more, a null
// table does nothing.
int record_adapter(const DriverId* guid, const char* description, const char* driver_name,
                   AdapterRecord* table);
// Records the displays the platform reports: the first (the primary) with
// no identifier, display i > 0 with Data1 = i and the rest zero.
void enumerate_adapters();
void release_adapter_record();

// "{%x,%x,...}": Data1, Data2, Data3 and the eight Data4 bytes in lower-case
// hexadecimal without leading zeros.
std::string format_adapter_value(const DriverId& guid);
// Writes the value of record `selection`; nothing when it is negative or
// not below the adapter count. True when a value was written.
bool write_adapter_value(int selection);

// The program: enumerate, ask, write on a confirmed choice. Returns the exit
// code: 0, or 1 when a confirmed choice cannot be written.
int run_adapter_setup();
