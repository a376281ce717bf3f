// The install source of a partial installation ("the disc"): a folder holding
// RESOURCE and DATAV with the files each chapter moves onto the hard disk.
#pragma once

#include <string>

#include "tools/forge/bytes.h"

namespace forge {

// A file's stand-in contents: its name, then a repeating pattern, `bytes`
// bytes in all (so a copy can be checked byte for byte).
Bytes disc_filler(const std::string& name, u32 bytes);

// Writes every file chapter 1-6 lists below `folder`: the chapter's music
// and sound archives (RESOURCE.M0n, RESOURCE.S0n, one short tone each) and
// for every other file `filler_bytes` bytes of disc_filler.
bool write_disc_chapter(const std::string& folder, u8 chapter, u32 filler_bytes, std::string* error);

// The local path of a Windows-style relative name below a folder.
std::string disc_path(const std::string& folder, const std::string& relative);

}  // namespace forge
