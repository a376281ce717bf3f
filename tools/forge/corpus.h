// Seed inputs for the fuzz targets, one folder per target.
#pragma once

#include <string>

namespace forge {

bool write_fuzz_corpus(const std::string& folder, std::string* error);

}  // namespace forge
