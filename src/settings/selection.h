// How many operations and ranges a selection may name: what the settings file is checked against.
#pragma once

#include <cstdint>

constexpr uint32_t operation_count = 6;
constexpr uint32_t range_count = 7;
