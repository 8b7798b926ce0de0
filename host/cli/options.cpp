/*
 * Turns the words after a verb into named values and operands, and prints the help for the same
 * option tables. ParseOptions looks each option up with Find, which also decides whether it takes
 * a value, and stops at the first word that does not fit. Whether a value makes sense is left to
 * the callers, who can use ParseNumber for whole numbers. PrintHelp lays the tables out in two
 * columns, with Wrapped breaking the text.
 */
#include "host/cli/options.h"

#include <cstdio>

namespace cli {

const std::vector<OptionSpec> kCommonOptions = {
    {"--help", nullptr, "show this help (also -h)"},
    {"--quiet", nullptr, "no progress bar"},
};

namespace {

// The verb's own options are searched first, so one with the name of a common option would win.
// The pointer leads into the table and lasts as long as that does.
const OptionSpec* Find(const VerbSpec& spec, const std::string& name) {
  for (const auto* options : {&spec.options, &kCommonOptions}) {
    for (const OptionSpec& option : *options) {
      if (name == option.name) return &option;
    }
  }
  return nullptr;
}

}  // namespace

// The fallback stands in only for an option that was not given: a flag, or an option written as
// "--name=", yields the empty text.
std::string ParsedOptions::value(const std::string& name, const std::string& fallback) const {
  auto found = values_.find(name);
  return found == values_.end() ? fallback : found->second;
}

std::optional<ParsedOptions> ParseOptions(const VerbSpec& spec,
                                          const std::vector<std::string>& words,
                                          std::string* error) {
  ParsedOptions parsed;
  bool optionsEnded = false;
  for (size_t i = 0; i < words.size(); ++i) {
    std::string word = words[i];
    if (!optionsEnded && word == "-h") word = "--help";
    // A lone "-" is shorter than two characters and so counts as an operand; OutputTarget takes it
    // as standard output.
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      parsed.operands_.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = word, value;
    bool inlineValue = false;
    // Only words starting with "--" are split, at their first "=": "--box=640x480" gives "--box"
    // and "640x480", while "-j=4" stays whole and is looked up under that name.
    if (size_t equals = word.find('='); equals != std::string::npos && word.rfind("--", 0) == 0) {
      name = word.substr(0, equals);
      value = word.substr(equals + 1);
      inlineValue = true;
    }
    const OptionSpec* option = Find(spec, name);
    if (option == nullptr) {
      *error = "unknown option " + name;
      return std::nullopt;
    }
    if (option->value != nullptr && !inlineValue) {
      if (i + 1 >= words.size()) {
        *error = name + " needs " + option->value;
        return std::nullopt;
      }
      // The next word is taken whatever it looks like, even "--" or "-h", and ++i keeps the loop
      // from reading it again as an option.
      value = words[++i];
    } else if (option->value == nullptr && inlineValue) {
      *error = name + " takes no value";
      return std::nullopt;
    }
    // A flag is stored with an empty value so that has() finds it. When an option is repeated, the
    // last value stays.
    parsed.values_[name] = value;
  }
  return parsed;
}

namespace {

// An option's text in lines of at most width characters, broken between words.
std::vector<std::string> Wrapped(const std::string& text, size_t width) {
  // Starting with one empty line means that an empty text still yields a line, which PrintHelp
  // needs to print the option's name.
  std::vector<std::string> lines(1);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // The 1 is the space between words: at width 69, a line of 63 characters takes a word of 5,
    // one of 64 does not. A word longer than width gets a line of its own, uncut.
    if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width)
      lines.emplace_back();
    lines.back() += (lines.back().empty() ? "" : " ") + word;
    start = end + 1;
  }
  return lines;
}

}  // namespace

void PrintHelp(const VerbSpec& spec) {
  std::printf("usage: vorm-host %s [OPTIONS] %s\n%s\n\noptions:\n", spec.name, spec.operands,
              spec.summary);
  // Two spaces, the option in 28 columns, a space, its text: 100 columns in all.
  constexpr int kLeft = 28;
  constexpr size_t kText = 100 - 2 - kLeft - 1;
  for (const auto* options : {&spec.options, &kCommonOptions}) {
    for (const OptionSpec& option : *options) {
      std::string left =
          std::string(option.name) + (option.value ? std::string(" ") + option.value : "");
      if (left.size() > kLeft) std::printf("  %s\n", left.c_str());
      const std::vector<std::string> lines = Wrapped(option.help, kText);
      for (size_t i = 0; i < lines.size(); ++i) {
        // An option wider than the column has been printed on its own line above, so its text
        // starts beside a blank column.
        std::printf("  %-*s %s\n", kLeft, i == 0 && left.size() <= kLeft ? left.c_str() : "",
                    lines[i].c_str());
      }
    }
  }
}

// The limit of 18 digits also keeps the sum below from overflowing, as 999999999999999999 is less
// than 2^63. Leading zeros are accepted: "007" is 7.
std::optional<int64_t> ParseNumber(const std::string& text, int64_t minimum, int64_t maximum) {
  // Digits alone: no sign, no spaces; more than 18 digits is out of range whatever it says.
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < minimum || value > maximum) return std::nullopt;
  return value;
}

}  // namespace cli
