// The class report's course: options, the learners' files, the merged and sorted learners, the outputs.
#include "class_report/class_report.h"

#include "class_report/class_data.h"
#include "class_report/command_line.h"
#include "class_report/csv_tables.h"
#include "class_report/html_page.h"
#include "class_report/learners_file.h"
#include "class_report/practice.h"
#include "class_report/report_system.h"
#include "platform/platform.h"
#include "settings/data_folder.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr char program_name[] = "SumtrailReport";

struct output_paths {
    std::string html; // empty: no page
    std::string csv;  // empty: no tables
    std::string learners_csv;
    std::string facts_csv;
};

std::string two_digits(uint32_t n) { return std::string(1, char('0' + n / 10 % 10)) + char('0' + n % 10); }

std::string date_text(const report_system::local_time& t)
{
    return std::to_string(t.year) + "-" + two_digits(t.month) + "-" + two_digits(t.day);
}

std::string time_text(const report_system::local_time& t) { return two_digits(t.hour) + ":" + two_digits(t.minute); }

// Reads "YYYY-MM-DD" or "YYYY-MM-DD HH:MM" into t; false, and t untouched, for anything else.
bool parse_report_time(const std::string& text, report_system::local_time* t)
{
    auto digits = [&text](size_t at, size_t n, uint32_t* value) {
        *value = 0;
        for (size_t i = at; i < at + n; i++) {
            if (i >= text.size() || text[i] < '0' || text[i] > '9')
                return false;
            *value = *value * 10 + static_cast<uint32_t>(text[i] - '0');
        }
        return true;
    };
    report_system::local_time got{};
    if ((text.size() != 10 && text.size() != 16) || text[4] != '-' || text[7] != '-' || !digits(0, 4, &got.year) ||
        !digits(5, 2, &got.month) || !digits(8, 2, &got.day) || got.month < 1 || got.month > 12 || got.day < 1 ||
        got.day > 31)
        return false;
    if (text.size() == 16 && (text[10] != ' ' || text[13] != ':' || !digits(11, 2, &got.hour) ||
                              !digits(14, 2, &got.minute) || got.hour > 23 || got.minute > 59))
        return false;
    *t = got;
    return true;
}

// The report's date and time: now, or the one SUMTRAIL_REPORT_DATE gives, so that a report made
// for a test or a picture is the same on every day.
report_system::local_time report_time()
{
    report_system::local_time t = report_system::now();
    if (const char* fixed = std::getenv("SUMTRAIL_REPORT_DATE"))
        parse_report_time(fixed, &t);
    return t;
}

// Names in the output folder that no earlier report took: "Sumtrail class report 2025-03-14",
// then the same with " (2)", " (3)" and so on. A report never replaces an earlier one.
bool dated_outputs(const std::string& date, output_paths* out)
{
    std::string folder;
    if (!report_system::default_output_folder(&folder))
        return false;
    for (int n = 1; n < 1000; n++) {
        std::string base = folder + "Sumtrail class report " + date + (n == 1 ? "" : " (" + std::to_string(n) + ")");
        output_paths p{base + ".htm", base + ".csv", learners_csv_path(base + ".csv"), facts_csv_path(base + ".csv")};
        if (!report_system::exists(p.html) && !report_system::exists(p.csv) && !report_system::exists(p.learners_csv) &&
            !report_system::exists(p.facts_csv)) {
            *out = p;
            return true;
        }
    }
    return false;
}

// The learners' files named, or the one Sumtrail beside this program uses.
std::vector<std::string> input_paths(const report_options& options)
{
    if (!options.files.empty())
        return options.files;
    choose_data_folder();
    return {report_system::native_path(std::string(data_folder) + "SUTR.lbf")};
}

