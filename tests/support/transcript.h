// The installer's output, built from its texts, for comparing whole runs.
// Text mode: every "\n" becomes CR LF.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace transcript {

std::string text_mode(const std::string& text);
std::string screen(const char* const* lines);

// The echo a terminal gives a typed line; empty when keys come from a file.
struct Echo {
    bool terminal = false;
    std::string line(const std::string& typed) const { return terminal ? typed + "\n" : ""; }
};

std::string yes_no(const std::string& question, const std::string& keys_echoed);
std::string press_any_key(const std::string& message);
std::string drive_question(const Echo& echo, const std::string& typed);
std::string confirmation(char letter);
std::string creating();
std::string batch_banner();
std::string banner(const std::string& label, char letter);
// The names a copy prints and its count line.  A name in `failures` is
// not counted, and its error line (given without a line end) follows it
// on a line of its own; the copier prints a name once its source is
// open, so an open error stands in its place.  `before_count` is what
// the copier tells after the last name: a search that failed.
std::string copied(const std::vector<std::string>& names, const std::map<std::string, std::string>& failures = {},
                   const std::string& before_count = "");
// The copier's line for a search that failed, and for a file named that
// is not there.
std::string search_error(const std::string& pattern);
std::string not_found(const std::string& pattern);
// The closing error of a run in which files could not be copied.
std::string not_complete(int failed);
// The same for a run in which other steps failed, and no copy.
std::string steps_failed(int failed);
std::string demo_warning(const std::string& answer);
// The listing and the three questions; after[i], when given, follows the
// answer to question i.
std::string config_listing(const std::string& file, const std::string& answers,
                           const std::vector<std::string>& after = {});
std::string config_copy();
std::string welcome();
std::string input_error();
std::string no_space();
std::string error_line(const std::string& message);

std::string disk_request(int disk);   // 1 to 4
std::string demo_request();

}  // namespace transcript
