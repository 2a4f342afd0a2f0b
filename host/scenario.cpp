/*
 * Turns scenario text into Command records and a list of errors, line by line. parse_scenario()
 * cuts and numbers the lines; parse_scenario_line() strips the comment, splits the rest into words
 * and chooses the command by the first one. LineParser records an error with the line's origin, so
 * a bad line yields one error and no command, and parsing goes on with the next. Port names and
 * the values set or expected on them stay text here, to be resolved against the model later. The
 * caller owns seen_other, which carries from line to line whether param lines are still allowed.
 */
#include "host/scenario.h"

#include <cctype>
#include <limits>
#include <string_view>

namespace prcmu_host {
namespace {

// Words are compared as views: inline, with no call into the library for
// every option of every line.
using namespace std::string_view_literals;

// Gives no empty tokens, which LineParser::access() relies on when it takes an empty expect_token
// to mean that no expect was given.
std::vector<std::string> split_blanks(const std::string& s) {
  std::vector<std::string> out;
  out.reserve(8);
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    const size_t start = i;
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    // Blanks at the end of the line leave start at the end of the string; the test keeps them from
    // adding an empty token.
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// Text of blanks alone gives an empty string, as a then meets b. The casts are needed because
// isspace() is undefined for negative char values.
std::string trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// The text after the first `n` blank-separated tokens of `line`, trimmed.
std::string rest_after(const std::string& line, size_t n) {
  // Walks over the line itself rather than joining tokens, so blanks inside the rest are kept:
  // with n = 1, "expect-trace a  b" gives "a  b" with both blanks. If there are fewer than n
  // tokens, i stops at the end and the result is empty.
  size_t i = 0;
  for (size_t k = 0; k < n; ++k) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  }
  return trim(line.substr(i));
}

// The folder of a scenario file as it was named: "." for a bare name and for
// standard input.
std::string folder_of(const std::string& file) {
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  // A file directly under the root needs its own case, since cutting at position 0 would leave an
  // empty name.
  return slash == 0 ? "/" : file.substr(0, slash);
}

// A param value with every ${SCENARIO_DIR} replaced by the scenario file's
// folder, so that a file kept beside the scenario is found from any working
// directory.
std::string expand_scenario_dir(const std::string& value, const std::string& file) {
  static const std::string kName = "${SCENARIO_DIR}";
  std::string out;
  // The search resumes behind the name just found in value, so inserted text is never searched
  // again. For the file "runs/a.txt", "${SCENARIO_DIR}/b.bin" becomes "runs/b.bin".
  size_t from = 0;
  for (size_t at; (at = value.find(kName, from)) != std::string::npos; from = at + kName.size())
    out += value.substr(from, at - from) + folder_of(file);
  return out + value.substr(from);
}

// Puts one blank between tokens whatever stood there before; where the exact blanks matter,
// rest_after() is used instead.
std::string join(const std::vector<std::string>& t, size_t from) {
  std::string out;
  for (size_t i = from; i < t.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += t[i];
  }
  return out;
}

// Checks for the parts of one line; each returns false once it has recorded an error, so calls can
// be chained. Both members are references: the origin lives in the Command being filled, which may
// be moved away only after the last use of the parser.
class LineParser {
 public:
  LineParser(const Origin& origin, std::vector<ParseError>& errors) : origin_(origin), errors_(errors) {}

  bool fail(const std::string& message) {
    errors_.push_back({origin_, message});
    return false;
  }

  bool number(const std::string& token, const char* what, uint64_t* out) {
    if (!parse_number(token, out)) return fail(std::string("bad ") + what + " '" + token + "'");
    return true;
  }
  // The maximum itself is allowed. *out is written before the range test, so after a failure it
  // may hold the value that was too large, and callers must go by the result.
  bool bounded(const std::string& token, const char* what, uint64_t max, uint64_t* out) {
    if (!number(token, what, out)) return false;
    if (*out > max)
      return fail(std::string(what) + " " + token + " is out of range (at most " + std::to_string(max) + ")");
    return true;
  }

