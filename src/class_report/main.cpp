// SumtrailReport's entry point, the same on Windows and on the host.
#include "class_report/class_report.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    return run_class_report(args);
}