// A problem with the outputs chosen: one that is a learners' file, or two that are one file.
std::string clashing_output(const output_paths& out, const std::vector<std::string>& inputs)
{
    std::vector<std::string> outputs;
    for (const std::string* p : {&out.html, &out.csv, &out.learners_csv, &out.facts_csv})
        if (!p->empty())
            outputs.push_back(*p);
    for (size_t i = 0; i < outputs.size(); i++) {
        for (const std::string& input : inputs)
            if (report_system::same_file(outputs[i], input))
                return outputs[i] + " is a learners' file; the report never writes over one";
        for (size_t j = 0; j < i; j++)
            if (report_system::shown_path(outputs[i]) == report_system::shown_path(outputs[j]))
                return outputs[i] + " is named for two outputs";
    }
    return std::string();
}

// The text after the last separator of a path, or all of it.
std::string last_part(const std::string& path)
{
    size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Each file's folder and name, such as "Room 4\SUTR.lbf"; files that would share a label are
// shown with their whole paths instead.
void label_sources(std::vector<source_file>& sources)
{
    for (source_file& s : sources) {
        std::string path = s.shown;
        size_t cut = path.find_last_of("\\/");
        s.label = cut == std::string::npos ? path : last_part(path.substr(0, cut)) + path[cut] + path.substr(cut + 1);
    }
    for (source_file& s : sources)
        for (const source_file& other : sources)
            if (&s != &other && s.label == other.label && s.shown != other.shown)
                s.label = s.shown;
}

// Reads every named file that is not a repeat of an earlier one; a file that cannot be used
// gets one line, and the rest are still read.
void read_sources(const std::vector<std::string>& inputs, class_data* data)
{
    for (size_t i = 0; i < inputs.size(); i++) {
        bool repeated = false;
        for (size_t j = 0; j < i && !repeated; j++)
            repeated = report_system::same_file(inputs[i], inputs[j]);
        if (repeated) {
            report_system::print_line(inputs[i] + ": named more than once; its learners are reported once");
            continue;
        }
        source_file source;
        source.path = inputs[i];
        source.shown = report_system::shown_path(inputs[i]);
        size_t before = data->learners.size();
        source.problem = read_learners_file(inputs[i], data->sources.size(), data->learners);
        source.learners = static_cast<uint32_t>(data->learners.size() - before);
        if (source.problem.empty()) {
            source.log_note =
                read_practice(source, data->sources.size(), data->learners, &data->most_missed, &source.log_read);
            data->any_fact_log = data->any_fact_log || source.log_read;
        }
        if (!source.problem.empty())
            report_system::problem_line(inputs[i] + ": " + source.problem);
        data->sources.push_back(source);
    }
    label_sources(data->sources);
    keep_most_missed(&data->most_missed);
}

// By name, as Sumtrail lists its learners; learners of the same name keep the order of their
// files. Sumtrail keeps each file in that order already, so each file's run is only checked and
// the runs are merged: the locale's comparison, slow under Wine, is then asked a few times per
// learner instead of a full sort's many.
void sort_learners(std::vector<learner>& learners)
{
    auto before = [](const learner& a, const learner& b) {
        return plat::compare_text(a.name.c_str(), b.name.c_str()) == 1;
    };
    auto merged_end = learners.begin();
    while (merged_end != learners.end()) {
        size_t source = merged_end->source;
        auto run_end = std::find_if(merged_end, learners.end(), [source](const learner& l) { return l.source != source; });
        if (!std::is_sorted(merged_end, run_end, before))
            std::stable_sort(merged_end, run_end, before);
        std::inplace_merge(learners.begin(), merged_end, run_end, before);
        merged_end = run_end;
    }
}

bool write_output(const std::string& path, const std::string& text)
{
    plat::file f = plat::open_file(path.c_str(), plat::access_write, plat::share_none, plat::create_always);
    bool ok = f != nullptr;
    for (size_t done = 0; ok && done < text.size();) {
        uint32_t chunk = static_cast<uint32_t>(std::min<size_t>(text.size() - done, 1u << 24));
        ok = plat::write_file(f, text.data() + done, chunk);
        done += chunk;
    }
    plat::close_file(f);
    if (ok)
        report_system::print_line("Written: " + path);
    else
        report_system::problem_line(path + ": cannot be written");
    return ok;
}

bool write_outputs(const output_paths& out, const class_data& data)
{
    bool ok = true;
    if (!out.html.empty())
        ok = write_output(out.html, html_page(data)) && ok;
    if (!out.csv.empty()) {
        ok = write_output(out.csv, ranges_csv(data)) && ok;
        ok = write_output(out.learners_csv, learners_csv(data)) && ok;
        ok = write_output(out.facts_csv, facts_csv(data)) && ok;
    }
    return ok;
}

int bad_command_line(const std::string& problem)
{
    report_system::problem_line(std::string(program_name) + ": " + problem + " (see " + program_name + " --help)");
    return exit_bad_command_line;
}

int make_report(const report_options& options)
{
    report_system::local_time now = report_time();
    output_paths out;
    if (!options.html.empty() || !options.csv.empty())
        out = {options.html, options.csv, options.csv.empty() ? std::string() : learners_csv_path(options.csv),
               options.csv.empty() ? std::string() : facts_csv_path(options.csv)};
    else if (!dated_outputs(date_text(now), &out)) {
        report_system::problem_line(std::string(program_name) + ": no folder to write the report into");
        return exit_not_written;
    }
    std::vector<std::string> inputs = input_paths(options);
    if (std::string clash = clashing_output(out, inputs); !clash.empty())
        return bad_command_line(clash);

    class_data data;
    data.made_at = date_text(now) + " " + time_text(now);
    read_sources(inputs, &data);
    if (std::none_of(data.sources.begin(), data.sources.end(), [](const source_file& s) { return s.problem.empty(); })) {
        report_system::problem_line(std::string(program_name) + ": no report made: no learners' file could be read");
        return exit_nothing_readable;
    }
    sort_learners(data.learners);
    if (!write_outputs(out, data))
        return exit_not_written;
    if (!out.html.empty() && !options.no_open)
        report_system::open_in_browser(out.html);
    return exit_report_written;
}

// The help text, one line per element.
std::vector<std::string> help_lines()
{
    std::vector<std::string> lines = {
        std::string("Usage: ") + program_name + " [--html FILE] [--csv FILE] [--no-open] [FILE ...]",
        "",
        "Makes one class report from Sumtrail learners' files (SUTR.lbf, \"SUTR.lbf Bak\" or copies",
        "of them under any name): a web page that names first the learners who need attention, then",
        "gives every learner's points, level, grade and ranges, and from the answer log beside a file",
        "its facts and weeks, one learner a sheet when printed; and three CSV tables for a spreadsheet.",
        "The files are only read, even while Sumtrail runs.",
        "",
        "  FILE ...     learners' files, merged into one report; without any, the SUTR.lbf that",
        "               Sumtrail uses when it is started from this program's folder",
        "  --html FILE  write the web page to FILE",
        "  --csv FILE   write the table of ranges to FILE, and beside it the table of learners and",
        "               the table of facts from the answer logs, with -learners and -facts before",
        "               the extension (class.csv, class-learners.csv, class-facts.csv)",
        "  --no-open    do not open the page in the web browser",
        "  --help       show this text",
        "",
        std::string("Without --html and --csv, all four go into ") + report_system::default_output_place() +
            ",",
        "under a name with today's date.",
    };
    if (report_system::opens_browser())
        lines.push_back("The page is opened in the web browser unless --no-open is given.");
    lines.push_back("");
    lines.push_back("Exit code: 0 report written, 1 bad command line, 2 no learners' file could be read,");
    lines.push_back("3 the report could not be written.");
    return lines;
}

} // namespace

int run_class_report(const std::vector<std::string>& args)
{
    report_options options;
    std::string problem = parse_command_line(args, &options);
    int code;
    if (!problem.empty()) {
        code = bad_command_line(problem);
    } else if (options.help) {
        for (const std::string& line : help_lines())
            report_system::print_line(line);
        code = exit_report_written;
    } else {
        code = make_report(options);
    }
    if (code != exit_report_written || options.help)
        report_system::show_kept_lines(code != exit_report_written);
    return code;
}
