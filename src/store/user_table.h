// The user table: one record per learner (name, notes, a statistics word per operation and range).
#pragma once

#include "store/store.h"

// The one user table of the program, open from start-up to exit. Both threads use it, one at a
// time as the request protocol decides (quiz/protocol.h); the interface thread alone opens and
// closes it.
extern store_state user_table;

constexpr uint32_t user_field_count = 60;
constexpr uint32_t field_user_name = 1;  // text, 64 bytes
constexpr uint32_t field_user_notes = 2; // text, 300 bytes
constexpr uint32_t field_learner_id = 60; // numeric: the learner's id in the answer log, 0 until the first answer
constexpr uint32_t first_statistics_field = 3;
constexpr uint32_t last_statistics_field = 60;

// The type codes the table is made with: text of 64 and 300 bytes, and 4-byte numbers.
constexpr uint32_t user_name_type = 12;
constexpr uint32_t user_notes_type = 13;
constexpr uint32_t statistics_type = 2;

// The statistics word of operation o (0..5) and range r (0..6): low 16 bits answered, high 16
// bits correct in time.
constexpr uint32_t statistics_field(uint32_t o, uint32_t r) { return 3 + 9 * o + r; }

// The five sample users, added at start-up when fewer than five users exist.
extern const char* const sample_user_names[5];

// Creates the table file at s->path (replacing any file there) with its 60 fields, opens it
// writable and leaves it with record 0 deleted and no live record. Non-zero when open.
int create_user_table(store_state* s);

// Gives record n the name, empty notes and every statistics field (3 to 60) zero.
void reset_user_record(store_state* s, int32_t n, const char* name);

// The name a learner added from the User Details dialog starts with.
constexpr char new_user_name[] = "New User";

// Adds a learner named new_user_name in the first free slot. Adding may compact the table:
// *current (the current learner's record) is followed. The record, or -1 when none was added.
int32_t add_new_user(store_state* s, int32_t* current);

// Deletes learner n and sorts the table by name, which compacts it first. A live *current is
// followed to where it ends up; a deleted one leaves its position to the learner now there, or
// to the last one.
void delete_user(store_state* s, int32_t n, int32_t* current);

// Adds a learner of that name unless a live learner already has exactly that name (letter case
// ignored); an existing learner is left as it is.
void add_user(store_state* s, const char* name);

// Start-up's minimum of five users: with fewer than five live users, adds the samples that are
// missing and sorts by name. Returns 1 when at least five live users exist afterwards. When
// tracked is given and names a used record (the current learner), it follows that record.
int ensure_sample_users(store_state* s, int32_t* tracked = nullptr);
