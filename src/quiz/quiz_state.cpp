// The quiz state instance, the view the worker draws through, the clock it times by and its random source.
#include "quiz/quiz_state.h"

quiz_record quiz;

namespace {
struct silent_view final : quiz_view {
    void repaint() override {}
    void post_close() override {}
    void post_command(uint32_t) override {}
    void end_run() override {}
    void run_results_dialog() override {}
};

silent_view no_view;
quiz_view* view_in_use = &no_view;
tick_function clock_in_use = plat::tick_count;
random_function random_in_use = plat::crypto_random;
} // namespace

void set_quiz_view(quiz_view* view) { view_in_use = view ? view : &no_view; }

quiz_view& current_view() { return *view_in_use; }

void set_quiz_clock(tick_function clock) { clock_in_use = clock ? clock : plat::tick_count; }

uint32_t quiz_tick() { return clock_in_use(); }

void set_quiz_random(random_function source) { random_in_use = source ? source : plat::crypto_random; }

bool quiz_random(uint32_t* value) { return random_in_use(value); }
