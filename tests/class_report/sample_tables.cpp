// Writes learners' files of made-up learners for pictures and timings: sample_tables FOLDER [LEARNERS [facts]]
//
// With no count it writes two class files, "Room 4/SUTR.lbf" and "Room 7/SUTR.lbf", of a few
// learners each, some with notes and some just started, and beside Room 4's file an answer log of
// its first learners' last weeks; with a count it writes one SUTR.lbf of
// that many learners with made-up names and figures, and plain.htm: the rows of the report's
// class table for them as a plain HTML table, with no style, the yardstick of the page's speed;
// with "facts" too, an answer log of 200 answers for each of them.
#include "class_report/code_page.h"
#include "class_report/learner_tables.h"
#include "quiz/modes.h"
#include "report/levels.h"
#include "report/report_text.h"
#include "store/fact_log.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The same figures on every run: a small linear congruential generator.
uint32_t next_random(uint32_t* state)
{
    *state = *state * 1664525u + 1013904223u;
    return *state >> 8;
}

// A learner who has practised the lower ranges of the first operations most, with a skill that
// decides how often an answer is right.
crafted_learner practised(const std::string& name, const std::string& notes, uint32_t skill, uint32_t effort,
                          uint32_t seed)
{
    crafted_learner l{name, notes};
    uint32_t state = seed;
    for (uint32_t o = 0; o < 6; o++)
        for (uint32_t r = 0; r < 7; r++) {
            uint32_t weight = effort * (7 - r) * (6 - o) / 12;
            uint32_t answered = weight == 0 ? 0 : next_random(&state) % (weight + 1);
            int percent = static_cast<int>(skill) - static_cast<int>(r * 6) + static_cast<int>(next_random(&state) % 9) - 4;
            percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
            l.words[o][r] = word_of(answered, answered * static_cast<uint32_t>(percent) / 100);
        }
    return l;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// Weeks of drill on Mul 1-10 for learners 1 to count, each better the more skill it has, and a
// few squares: the answer log beside a class file. Each learner answers `each` times, or more the
// later it comes when each is 0.
std::vector<uint8_t> practice_log(uint32_t count, uint32_t each = 0)
{
    std::vector<uint8_t> bytes = {'S', 'U', 'T', 'R', 'F', 'A', 'C', 'T', 1, 0, 0, 0, 40, 0, 0, 0};
    uint32_t state = 77;
    const uint32_t first_day = 20157 - 7 * 8; // eight weeks before 2025-03-10
    for (uint32_t id = 1; id <= count; id++) {
        uint32_t skill = 60 + 10 * (each ? id % 4 : id), answers = each ? each : 150 + 60 * id;
        for (uint32_t n = 0; n < answers; n++) {
            fact_answer f{};
            f.learner_id = id;
            f.day = first_day + n * 60 / answers + next_random(&state) % 4;
            bool square = n % 9 == 0;
            f.operation = square ? 5 : 2;
            f.a = square ? 2 + next_random(&state) % 11 : 1 + next_random(&state) % (3 + n * 8 / answers);
            f.b = square ? 0 : 1 + next_random(&state) % 10;
            f.expected = square ? f.a * f.a : f.a * f.b;
            uint32_t roll = next_random(&state) % 100;
            f.verdict = roll < skill * 3 / 4 ? verdict_in_time : roll < skill ? verdict_slow : verdict_wrong;
            f.ms = f.verdict == verdict_in_time ? 1200 + next_random(&state) % (roll < skill / 2 ? 1800 : 4000)
                                                : 6500 + next_random(&state) % 3000;
            f.typed = f.verdict == verdict_wrong ? f.expected + 1 : f.expected;
            f.typed_digits = static_cast<uint8_t>(std::to_string(f.typed).size());
            uint8_t record[fact_record_size];
            encode_fact(f, record);
            bytes.insert(bytes.end(), record, record + sizeof record);
        }
    }
    return bytes;
}

bool write_classes(const std::string& folder)
{
    std::vector<crafted_learner> room4 = {
        practised("Amira", "Knows her tables up to 10.\r\nNext: division with remainders.", 96, 40, 1),
        practised("Ben", "", 80, 30, 2),
        practised("Chlo\xe9", "Prefers squares; slow but careful.", 88, 25, 3),
        practised("Dmitri", "", 60, 12, 4),
        practised("Kip", "Started this week.", 90, 2, 5),
    };
    std::vector<crafted_learner> room7 = {
        practised("Eli", "", 70, 35, 6),
        practised("Fatima", "Ask about the <Mix> drills & the timer.", 99, 60, 7),
        practised("Kip", "", 50, 20, 8),
        practised("Zo\xeb", "", 92, 50, 9),
    };
    room4[0].id = 1;
    room4[1].id = 2;
    room4[2].id = 3;
    for (const char* room : {"/Room 4", "/Room 7"})
        ::mkdir((folder + room).c_str(), 0755);
    return write_file(folder + "/Room 4/SUTR.lbf", learners_file_bytes(room4, 4)) &&
           write_file(folder + "/Room 4/SUTR.lbf facts", practice_log(3)) &&
           write_file(folder + "/Room 7/SUTR.lbf", learners_file_bytes(room7, 3));
}

// Each learner's name, points, level, grade and per operation the answers and the percent.
std::vector<uint8_t> plain_table(const std::vector<crafted_learner>& learners, const std::string& source)
{
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<meta charset=\"utf-8\">\n<title>Plain table</title>\n<table>\n"
                      "<tr><th>Learner</th><th>Source</th><th>Points</th><th>Level</th><th>Grade</th>";
    for (const char* name : operation_names)
        out += std::string("<th>") + name + "</th>";
    out += "</tr>\n";
    for (const crafted_learner& l : learners) {
        learner_score score;
        score_learner(l.words, &score);
        out += "<tr><td>";
        append_html(out, utf8_from_1252(l.name));
        out += "</td><td>" + source + "</td><td>" + std::to_string(score.total) + "</td><td>" +
               level_of(score.total).text + "</td><td>" + grade_text(score.total) + "</td>";
        for (const operation_score& op : score.operations)
            out += "<td>" + std::to_string(op.answered) + "<br>" + std::to_string(op.percent) + "%</td>";
        out += "</tr>\n";
    }
    out += "</table>\n";
    return std::vector<uint8_t>(out.begin(), out.end());
}

bool write_many(const std::string& folder, uint32_t count, bool with_log)
{
    std::vector<crafted_learner> learners;
    learners.reserve(count);
    uint32_t state = 12345;
    for (uint32_t n = 0; n < count; n++) {
        std::string name = "Learner " + std::to_string(100000 + n).substr(1);
        learners.push_back(practised(name, n % 3 ? "" : "Notes, \"quoted\" & <marked>", 40 + next_random(&state) % 60,
                                     5 + next_random(&state) % 60, n + 1));
        learners.back().id = with_log ? n + 1 : 0;
    }
    return write_file(folder + "/SUTR.lbf", learners_file_bytes(learners, count / 10)) &&
           write_file(folder + "/plain.htm", plain_table(learners, "SUTR.lbf")) &&
           (!with_log || write_file(folder + "/SUTR.lbf facts", practice_log(count, 200)));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: sample_tables FOLDER [LEARNERS [facts]]\n");
        return 2;
    }
    bool ok = argc > 2 ? write_many(argv[1], static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)),
                                    argc > 3 && std::string(argv[3]) == "facts")
                       : write_classes(argv[1]);
    if (!ok)
        std::fprintf(stderr, "sample_tables: cannot write into %s\n", argv[1]);
    return ok ? 0 : 1;
}
