// The measuring tool behind `make bench`: each command takes one group of figures and prints them as "name<TAB>value" lines.
#include "bench.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int bench_start(const std::vector<std::string>& args);
int bench_start_one(const std::vector<std::string>& args);
int bench_keys(const std::vector<std::string>& args);
int bench_table(const std::vector<std::string>& args);
int bench_sort(const std::vector<std::string>& args);
int bench_responsive(const std::vector<std::string>& args);
int bench_facts(const std::vector<std::string>& args);

namespace {

// prepare FOLDER SUMTRAIL_EXE LEARNERS
int bench_prepare(const std::vector<std::string>& args)
{
    if (args.size() < 3)
        return 2;
    return prepare_program_folder(args[0], args[1], static_cast<uint32_t>(std::stoul(args[2]))) ? 0 : 1;
}

// wait-window | click | close: waits for Sumtrail's main window (any process), or clicks it (a
// problem starts) or closes it, for figures taken from outside the program.
int bench_window(const char* action)
{
    HWND window = nullptr;
    for (double start = now_ms(); !window && now_ms() - start < 20000; Sleep(10))
        window = FindWindowA("SUTRDLG", nullptr);
    if (!window)
        return 1;
    if (std::strcmp(action, "click") == 0)
        PostMessageA(window, WM_LBUTTONUP, 0, 0);
    else if (std::strcmp(action, "close") == 0)
        PostMessageA(window, WM_CLOSE, 0, 0);
    return 0;
}

const struct {
    const char* name;
    int (*run)(const std::vector<std::string>& args);
} commands[] = {
    {"prepare", bench_prepare}, {"start", bench_start}, {"start-one", bench_start_one},
    {"keys", bench_keys},       {"table", bench_table},     {"sort", bench_sort},
    {"responsive", bench_responsive}, {"facts", bench_facts},
};

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2)
        for (const auto& command : commands)
            if (std::strcmp(argv[1], command.name) == 0)
                return command.run(std::vector<std::string>(argv + 2, argv + argc));
    if (argc == 2 && (std::strcmp(argv[1], "wait-window") == 0 || std::strcmp(argv[1], "click") == 0 ||
                      std::strcmp(argv[1], "close") == 0))
        return bench_window(argv[1]);
    std::fprintf(stderr, "usage: bench_tool prepare|start|start-one|keys|table|sort|responsive|facts ARGS... | wait-window|click|close\n");
    return 2;
}