  // read BUS ADDR [options] / write BUS ADDR VALUE [options]
  bool access(const std::vector<std::string>& t, bool write, Command& c) {
    // The words before the options: verb, bus and address, and the value for a write.
    const size_t fixed = write ? 4 : 3;
    if (t.size() < fixed)
      return fail(write ? "usage: write BUS ADDR VALUE [w8|w16|w32|w64] [secure|normal] [master=N] [priv] [debug] "
                          "[expect ok|expect abort]"
                        : "usage: read BUS ADDR [w8|w16|w32|w64] [secure|normal] [master=N] [priv] [debug] "
                          "[expect VALUE|expect abort]");
    Access& a = c.access;
    a.bus = t[1];
    if (!number(t[2], "address", &a.address)) return false;
    // Options come in any order. Width, world, master and expect are refused a second time because
    // two could contradict each other; repeating priv or debug changes nothing.
    bool width_given = false, world_given = false, master_given = false;
    std::string expect_token;
    for (size_t i = fixed; i < t.size(); ++i) {
      const std::string& o = t[i];
      if (o == "w8"sv || o == "w16"sv || o == "w32"sv || o == "w64"sv) {
        if (width_given) return fail("access width given twice");
        width_given = true;
        // Only the four widths tested above get here, so stoul() has digits to read and cannot
        // throw.
        a.width_bits = static_cast<unsigned>(std::stoul(o.substr(1)));
      } else if (o == "secure"sv || o == "normal"sv) {
        if (world_given) return fail("security world given twice");
        world_given = true;
        a.normal = o == "normal"sv;
      } else if (o.compare(0, 7, "master=") == 0) {
        if (master_given) return fail("master given twice");
        master_given = true;
        uint64_t m = 0;
        // A bare "master=" leaves an empty token, which parse_number() refuses.
        if (!bounded(o.substr(7), "master identity", 0xFFFFFFFFu, &m)) return false;
        a.master = static_cast<uint32_t>(m);
      } else if (o == "priv"sv) {
        a.privileged = true;
      } else if (o == "debug"sv) {
        a.debug = true;
      } else if (o == "expect"sv) {
        if (!expect_token.empty()) return fail("expect given twice");
        if (i + 1 >= t.size()) return fail(write ? "expect needs ok or abort" : "expect needs a value or abort");
        // Takes the next word whatever it is and steps over it, so it is not read as an option. It
        // is judged after the loop, because the width may follow: "expect 0x1FF w16" is good,
        // while "expect 0x1FF w8" is not.
        expect_token = t[++i];
      } else {
        return fail("unknown option '" + o + "'");
      }
    }
    // Shifting a 64-bit one by 64 places is undefined, so the full width has its own case. For w8
    // the limit is 256 - 1 = 255.
    const uint64_t limit = a.width_bits == 64 ? ~uint64_t(0) : (uint64_t(1) << a.width_bits) - 1;
    if (write) {
      if (!number(t[3], "value", &a.value)) return false;
      if (a.value > limit) return fail("value " + t[3] + " does not fit in " + std::to_string(a.width_bits) + " bits");
    }
    if (!expect_token.empty()) {
      if (expect_token == "abort"sv) {
        a.expect = AccessExpect::Abort;
      } else if (write) {
        if (expect_token != "ok"sv) return fail("a write expects ok or abort, not '" + expect_token + "'");
        a.expect = AccessExpect::Ok;
      } else {
        // A read has no "expect ok": the word would be taken for a number here and refused.
        if (!number(expect_token, "expected value", &a.expect_value)) return false;
        if (a.expect_value > limit)
          return fail("expected value " + expect_token + " does not fit in " + std::to_string(a.width_bits) + " bits");
        a.expect = AccessExpect::Value;
      }
    }
    return true;
  }

  bool port(const std::string& token, PortRef* out) {
    if (!parse_port_ref(token, out)) return fail("bad port '" + token + "' (NAME or NAME[INDEX])");
    return true;
  }

 private:
  const Origin& origin_;
  std::vector<ParseError>& errors_;
};

}  // namespace

// Accepts decimal digits, or hex digits after 0x, and nothing else: no sign, blank or suffix. *out
// is written only on success.
bool parse_number(const std::string& text, uint64_t* out) {
  if (text.empty()) return false;
  uint64_t v = 0;
  // "0x" alone is too short for this branch and is refused by the decimal one, at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    // 18 characters are the prefix and 16 digits, which fill 64 bits. Longer text is good only if
    // the surplus is leading zeros: a zero followed by 16 digits passes, 17 digits starting with 1
    // do not. The shift below therefore loses no bits.
    if (text.size() > 18) {
      size_t first = 2;
      while (first < text.size() - 1 && text[first] == '0') ++first;
      if (text.size() - first > 16) return false;
    }
    for (size_t i = 2; i < text.size(); ++i) {
      const char ch = text[i];
      unsigned d;
      if (ch >= '0' && ch <= '9') d = static_cast<unsigned>(ch - '0');
      else if (ch >= 'a' && ch <= 'f') d = static_cast<unsigned>(ch - 'a' + 10);
      else if (ch >= 'A' && ch <= 'F') d = static_cast<unsigned>(ch - 'A' + 10);
      else return false;
      v = (v << 4) | d;
    }
  } else {
    for (const char ch : text) {
      if (ch < '0' || ch > '9') return false;
      const unsigned d = static_cast<unsigned>(ch - '0');
      // Tests before multiplying, so v never wraps. With v at 1844674407370955161 a next digit of
      // 5 gives the largest 64-bit value and passes; for a 6 the quotient is one smaller and the
      // number is refused.
      if (v > (std::numeric_limits<uint64_t>::max() - d) / 10) return false;
      v = v * 10 + d;
    }
  }
  *out = v;
  return true;
}

