// The answer log beside the learners' file: one fixed-size record per answer, fact by fact, appended and never rewritten in place.
//
// The file ("SUTR.lbf facts" beside "SUTR.lbf") is a 16-byte header, then 40-byte records
// (store/fact_records.h; docs/fact-log.md gives them byte by byte):
//
//   header  0 "SUTRFACT"   8 version (1)   12 record size (40)
//
// A record is written with one write at the end of the file, so a kill or a power cut while
// writing can tear only that record; on opening, a torn or damaged tail is copied aside into
// "<log> Torn" and cut off, and the log goes on after the last good record. Once the log passes
// fold_from_bytes its oldest answers are folded, on opening, into per-fact and per-week totals:
// the whole log is written anew beside it and put in its place in one step.
#pragma once

#include "platform/platform.h"
#include "store/fact_records.h"

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr char fact_log_suffix[] = " facts";
constexpr char fact_log_torn_suffix[] = " Torn";
constexpr char fact_log_new_suffix[] = " New"; // a folded log while it is written
constexpr char fact_log_magic[] = "SUTRFACT";
constexpr uint32_t fact_log_version = 1;
constexpr uint32_t fact_header_size = 16;
// Why the log is not being written.
enum class fact_log_state : uint32_t { open, closed, unreachable, other_version };

struct fact_log {
    char path[600];
    plat::file file;
    fact_log_state state;
    uint32_t torn_bytes;        // what the last open set aside
    // Every learner id in the log, sorted: a new id is none of them. Filled by open_fact_log and
    // then grown only by append_fact, never both at once (the worker is parked or not yet running
    // while the table opens).
    std::vector<uint32_t> ids;
};

// Past this size, opening the log folds all but its newest fold_keep_answers answers into totals.
constexpr uint64_t fold_from_bytes = 8u << 20;
constexpr size_t fold_keep_answers = 100000;

// Opens (or creates) the log beside the learners' file at table_path, checks its header and
// sets a torn or damaged tail aside. A log of another version is left as it is, and so is a
// folder that cannot be written: the log is then not written (state says why) and nothing else
// changes.
void open_fact_log(fact_log* log, const char* table_path);
// Appends one record; a failed write (a full disk, a file gone) stops the log quietly. A
// learner's first answer is written after its start record, in the same write.
void append_fact(fact_log* log, const fact_answer& f, const learner_start* start = nullptr);
// True when the id is in the log: a new learner must not take it.
bool fact_log_holds(const fact_log& log, uint32_t id);
void close_fact_log(fact_log* log);

// The log beside the open user table: the interface thread opens and closes it with the table,
// the quiz worker appends while it scores (quiz/protocol.h).
extern fact_log answer_log;

// Folds all but the newest keep answers of the log at log_path into totals: the folded figures
// are kept, the kept answers follow them byte for byte. The new log is written beside it as
// "<log> New", put on the disk and put in its place in one step; false, with the log as it
// was, when that cannot be done or would not make it smaller.
bool fold_fact_log(const char* log_path, size_t keep);

// Reads every good record of the log file at path, in order; stops at the first record that is
// torn or damaged. The number of good records, or -1 when the file cannot be read or is not a
// log of this version.
int64_t read_fact_log(const char* path, fact_log_reader* reader);

