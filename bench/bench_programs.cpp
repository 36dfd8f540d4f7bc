// Figures taken from outside the program: start to visible window, against a bare window built alongside.
#include "bench.h"

#include <string>
#include <vector>

namespace {

// Milliseconds from starting exe to its first visible window of that class; negative when
// none showed.
double time_to_window(const std::string& exe, const std::string& folder, const char* window_class)
{
    PROCESS_INFORMATION process;
    double start = now_ms();
    if (!start_program(exe, folder, &process))
        return -1;
    HWND window = wait_for_top_window(process.dwProcessId, window_class, 20000);
    double shown = now_ms();
    close_program(&process, window, 10000);
    return window ? shown - start : -1;
}

} // namespace

// start FOLDER BARE_EXE RUNS: Sumtrail.exe (already in FOLDER) and the bare window, alternately.
int bench_start(const std::vector<std::string>& args)
{
    if (args.size() < 3)
        return 2;
    const std::string& folder = args[0];
    int runs = std::stoi(args[2]);
    std::vector<double> ours, bare;
    for (int i = 0; i < runs; i++) {
        double a = time_to_window(folder + "Sumtrail.exe", folder, "SUTRDLG");
        double b = time_to_window(args[1], folder, "BareWindow");
        if (a < 0 || b < 0)
            return 1;
        ours.push_back(a);
        bare.push_back(b);
    }
    print_figure("start.sumtrail", median(ours));
    print_figure("start.bare", median(bare));
    return 0;
}

// start-one FOLDER RUNS NAME: the median start of Sumtrail.exe in FOLDER.
int bench_start_one(const std::vector<std::string>& args)
{
    if (args.size() < 3)
        return 2;
    std::vector<double> times;
    for (int i = 0; i < std::stoi(args[1]); i++) {
        double t = time_to_window(args[0] + "Sumtrail.exe", args[0], "SUTRDLG");
        if (t < 0)
            return 1;
        times.push_back(t);
    }
    print_figure(args[2], median(times));
    return 0;
}
