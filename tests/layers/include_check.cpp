// The include check: reads the table of layers and every include of a source tree, and reports what breaks the table and every circle of files.
#include "include_check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// One include directive found in a source file; line counts from 1, and target is the quoted path
// as written or the text "<windows.h>" for that one angled include.
struct include_line {
    std::string file; // relative to the root
    int line;
    std::string target; // as written
};

// The table: each folder in order, bottom up, with the folders it may include.
struct layer_table {
    // Folder names in the order their lines appear in the table; a line may list only folders
    // already here, so each later line sits above the earlier ones.
    std::vector<std::string> order;
    // A folder with no entry here is reported by check_includes as missing from the table, and its
    // includes are then not checked against the table.
    std::map<std::string, std::set<std::string>> may_use;
    int line_of_windows = 0;
    std::set<std::string> windows; // folders that may include <windows.h>
};

// Text before the first '/', e.g. "low/down.h" gives "low"; a path with no '/' comes back whole,
// because find returns npos.
std::string folder_of(const std::string& path) { return path.substr(0, path.find('/')); }

// A .cpp and its own header are one unit: the path without its extension.
std::string unit_of(const std::string& path) { return path.substr(0, path.rfind('.')); }

// Reads "name: folder folder ..." lines, skipping blank ones and ones starting with '#'. A missing
// file adds a problem and yields an empty table, so every folder of the tree is then reported as
// missing too.
layer_table read_table(const fs::path& file, std::vector<std::string>* problems)
{
    layer_table table;
    std::ifstream in(file);
    if (!in)
        problems->push_back(file.string() + ": no table of layers");
    std::string text;
    // n counts every line, skipped ones included, so the numbers in problems match the file as it
    // is seen in an editor.
    for (int n = 1; std::getline(in, text); n++) {
        if (text.empty() || text[0] == '#')
            continue;
        size_t colon = text.find(':');
        std::string name = text.substr(0, colon);
        // A line with no colon makes the whole line the name with nothing listed; the name keeps
        // any spaces written before the colon.
        std::istringstream rest(colon == std::string::npos ? "" : text.substr(colon + 1));
        std::set<std::string> listed;
        for (std::string folder; rest >> folder;)
            listed.insert(folder);
        if (name == "windows.h") {
            table.windows = listed;
            continue;
        }
        // Each listed folder must appear on an earlier line, so "high: low" placed above the low
        // line is reported, and so is a folder that lists itself.
        for (const std::string& below : listed)
            if (std::find(table.order.begin(), table.order.end(), below) == table.order.end())
                problems->push_back("layers.txt:" + std::to_string(n) + ": " + name + " may use " + below +
                                    ", which is not below it");
        // The folder is added even after a problem on its line, so later lines may still name it;
        // a repeated name is appended again and its list replaced.
        table.order.push_back(name);
        table.may_use[name] = listed;
    }
    return table;
}

