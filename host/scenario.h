// Scenario files of prcmu-run: the command lines and their parser.
//
// One command a line; '#' starts a comment (to the end of the line); blank
// lines are skipped.  Numbers are decimal or 0x hexadecimal; durations are a
// number followed by ns, us, ms or s (with or without a blank between).
//
// The parser checks what the text alone can tell (command names, options,
// numbers, ranges that do not depend on the model, the place of param lines);
// names of ports, buses and parameters are checked against the model by the
// runner before anything runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace prcmu_host {

// Where a command came from, for messages ("FILE:LINE").
struct Origin {
  std::string file;
  unsigned line = 0;
};

// An external port named in a scenario: "name" or "name[index]".
struct PortRef {
  std::string name;
  unsigned index = 0;
  bool indexed = false;
  std::string text() const { return indexed ? name + "[" + std::to_string(index) + "]" : name; }
};

enum class CommandKind {
  Param,
  Read,
  Write,
  Set,
  Run,
  Reset,
  CafRegion,
  CafPerm,
  Expect,
  ExpectWarning,
  ExpectTrace,
  Watch,
};

// What a read or write expects of its answer.
enum class AccessExpect { None, Value, Ok, Abort };

struct Access {
  std::string bus;
  uint64_t address = 0;
  uint64_t value = 0;  // the written value
  unsigned width_bits = 32;
  bool normal = true;
  uint32_t master = 0;
  bool privileged = false;
  bool debug = false;
  AccessExpect expect = AccessExpect::None;
  uint64_t expect_value = 0;
};

struct Command {
  CommandKind kind = CommandKind::Param;
  Origin origin;

  // Param: name and value text.  ExpectWarning, ExpectTrace: text.  Watch:
  // pattern.  Set, Expect: the value as written (tokens joined by one blank).
  std::string name;
  std::string text;

  Access access;    // Read, Write
  PortRef port;     // Set, Expect
  uint64_t picoseconds = 0;  // Run
  int level = 0;    // Reset
  // CafRegion: index, last address.  CafPerm: region, write, code, allow.
  unsigned caf_index = 0;
  uint32_t caf_last = 0;
  bool caf_write = false;
  unsigned caf_code = 0;
  bool caf_allow = false;
};

struct ParseError {
  Origin origin;
  std::string message;
};

// Parses one line (without its line end) found at `origin`.  A malformed
// line gives one error; the command of a well-formed line is appended to
// `out`; a blank or comment line gives neither.  `seen_other` carries over
// between lines and files: it is set by the first command that is not a param
// line, and a param line after it is an error.
void parse_scenario_line(const Origin& origin, std::string line, std::vector<Command>& out,
                         std::vector<ParseError>& errors, bool& seen_other);
// Parses the text of one file, line by line as above.
void parse_scenario(const std::string& file, const std::string& text, std::vector<Command>& out,
                    std::vector<ParseError>& errors, bool& seen_other);

// Number rules shared with the command line: decimal or 0x hexadecimal,
// nothing else; false on overflow or any other character.
bool parse_number(const std::string& text, uint64_t* out);
// A duration: a number and a unit (ns, us, ms, s) in picoseconds.
bool parse_duration(const std::string& text, uint64_t* picoseconds);
// "name" or "name[index]".
bool parse_port_ref(const std::string& text, PortRef* out);

}  // namespace prcmu_host
