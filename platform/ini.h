// INI text handling, independent of any file: used by the settings calls and
// fuzzed on its own.
#pragma once

#include <string>

namespace plat {

// Looks a key up in INI text. Section and key match case-insensitively;
// blanks around the value are dropped, as are one pair of enclosing quotes.
// Returns false (and leaves *value alone) when the key is absent.
bool ini_find(const std::string& text, const std::string& section, const std::string& key,
              std::string* value);

// Returns the text with the key set (added to its section, or a new section
// at the end); every other line is kept as it was.
std::string ini_set(const std::string& text, const std::string& section, const std::string& key,
                    const std::string& value);

}  // namespace plat
