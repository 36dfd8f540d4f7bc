// The class report tests' entry: class_report_tests PATH-TO-SumtrailReport [GoogleTest options]
#include "class_report/tool_run.h"

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: class_report_tests PATH-TO-SumtrailReport\n");
        return 2;
    }
    tool_program = program_path(argv[1]);
    return RUN_ALL_TESTS();
}