// Walks root recursively and keeps only .h and .cpp files, recording their paths relative to root
// with '/' separators. Every quoted include is kept; of the angled ones, only <windows.h> is kept.
std::vector<include_line> read_includes(const fs::path& root, std::vector<std::string>* files)
{
    // The ^\s* anchor means a directive behind "//" or after code on the same line is not matched.
    static const std::regex quoted(R"(^\s*#\s*include\s*"([^"]+)\")");
    static const std::regex angled(R"(^\s*#\s*include\s*<([^>]+)>)");
    std::vector<include_line> includes;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        std::string file = fs::relative(entry.path(), root).generic_string();
        files->push_back(file);
        std::ifstream in(entry.path());
        std::string text;
        std::smatch m;
        for (int n = 1; std::getline(in, text); n++) {
            if (std::regex_search(text, m, quoted))
                includes.push_back({file, n, m[1]});
            else if (std::regex_search(text, m, angled) && m[1] == "windows.h")
                includes.push_back({file, n, "<windows.h>"});
        }
    }
    // Directory iteration has no fixed order, so sorting by file and then line gives the same
    // problem list on every run; the fixture test compares that list exactly.
    std::sort(includes.begin(), includes.end(), [](const include_line& a, const include_line& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    std::sort(files->begin(), files->end());
    return includes;
}

// The "file:line" prefix of each problem, e.g. "low/down.cpp:4".
std::string where(const include_line& i) { return i.file + ":" + std::to_string(i.line); }

// Every circle of units, each reported once, as the includes that make its loop.
void find_circles(const std::map<std::string, std::map<std::string, include_line>>& edges,
                  std::vector<std::string>* problems)
{
    // Tarjan's strongly connected components; a component of two or more units holds a circle.
    std::map<std::string, int> index, low;
    // Holds units that have been visited but not yet assigned to a component; on_stack mirrors it
    // for quick lookup.
    std::vector<std::string> stack;
    std::set<std::string> on_stack;
    std::vector<std::vector<std::string>> components;
    int next = 0;
    // index is the visit order. low is the smallest index reachable through the tree below u plus
    // one edge back to a unit still on the stack. Recursion goes as deep as the longest chain of
    // includes.
    std::function<void(const std::string&)> visit = [&](const std::string& u) {
        index[u] = low[u] = next++;
        stack.push_back(u);
        on_stack.insert(u);
        auto out = edges.find(u);
        if (out != edges.end())
            for (const auto& [v, unused] : out->second) {
                // An unvisited target is explored first and its low is taken over; a target
                // already on the stack lies in the component being built. A target that is visited
                // but off the stack belongs to a finished component and is ignored.
                if (!index.count(v)) {
                    visit(v);
                    low[u] = std::min(low[u], low[v]);
                } else if (on_stack.count(v)) {
                    low[u] = std::min(low[u], index[v]);
                }
            }
        // Nothing reached from u leads back above it, so u is the root of a component, and
        // everything above it on the stack is popped into that component.
        if (low[u] == index[u]) {
            std::vector<std::string> component;
            std::string v;
            do {
                v = stack.back();
                stack.pop_back();
                on_stack.erase(v);
                component.push_back(v);
            } while (v != u);
            // Single units are dropped: check_includes never adds an edge from a unit to itself,
            // so a lone unit cannot form a circle.
            if (component.size() > 1)
                components.push_back(component);
        }
    };
    // Every file's unit has a key in edges, so units without includes are visited too.
    for (const auto& [u, unused] : edges)
        if (!index.count(u))
            visit(u);

    // Sorting makes the start of each reported loop the alphabetically first unit, whatever order
    // Tarjan found them in.
    for (auto& component : components) {
        std::sort(component.begin(), component.end());
        std::set<std::string> inside(component.begin(), component.end());
        // The shortest way round from the component's first unit back to itself.
        const std::string& start = component.front();
        // This is a breadth-first search kept inside the component, where came_from keeps the
        // first unit that reached each one. start is not marked at the outset, so an edge back
        // into it ends the search; since the units of a component all reach one another, such an
        // edge is always found.
        std::map<std::string, std::string> came_from;
        std::vector<std::string> frontier = {start};
        bool closed = false;
        while (!frontier.empty() && !closed) {
            std::vector<std::string> further;
            for (const std::string& u : frontier)
                for (const auto& [v, unused] : edges.at(u)) {
                    if (!inside.count(v) || came_from.count(v))
                        continue;
                    came_from[v] = u;
                    if (v == start) {
                        closed = true;
                        break;
                    }
                    further.push_back(v);
                }
            frontier = further;
        }
        // came_from walked back from start gives the loop in reverse. For a→b→c→a this yields {a,
        // c, b}, and reversing all but the first entry gives {a, b, c}.
        std::vector<std::string> loop = {start};
        for (std::string u = came_from[start]; u != start; u = came_from[u])
            loop.push_back(u);
        std::reverse(loop.begin() + 1, loop.end());
        std::string text = "circle:";
        for (size_t i = 0; i < loop.size(); i++) {
            // Each unit is paired with the next one, wrapping round to the first, and the include
            // stored for that edge is reported; in the fixture this gives "high/ping.cpp:4".
            const include_line& step = edges.at(loop[i]).at(loop[(i + 1) % loop.size()]);
            text += " " + where(step) + " includes \"" + step.target + "\";";
        }
        problems->push_back(text);
    }
}

} // namespace

std::vector<std::string> check_includes(const std::string& root_text)
{
    fs::path root(root_text);
    std::vector<std::string> problems;
    // The result lists table problems first, then folders missing from the table, then include
    // problems in file and line order, then circles.
    layer_table table = read_table(root / "layers.txt", &problems);
    std::vector<std::string> files;
    std::vector<include_line> includes = read_includes(root, &files);

    // Only files inside a subfolder name a folder; files lying directly under root are not checked
    // against the table.
    std::set<std::string> folders;
    for (const std::string& file : files)
        if (file.find('/') != std::string::npos)
            folders.insert(folder_of(file));
    for (const std::string& folder : folders)
        if (!table.may_use.count(folder))
            problems.push_back(folder + "/: not in layers.txt");

    // An entry is made for every file's unit, even with no includes, so find_circles starts a
    // visit from each of them.
    std::map<std::string, std::map<std::string, include_line>> edges;
    for (const std::string& file : files)
        edges[unit_of(file)];
    for (const include_line& i : includes) {
        std::string from = folder_of(i.file);
        // <windows.h> is checked only against the table's windows line and never becomes an edge.
        if (i.target == "<windows.h>") {
            if (!table.windows.count(from))
                problems.push_back(where(i) + ": includes <windows.h>, which " + from + " may not use");
            continue;
        }
        // Only files of this tree count; resources and system headers lie outside it.
        if (!fs::exists(root / i.target))
            continue;
        // The target's folder is taken from the path as written, so targets are read as relative
        // to root, which is also how the exists check above resolves them.
        std::string to = folder_of(i.target);
        // Includes within one folder are always allowed. A folder missing from the table was
        // already reported and is skipped; count is checked first, so the [] lookup adds no entry.
        if (to != from && table.may_use.count(from) && !table.may_use[from].count(to))
            problems.push_back(where(i) + ": includes \"" + i.target + "\", but " + from + " may not use " + to);
        // A .cpp including its own header shares one unit and adds no edge. Only the first include
        // between two units is kept, so a circle names the earliest one in file and line order.
        std::string a = unit_of(i.file), b = unit_of(i.target);
        if (a != b && !edges[a].count(b))
            edges[a].emplace(b, i);
    }
    find_circles(edges, &problems);
    return problems;
}
