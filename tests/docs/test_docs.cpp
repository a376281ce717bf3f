// The documentation against the source: every trace line the program writes
// has its row in docs/trace.md, every input-script line kind and key name is
// in docs/script.md, and the README links both and keeps its lines short.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = ZEF_SOURCE_DIR;

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A format string as written in the source, where it was found.
struct Format {
    std::string text;  // the literal's characters, escapes resolved
    std::string where;  // file:line
};

// The string literals of the first argument of every trace_line call in the
// layers' sources. Adjacent literals are one; literals apart (the two sides
// of a ?:) are two formats.
std::vector<Format> trace_formats() {
    std::vector<Format> formats;
    for (const char* layer : {"platform", "media", "engine", "scene", "shell", "chapters", "interludes", "game"}) {
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / layer)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            const std::string s = read_text(entry.path());
            const std::string call = "trace_line(";
            for (size_t at = s.find(call); at != std::string::npos; at = s.find(call, at + 1)) {
                if (at > 0 && (std::isalnum(static_cast<unsigned char>(s[at - 1])) || s[at - 1] == '_')) continue;
                // The declaration and the definition take a parameter, not a literal.
                if (s.compare(at >= 5 ? at - 5 : 0, 5, "void ") == 0) continue;
                const std::string where = fs::relative(entry.path(), kRoot).string() + ":" +
                                          std::to_string(1 + std::count(s.begin(), s.begin() + at, '\n'));
                size_t i = at + call.size();
                int depth = 0;
                bool after_literal = false;
                std::vector<std::string> literals;
                while (i < s.size()) {
                    char c = s[i];
                    if (c == '"') {
                        std::string text;
                        for (++i; i < s.size() && s[i] != '"'; ++i) {
                            if (s[i] == '\\' && i + 1 < s.size()) {
                                ++i;
                                text += s[i] == 'n' ? '\n' : s[i] == 't' ? '\t' : s[i];
                            } else {
                                text += s[i];
                            }
                        }
                        ++i;
                        if (after_literal) literals.back() += text;
                        else literals.push_back(text);
                        after_literal = true;
                        continue;
                    }
                    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                        ++i;
                        continue;
                    }
                    if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
                        i = s.find('\n', i);
                        continue;
                    }
                    after_literal = false;
                    if (c == '(' || c == '[' || c == '{') ++depth;
                    else if (c == ')' || c == ']' || c == '}') {
                        if (depth == 0) break;
                        --depth;
                    } else if (c == ',' && depth == 0) {
                        break;
                    }
                    ++i;
                }
                for (const std::string& text : literals) formats.push_back({text, where});
            }
        }
    }
    return formats;
}

// A printf conversion: flags, width, precision, length, conversion.
const std::regex kConversion(R"(%[-+ #0]*[0-9*]*(?:\.[0-9*]+)?(?:hh|h|ll|l|z|j|t|L)?[diouxXeEfgGcsp])");

// The format as a line: every conversion a placeholder "<>", "%%" a "%".
std::string as_line(const std::string& format) {
    std::string line = std::regex_replace(format, kConversion, "<>");
    for (size_t at = line.find("%%"); at != std::string::npos; at = line.find("%%", at + 1)) line.erase(at, 1);
    return line;
}

// What a developer writes into the table's first cell for this format.
std::string suggested_form(const std::string& format) {
    std::string out;
    std::smatch m;
    std::string rest = format;
    while (std::regex_search(rest, m, kConversion)) {
        out += m.prefix().str();
        char conv = m.str().back();
        out += conv == 's' ? "<text>" : conv == 'c' ? "<letter>" : conv == 'x' || conv == 'X' ? "<hex>"
             : conv == 'f' || conv == 'g' || conv == 'e' ? "<value>" : "<n>";
        rest = m.suffix().str();
    }
    return out + rest;
}

// A row's line form as a pattern over as_line(): each <name> of the form
// stands for one word (a run without blanks), the rest is literal.
std::regex form_pattern(const std::string& form) {
    static const std::regex placeholder(R"(<[^<>]*>)");
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    std::string pattern;
    std::smatch m;
    std::string rest = form;
    while (std::regex_search(rest, m, placeholder)) {
        pattern += std::regex_replace(m.prefix().str(), special, "\\$&") + "[^ ]+";
        rest = m.suffix().str();
    }
    pattern += std::regex_replace(rest, special, "\\$&");
    return std::regex("^" + pattern + "$");
}

struct Row {
    std::vector<std::string> forms;  // the code spans of the first cell
    int line;                        // in docs/trace.md
};