// Takes whole numbers only, so "1.5ms" is refused, but hex works as well: "0x10ns" is 16 ns, or
// 16000 ps.
bool parse_duration(const std::string& text, uint64_t* picoseconds) {
  struct Unit {
    const char* name;
    uint64_t ps;
  };
  static const Unit kUnits[] = {{"ns", 1000ull}, {"us", 1000000ull}, {"ms", 1000000000ull}, {"s", 1000000000000ull}};
  for (const Unit& u : kUnits) {
    const size_t n = std::char_traits<char>::length(u.name);
    if (text.size() <= n || text.compare(text.size() - n, n, u.name) != 0) continue;
    const std::string digits = text.substr(0, text.size() - n);
    uint64_t v = 0;
    // "1ms" ends in "s" too: the number part must be a number for the unit to count.
    if (!parse_number(digits, &v)) continue;
    // Dividing the limit avoids the overflow it tests for: 18446744 s still fits in 64 bits of
    // picoseconds, 18446745 s does not.
    if (v > std::numeric_limits<uint64_t>::max() / u.ps) return false;
    *picoseconds = v * u.ps;
    return true;
  }
  return false;
}

// Builds the result in a local, so *out is untouched when the text is bad.
bool parse_port_ref(const std::string& text, PortRef* out) {
  PortRef r;
  const size_t open = text.find('[');
  if (open == std::string::npos) {
    r.name = text;
  } else {
    // Refuses "a[3]b" for its last character and "[3]" for its missing name. It also makes sure
    // that a closing bracket follows the opening one, so the length computed below cannot wrap.
    if (text.back() != ']' || open == 0) return false;
    uint64_t index = 0;
    // For "a[12]", open is 1 and the size 5, so 2 characters are taken from position 2: "12".
    // Empty brackets leave no digits and are refused, and so is "a[1][2]", whose inner text is no
    // number.
    if (!parse_number(text.substr(open + 1, text.size() - open - 2), &index) || index > 0xFFFFFFFFu) return false;
    r.name = text.substr(0, open);
    r.index = static_cast<unsigned>(index);
    r.indexed = true;
  }
  if (r.name.empty()) return false;
  for (const char ch : r.name)
    if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '.' || ch == '$')) return false;
  *out = r;
  return true;
}

