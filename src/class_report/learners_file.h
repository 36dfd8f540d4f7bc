// Reading one learners' file, read-only and shared, into learners with their scores.
#pragma once

#include "class_report/class_data.h"

#include <string>
#include <vector>

// Appends the live learners of the learners' file at path to out, each with the given source
// index, in record order. The file is opened for reading only, letting others read and write it
// meanwhile, and is never written, locked or renamed. Returns an empty text when the file was
// read, otherwise one line saying why it could not be used (and out is left as it was).
std::string read_learners_file(const std::string& path, size_t source, std::vector<learner>& out);
