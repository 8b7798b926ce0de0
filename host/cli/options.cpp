#include "host/cli/options.h"

#include <cstdio>
#include <cstdlib>

namespace cli {

const std::vector<OptionSpec> kCommonOptions = {
    {"--help", nullptr, "show this help"},
    {"--quiet", nullptr, "no progress bar"},
    {"--memory", nullptr, "pass input and output through memory blocks instead of paths"},
};

namespace {

const OptionSpec* Find(const VerbSpec& spec, const std::string& name) {
  for (const auto* options : {&spec.options, &kCommonOptions}) {
    for (const OptionSpec& option : *options) {
      if (name == option.name) return &option;
    }
  }
  return nullptr;
}

}  // namespace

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
    const std::string& word = words[i];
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
      value = words[++i];
    } else if (option->value == nullptr && inlineValue) {
      *error = name + " takes no value";
      return std::nullopt;
    }
    parsed.values_[name] = value;
  }
  return parsed;
}

void PrintHelp(const VerbSpec& spec) {
  std::printf("usage: vorm-host %s [OPTIONS] %s\n%s\n\noptions:\n", spec.name, spec.operands,
              spec.summary);
  for (const auto* options : {&spec.options, &kCommonOptions}) {
    for (const OptionSpec& option : *options) {
      std::string left =
          std::string(option.name) + (option.value ? std::string(" ") + option.value : "");
      std::printf("  %-28s %s\n", left.c_str(), option.help);
    }
  }
}

std::optional<long> ParseNumber(const std::string& text, long minimum) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (*end != 0 || value < minimum) return std::nullopt;
  return value;
}

}  // namespace cli