void parse_scenario_line(const Origin& origin, std::string line, std::vector<Command>& out,
                         std::vector<ParseError>& errors, bool& seen_other) {
  // A hash sign starts a comment wherever it stands, so no param value or expected text can
  // contain one.
  const size_t hash = line.find('#');
  if (hash != std::string::npos) line.erase(hash);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::vector<std::string> t = split_blanks(line);
  // A blank line or one with only a comment does not set seen_other, so it may stand between param
  // lines.
  if (t.empty()) return;

  Command c;
  c.origin = origin;
  LineParser p(c.origin, errors);
  const std::string& verb = t[0];
  bool ok = true;

  if (verb == "param"sv) {
    c.kind = CommandKind::Param;
    if (t.size() < 3) {
      ok = p.fail("usage: param NAME VALUE");
    } else if (seen_other) {
      ok = p.fail("param lines must come before every other command");
    } else {
      c.name = t[1];
      // The value is taken from the line, not from the tokens, so it may contain blanks.
      c.text = expand_scenario_dir(rest_after(line, 2), origin.file);
    }
    if (ok) out.push_back(std::move(c));
    return;
  }
  // Set before the verb is looked at: a misspelt or malformed command also ends the param lines.
  seen_other = true;

  if (verb == "read"sv || verb == "write"sv) {
    c.kind = verb == "read"sv ? CommandKind::Read : CommandKind::Write;
    ok = p.access(t, c.kind == CommandKind::Write, c);
  } else if (verb == "set"sv) {
    c.kind = CommandKind::Set;
    if (t.size() != 3) ok = p.fail("usage: set PORT[INDEX] VALUE");
    else ok = p.port(t[1], &c.port);
    if (ok) c.text = t[2];
  } else if (verb == "run"sv) {
    c.kind = CommandKind::Run;
    // Number and unit may be written apart: "run 10 us" is joined to "10us". Another count of
    // words leaves d empty and gets the usage message.
    const std::string d = t.size() == 2 ? t[1] : t.size() == 3 ? t[1] + t[2] : std::string();
    if (d.empty()) ok = p.fail("usage: run DURATION (a number with ns, us, ms or s)");
    else if (!parse_duration(d, &c.picoseconds))
      ok = p.fail("bad duration '" + join(t, 1) + "' (a number with ns, us, ms or s)");
  } else if (verb == "reset"sv) {
    c.kind = CommandKind::Reset;
    if (t.size() > 2) {
      ok = p.fail("usage: reset [LEVEL]");
    } else if (t.size() == 2) {
      uint64_t level = 0;
      // The bound makes the cast to int below exact. Without a level, c.level keeps the value a
      // new Command has.
      ok = p.bounded(t[1], "reset level", static_cast<uint64_t>(std::numeric_limits<int>::max()), &level);
      c.level = static_cast<int>(level);
    }
  } else if (verb == "caf"sv) {
    uint64_t v = 0;
    if (t.size() == 4 && t[1] == "region"sv) {
      c.kind = CommandKind::CafRegion;
      // "caf region" takes 0 to 14 and "caf perm" 0 to 15, so region 15 can be given permissions
      // but no last address.
      ok = p.bounded(t[2], "CAF region", 14, &v);
      c.caf_index = static_cast<unsigned>(v);
      if (ok) ok = p.bounded(t[3], "CAF region's last address", 0xFFFFFFFFu, &v);
      c.caf_last = static_cast<uint32_t>(v);
    } else if (t.size() == 6 && t[1] == "perm"sv) {
      c.kind = CommandKind::CafPerm;
      ok = p.bounded(t[2], "CAF region", 15, &v);
      c.caf_index = static_cast<unsigned>(v);
      // Each further check runs only while ok holds, which keeps a line to one error. Fields
      // filled after a failure do no harm, as the command is then dropped.
      if (ok && t[3] != "r"sv && t[3] != "w"sv) ok = p.fail("CAF permission is r or w, not '" + t[3] + "'");
      c.caf_write = t[3] == "w"sv;
      if (ok) ok = p.bounded(t[4], "master identity code", 15, &v);
      c.caf_code = static_cast<unsigned>(v);
      if (ok && t[5] != "0"sv && t[5] != "1"sv) ok = p.fail("CAF permission is 0 or 1, not '" + t[5] + "'");
      c.caf_allow = t[5] == "1"sv;
    } else {
      ok = p.fail("usage: caf region I LAST | caf perm REGION r|w CODE 0|1");
    }
  } else if (verb == "expect"sv) {
    c.kind = CommandKind::Expect;
    if (t.size() < 3) ok = p.fail("usage: expect PORT[INDEX] VALUE");
    else ok = p.port(t[1], &c.port);
    // An expected value may have several words; they are joined by single blanks before Runner
    // brings them to canonical form.
    if (ok) c.text = join(t, 2);
  } else if (verb == "expect-warning"sv || verb == "expect-trace"sv) {
    c.kind = verb == "expect-warning"sv ? CommandKind::ExpectWarning : CommandKind::ExpectTrace;
    // Blanks inside the text are kept because Runner looks for it as an exact part of a line.
    c.text = rest_after(line, 1);
    if (c.text.empty()) ok = p.fail("usage: " + verb + " TEXT");
  } else if (verb == "watch"sv) {
    c.kind = CommandKind::Watch;
    if (t.size() != 2) ok = p.fail("usage: watch PATTERN");
    else c.text = t[1];
  } else {
    ok = p.fail("unknown command '" + verb + "'");
  }
  if (ok) out.push_back(std::move(c));
}

void parse_scenario(const std::string& file, const std::string& text, std::vector<Command>& out,
                    std::vector<ParseError>& errors, bool& seen_other) {
  size_t pos = 0;
  unsigned line_no = 0;
  while (pos < text.size()) {
    // A last line without a line end runs to the end of the text. Text that does end in one gives
    // no extra empty line, since pos is then equal to the size and the loop stops.
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    ++line_no;
    parse_scenario_line(Origin{file, line_no}, text.substr(pos, end - pos), out, errors, seen_other);
    pos = end + 1;
  }
}

}  // namespace prcmu_host
