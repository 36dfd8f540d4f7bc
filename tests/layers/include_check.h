// The include check: every quoted include of a source tree against its table of layers, and every circle of files.
#pragma once

#include <string>
#include <vector>

// Reads root/layers.txt and every .h and .cpp file under root. Returns one line per problem, each
// naming the file and line where it can be mended:
//   - an include of a folder the table does not let the including folder use;
//   - <windows.h> in a folder the table's "windows.h" line does not name;
//   - a folder missing from the table, or a table line letting a folder use one not below it;
//   - a circle: files that include one another round a loop, a .cpp and its own header counting
//     as one (inside a folder or across folders).
// Empty when the tree keeps its layers.
std::vector<std::string> check_includes(const std::string& root);