// The table rows of docs/trace.md: the forms of their first cells.
std::vector<Row> trace_rows(std::vector<std::string>* sections) {
    std::vector<Row> rows;
    const std::vector<std::string> lines = lines_of(read_text(kRoot / "docs/trace.md"));
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        if (line.rfind("## ", 0) == 0) sections->push_back(line.substr(3));
        if (line.rfind("| `", 0) != 0) continue;
        // The first cell ends at the first '|' outside a code span.
        std::string cell;
        bool code = false;
        for (size_t i = 1; i < line.size(); ++i) {
            if (line[i] == '`') code = !code;
            if (line[i] == '|' && !code && line[i - 1] != '\\') break;
            cell += line[i];
        }
        Row row{{}, static_cast<int>(n + 1)};
        for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open + 1)) {
            size_t close = cell.find('`', open + 1);
            if (close == std::string::npos) break;
            std::string form = cell.substr(open + 1, close - open - 1);
            for (size_t at = form.find("\\|"); at != std::string::npos; at = form.find("\\|", at)) form.erase(at, 1);
            row.forms.push_back(form);
            open = close;
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(TraceDoc, EveryTraceLineOfTheSourceHasARow) {
    std::vector<std::string> sections;
    const std::vector<Row> rows = trace_rows(&sections);
    ASSERT_GT(rows.size(), 50u) << "docs/trace.md has lost its tables";
    std::vector<std::regex> patterns;
    for (const Row& row : rows)
        for (const std::string& form : row.forms) patterns.push_back(form_pattern(form));
    const std::vector<Format> formats = trace_formats();
    ASSERT_GT(formats.size(), 100u) << "no trace_line calls found below " << kRoot;
    std::string sections_list;
    for (const std::string& s : sections) sections_list += (sections_list.empty() ? "" : ", ") + ("\"" + s + "\"");
    for (const Format& f : formats) {
        // A line composed before the call (trace_line("%s", line)) has its
        // row written by hand: nothing here to match it with.
        if (f.text == "%s") continue;
        const std::string line = as_line(f.text);
        bool covered = false;
        for (const std::regex& p : patterns) covered = covered || std::regex_match(line, p);
        EXPECT_TRUE(covered) << "docs/trace.md has no row for the trace line \"" << f.text << "\" written at "
                             << f.where << ".\nAdd a row to the table of its subsystem in docs/trace.md ("
                             << sections_list << "):\n| `" << suggested_form(f.text)
                             << "` | when it is written | an example line |\nwith names for the <...> (each stands "
                                "for one word the line writes there) and the rest exactly as the format has it.";
    }
}

// The matching itself on a few cases: a placeholder takes one word, fixed
// words must be there, regex characters of a form are literal.
TEST(TraceDoc, FormsMatchTheirFormatsOnly) {
    struct Case {
        const char* form;
        const char* format;
        bool matches;
    } cases[] = {
        {"room <id>", "room %u", true},
        {"room <id>", "room file %s: %s", false},
        {"sound <kind> <channel> <archive><entry>", "sound effect %d S%d", true},
        {"chapter start <letter><objects>", "chapter start %c%s", true},
        {"wait bound <ms> ms", "wait bound %u ms", true},
        {"wait bound <ms>", "wait bound %u ms", false},
        {"the second actor's frames (<bytes> bytes) run past their entry",
         "the second actor's frames (%u bytes) run past their entry", true},
        {"music <c> speakers <a> <b>", "music %d speakers %.2f %.2f", true},
        {"say <mode> \"<text>\"", "say %u \"%s\"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::regex_match(as_line(c.format), form_pattern(c.form)), c.matches) << c.form << " / " << c.format;
}

TEST(ScriptDoc, NamesEveryLineKindAndKey) {
    const std::string doc = read_text(kRoot / "docs/script.md");
    ASSERT_FALSE(doc.empty());
    const std::string source = read_text(kRoot / "platform/headless/headless.cpp");
    std::vector<std::string> words;
    for (const char* re : {R"re(verb == "([a-z]+)")re", R"re(\{"([a-z]+)", Pointing::)re",
                           R"re(\{"([a-z0-9]+)", Key::)re"}) {
        const std::regex r(re);
        for (auto it = std::sregex_iterator(source.begin(), source.end(), r); it != std::sregex_iterator(); ++it)
            words.push_back((*it)[1].str());
    }
    ASSERT_GT(words.size(), 30u) << "the script's line kinds and key names were not found in headless.cpp";
    for (const std::string& w : words)
        EXPECT_NE(doc.find("`" + w), std::string::npos)
            << "docs/script.md does not name `" << w << "`, which platform/headless/headless.cpp reads";
    for (const char* w : {"@H", "#O", "script timeout", "script miss"})
        EXPECT_NE(doc.find(w), std::string::npos) << w;
}

TEST(Readme, LinksTheReferencesAndKeepsItsLinesShort) {
    const std::vector<std::string> lines = lines_of(read_text(kRoot / "README.md"));
    ASSERT_FALSE(lines.empty());
    std::string all;
    for (size_t n = 0; n < lines.size(); ++n) {
        EXPECT_LE(lines[n].size(), 400u) << "README.md line " << n + 1 << " is " << lines[n].size()
                                         << " characters long; long references belong in docs/";
        all += lines[n] + "\n";
    }
    EXPECT_NE(all.find("docs/trace.md"), std::string::npos);
    EXPECT_NE(all.find("docs/script.md"), std::string::npos);
}

}  // namespace
