/*
 * Reads and edits INI text held in a string. split_lines cuts it at each newline, trim strips
 * blanks, tabs and carriage returns, and section_of and key_of sort each line into a header, a key
 * line or neither. ini_find walks the lines, tracking whether the last header named the wanted
 * section, and returns the first matching key's value. ini_set walks them the same way but
 * rewrites or inserts one line, then joins all lines with a newline after each. Section and key
 * names are compared through detail::same_name.
 */
#include "platform/ini.h"

#include <vector>

#include "platform/backend.h"

namespace plat {
namespace {

std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

// A final newline adds no empty line: "a\n" gives one line, "a\n\nb" gives three with an empty
// middle one, and an empty text gives none.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A section header line gives its name; false for any other line.
bool section_of(const std::string& line, std::string* name) {
    std::string t = trim(line);
    // "[]" yields an empty name, text after the first ']' is ignored, and a '[' with no ']' is not
    // a header.
    if (t.size() < 2 || t.front() != '[') return false;
    size_t close = t.find(']');
    if (close == std::string::npos) return false;
    *name = trim(t.substr(1, close - 1));
    return true;
}

// A key line gives its key and value; comments and other lines give false.
bool key_of(const std::string& line, std::string* key, std::string* value) {
    std::string t = trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '#' || t[0] == '[') return false;
    size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    *key = trim(t.substr(0, eq));
    *value = trim(t.substr(eq + 1));
    return true;
}

}  // namespace

bool ini_find(const std::string& text, const std::string& section, const std::string& key,
              std::string* value) {
    std::string current;
    bool in_section = false;
    for (const std::string& line : split_lines(text)) {
        if (section_of(line, &current)) {
            in_section = detail::same_name(current, section);
            continue;
        }
        std::string k, v;
        // in_section starts false, so a key above the first header is never found; the first match
        // in a matching section wins.
        if (in_section && key_of(line, &k, &v) && detail::same_name(k, key)) {
            if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') ||
                                  (v.front() == '\'' && v.back() == '\'')))
                v = v.substr(1, v.size() - 2);
            *value = v;
            return true;
        }
    }
    return false;
}

std::string ini_set(const std::string& text, const std::string& section, const std::string& key,
                    const std::string& value) {
    std::vector<std::string> lines = split_lines(text);
    std::string current;
    bool in_section = false;
    int section_end = -1;  // index after the last line of the wanted section
    for (size_t i = 0; i < lines.size(); ++i) {
        if (section_of(lines[i], &current)) {
            in_section = detail::same_name(current, section);
            if (in_section) section_end = static_cast<int>(i) + 1;
            continue;
        }
        if (!in_section) continue;
        std::string k, v;
        if (key_of(lines[i], &k, &v) && detail::same_name(k, key)) {
            lines[i] = k + "=" + value;
            // Marks a rewrite in place so nothing is inserted below; -1 would mean the section was
            // never seen.
            section_end = -2;
            break;
        }
        // Blank lines don't move the end, so the new key follows the section's last non-blank
        // line: setting a/y in "[a]\nx=1\n\n[b]\n" inserts at index 2, giving
        // "[a]\nx=1\ny=2\n\n[b]\n".
        if (!trim(lines[i]).empty()) section_end = static_cast<int>(i) + 1;
    }
    if (section_end == -1) {
        if (!lines.empty() && !trim(lines.back()).empty()) lines.push_back("");
        lines.push_back("[" + section + "]");
        lines.push_back(key + "=" + value);
    } else if (section_end >= 0) {
        lines.insert(lines.begin() + section_end, key + "=" + value);
    }
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

}  // namespace plat
