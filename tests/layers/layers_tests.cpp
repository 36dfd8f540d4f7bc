// The layers of src/ as the build's table gives them: no include against the table, no circle of files, and the check itself shown failing on a tree that breaks both.
#include "include_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string all(const std::vector<std::string>& problems)
{
    std::string text;
    for (const std::string& p : problems)
        text += p + "\n";
    return text;
}

} // namespace

TEST(Layers, TheSourcesKeepTheirLayersAndIncludeInNoCircle)
{
    std::vector<std::string> problems = check_includes(SUMTRAIL_SOURCE_DIR "/src");
    EXPECT_TRUE(problems.empty()) << all(problems);
}

TEST(Layers, AnUpwardIncludeAndACircleAreNamedWithTheirFileAndLine)
{
    std::vector<std::string> problems = check_includes(SUMTRAIL_SOURCE_DIR "/tests/layers/fixture/src");
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "low/down.cpp:4: includes \"high/up.h\", but low may not use high",
                            "low/down.h:4: includes <windows.h>, which low may not use",
                            "circle: high/ping.cpp:4 includes \"high/pong.h\"; high/pong.cpp:4 includes \"high/ping.h\";",
                        }))
        << all(problems);
}
