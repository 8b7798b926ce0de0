// Options of the vorm-host verbs: every verb declares what it takes, the parser checks the
// words against it, and --help prints it.
#ifndef VORM_HOST_CLI_OPTIONS_H
#define VORM_HOST_CLI_OPTIONS_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cli {

struct OptionSpec {
  const char* name;   // "--box", "-j"
  const char* value;  // the value's placeholder ("WxH"), or null for a flag
  const char* help;
};

struct VerbSpec {
  const char* name;
  const char* operands;  // "FILE...", "IN OUT"
  const char* summary;
  std::vector<OptionSpec> options;
};

class ParsedOptions {
 public:
  bool has(const std::string& name) const { return values_.count(name) != 0; }
  std::string value(const std::string& name, const std::string& fallback = "") const;
  const std::vector<std::string>& operands() const { return operands_; }

 private:
  friend std::optional<ParsedOptions> ParseOptions(const VerbSpec&, const std::vector<std::string>&,
                                                   std::string*);
  std::map<std::string, std::string> values_;
  std::vector<std::string> operands_;
};

// The options every verb takes besides its own.
extern const std::vector<OptionSpec> kCommonOptions;

// Options of the verbs that read files (constants, so that the verbs' tables, built during
// static initialisation, may hold them).
inline constexpr OptionSpec kMemoryOption = {
    "--memory", nullptr, "pass input and output through memory blocks instead of paths"};

// Parses the words after the verb; empty with *error set on an unknown option or a missing
// value. "--" ends the options.
std::optional<ParsedOptions> ParseOptions(const VerbSpec& spec,
                                          const std::vector<std::string>& words,
                                          std::string* error);

// The verb's usage and options, on standard output.
void PrintHelp(const VerbSpec& spec);

// Parses a whole number, written in decimal digits alone, from minimum to maximum; empty when
// the text is not one or lies outside.
std::optional<int64_t> ParseNumber(const std::string& text, int64_t minimum, int64_t maximum);

}  // namespace cli

#endif
