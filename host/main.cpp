// prcmu-run: loads the model library, builds the model and plays scenario
// files against it.
//
//   prcmu-run [--lib PATH] [-C NAME=VALUE]... [--list-params]
//             [--warning-level N] [--error-level N] [--exit-error-level N]
//             [--max-error-reports N] [SCENARIO...]
//
// Several scenario files are played one after the other on one model, as one
// scenario; "-" (or no file at all, without --list-params) reads standard
// input.  Exit status: 0 every expectation held, 1 one failed, 2 a malformed
// line, an unreadable file or bad arguments (nothing is run), 3 the model
// stopped the simulation, 4 standard output could not be written, 5 an
// unexpected failure of the program (reported on standard error).  A failed
// expectation decides over a stop, so that a scenario that expects the stop
// still reports a check that failed before it; lost output decides over 0 to
// 3, since none of what they stand for could be seen.
//
// A scenario is read in three passes (see host/spool.h): its lines are
// parsed before the model is loaded, and the commands they give are checked
// against the built model, then played; only one line and one command at a
// time are held.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <systemc>

#include "host/model.h"
#include "host/output.h"
#include "host/runner.h"
#include "host/scenario.h"
#include "host/spool.h"
#include "platform/kernel_services.h"
#include "platform/tlm_message.h"

namespace prcmu_host {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitMalformed = 2;
constexpr int kExitStopped = 3;
constexpr int kExitOutputLost = 4;
constexpr int kExitInternal = 5;

const char kUsage[] =
    "usage: prcmu-run [--lib PATH] [-C NAME=VALUE]... [--list-params]\n"
    "                 [--warning-level N] [--error-level N] [--exit-error-level N]\n"
    "                 [--max-error-reports N] [SCENARIO...]\n"
    "\n"
    "Loads the model library (default: libprcmu.so beside this program), builds\n"
    "the model as PRCMU and plays the scenario files one after the other (\"-\" or\n"
    "none: standard input).  -C sets a construction parameter by its dotted name\n"
    "below the top (--list-params prints the catalogue as JSON); the four level\n"
    "options set the message library's levels.\n"
    "\n"
    "Scenario commands, one a line, '#' starts a comment:\n"
    "  param NAME VALUE            construction parameter (before other commands);\n"
    "                              ${SCENARIO_DIR} in VALUE is the file's folder\n"
    "  read BUS ADDR [w8|w16|w32|w64] [secure|normal] [master=N] [priv] [debug]\n"
    "       [expect VALUE|expect abort]\n"
    "  write BUS ADDR VALUE [same options] [expect ok|expect abort]\n"
    "  set PORT[INDEX] VALUE       drive an input: set|clear, or a number\n"
    "  run DURATION                advance simulated time (ns, us, ms, s)\n"
    "  reset [LEVEL]               reset through $control\n"
    "  caf region I LAST           end of access-filter region I (0-14)\n"
    "  caf perm REGION r|w CODE 0|1  permission of a master identity code\n"
    "  expect PORT[INDEX] VALUE    last value driven on an output (none: never)\n"
    "  expect-warning TEXT         a warning or error shown since the last check\n"
    "  expect-trace TEXT           a trace line printed since the last check\n"
    "  watch PATTERN               print every drive of matching outputs\n"
    "Buses: pvbus_s, dma_s, m4.main_icn, m4.pvbus_tcm_m, m4.periph_br1, m4.periph_br2.\n"
    "PORT names a published port of the top; PATTERN is a glob on their names.\n"
    "Exit status: 0 all expectations held, 1 one failed, 2 malformed input or\n"
    "an unreadable file, 3 the model stopped the simulation (a failed expectation\n"
    "decides over a stop), 4 standard output could not be written (decides over\n"
    "0 to 3), 5 the program failed (out of memory, an unexpected error).  -C\n"
    "decides over a param line of the same name.\n";

struct Options {
  std::string library;
  std::vector<std::string> settings;  // NAME=VALUE
  bool list_params = false;
  std::vector<std::string> scenarios;
  bool levels_given[4] = {false, false, false, false};
  unsigned levels[4] = {0, 0, 0, 0};  // warning, error, exit error, max error reports
};

const char* const kLevelOptions[4] = {"--warning-level", "--error-level", "--exit-error-level", "--max-error-reports"};

StopState g_stop;

// The message library's exit function: the request goes the way every stop
// request of the model goes.
void exit_function(int) { sg::request_stop(); }

// Every stop request of the model: kept, and the kernel is stopped when it
// runs, so that the run in progress ends in the instant of the request.
void stop_handler() {
  if (!g_stop.requested) {
    g_stop.requested = true;
    g_stop.at = sc_core::sc_time_stamp().value();
  }
  if (sc_core::sc_get_status() == sc_core::SC_RUNNING) sc_core::sc_stop();
}

std::string default_library() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "libprcmu.so";
  path[n] = '\0';
  std::string dir(path);
  const size_t slash = dir.rfind('/');
  dir = slash == std::string::npos ? "." : dir.substr(0, slash);
  return dir + "/libprcmu.so";
}

bool parse_arguments(int argc, char** argv, Options* o, std::string* error) {
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const std::string& name, std::string* out) {
      if (a.size() > name.size() && a.compare(0, name.size() + 1, name + "=") == 0) {
        *out = a.substr(name.size() + 1);
        return true;
      }
      if (i + 1 >= argc) {
        *error = name + " needs a value";
        return false;
      }
      *out = argv[++i];
      return true;
    };
    if (options_done || a == "-" || a.empty() || a[0] != '-') {
      o->scenarios.push_back(a);
    } else if (a == "--") {
      options_done = true;
    } else if (a == "--help" || a == "-h") {
      *error = "";
      return false;
    } else if (a == "--list-params") {
      o->list_params = true;
    } else if (a == "--lib" || a.compare(0, 6, "--lib=") == 0) {
      if (!value("--lib", &o->library)) return false;
    } else if (a == "-C") {
      if (i + 1 >= argc) {
        *error = "-C needs NAME=VALUE";
        return false;
      }
      o->settings.push_back(argv[++i]);
    } else if (a.compare(0, 2, "-C") == 0) {
      o->settings.push_back(a.substr(2));
    } else {
      bool known = false;
      for (int k = 0; k < 4 && !known; ++k) {
        const std::string name = kLevelOptions[k];
        if (a != name && a.compare(0, name.size() + 1, name + "=") != 0) continue;
        known = true;
        std::string text;
        uint64_t v = 0;
        if (!value(name, &text)) return false;
        if (!parse_number(text, &v) || v > 0xFFFFFFFFu) {
          *error = name + ": '" + text + "' is no 32-bit number";
          return false;
        }
        o->levels_given[k] = true;
        o->levels[k] = static_cast<unsigned>(v);
      }
      if (!known) {
        *error = "unknown option '" + a + "'";
        return false;
      }
    }
  }
  if (o->library.empty()) o->library = default_library();
  if (o->scenarios.empty() && !o->list_params) o->scenarios.push_back("-");
  return true;
}

const char* type_name(eslapi::CADIValueDataType_t t) {
  switch (t) {
    case eslapi::CADI_PARAM_INT: return "int";
    case eslapi::CADI_PARAM_BOOL: return "bool";
    case eslapi::CADI_PARAM_STRING: return "string";
    default: return "invalid";
  }
}

std::string catalogue_json(const Model& model) {
  nlohmann::ordered_json targets = nlohmann::ordered_json::array();
  for (const CatalogueEntry& e : model.catalogue()) {
    nlohmann::ordered_json t;
    t["path"] = e.path;
    t["target_name"] = e.info->targetName;
    t["version"] = e.info->targetVersion;
    t["description"] = e.info->description;
    t["component_type"] = e.info->componentType;
    nlohmann::ordered_json params = nlohmann::ordered_json::array();
    for (const eslapi::CADIParameterInfo_t* p : e.parameters) {
      nlohmann::ordered_json q;
      q["id"] = p->id;
      q["name"] = p->name;
      q["type"] = type_name(p->dataType);
      q["description"] = p->description;
      q["runtime"] = p->isRunTime != 0;
      q["min"] = p->minValue;
      q["max"] = p->maxValue;
      q["default_int"] = p->defaultValue;
      q["default_text"] = p->defaultString;
      params.push_back(std::move(q));
    }
    t["parameters"] = std::move(params);
    targets.push_back(std::move(t));
  }
  // A byte of a catalogue text that is not UTF-8 is written as U+FFFD rather
  // than ending the listing.
  return targets.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// The text a parameter is handed to the model with; false with the reason
// when the value does not suit the parameter's type.
bool convert_parameter(const eslapi::CADIParameterInfo_t& info, const std::string& value, std::string* stored,
                       std::string* error) {
  switch (info.dataType) {
    case eslapi::CADI_PARAM_INT: {
      const bool negative = !value.empty() && value[0] == '-';
      uint64_t v = 0;
      if (!parse_number(negative ? value.substr(1) : value, &v) ||
          v > (negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX))) {
        *error = "'" + value + "' is no integer (decimal or 0x hexadecimal)";
        return false;
      }
      *stored = negative ? (v == uint64_t(INT64_MAX) + 1 ? std::to_string(INT64_MIN)
                                                         : std::to_string(-static_cast<int64_t>(v)))
                         : std::to_string(v);
      return true;
    }
    case eslapi::CADI_PARAM_BOOL:
      if (value == "true" || value == "1") *stored = "true";
      else if (value == "false" || value == "0") *stored = "false";
      else {
        *error = "'" + value + "' is no flag (true, false, 1 or 0)";
        return false;
      }
      return true;
    case eslapi::CADI_PARAM_STRING:
      // One pair of surrounding double quotes is taken away, so that a text
      // may be empty or end in blanks.
      *stored = value.size() >= 2 && value.front() == '"' && value.back() == '"' ? value.substr(1, value.size() - 2)
                                                                                 : value;
      return true;
    default:
      *error = "the parameter has no usable type";
      return false;
  }
}

bool set_parameter(const Model& model, const std::string& name, const std::string& value, sg::Params* params,
                   std::string* error) {
  const eslapi::CADIParameterInfo_t* info = model.find_parameter(name);
  if (info == nullptr) {
    *error = "unknown parameter '" + name + "' (prcmu-run --list-params lists them)";
    return false;
  }
  std::string stored;
  if (!convert_parameter(*info, value, &stored, error)) {
    *error = name + ": " + *error;
    return false;
  }
  params->set(name, stored);
  return true;
}

// The message library's output and exit go through the host while the
// program runs, with the levels the options give; its own interface comes
// back when the route ends.
class MessageRoute {
 public:
  MessageRoute(const Options& options, Output& output) {
    zqm_tlm_message::tlm_message::m_global_message_if = &output;
    zqm_tlm_message::tlm_message::m_exit_function_ptr = &exit_function;
    unsigned* const levels[4] = {&zqm_tlm_message::tlm_message::m_global_warning_level,
                                 &zqm_tlm_message::tlm_message::m_global_error_level,
                                 &zqm_tlm_message::tlm_message::m_exit_error_level,
                                 &zqm_tlm_message::tlm_message::m_max_error_reports};
    for (int k = 0; k < 4; ++k)
      if (options.levels_given[k]) *levels[k] = options.levels[k];
  }
  ~MessageRoute() {
    zqm_tlm_message::tlm_message::m_global_message_if = saved_if_;
    zqm_tlm_message::tlm_message::m_exit_function_ptr = saved_exit_;
  }
  MessageRoute(const MessageRoute&) = delete;
  MessageRoute& operator=(const MessageRoute&) = delete;

 private:
  zqm_tlm_message::message_if* saved_if_ = zqm_tlm_message::tlm_message::m_global_message_if;
  void (*saved_exit_)(int) = zqm_tlm_message::tlm_message::m_exit_function_ptr;
};

// Reads and parses every scenario file before the model is loaded: the
// commands are kept in `spool` for checking and playing, the param lines in
// `param_lines`.  False (reported) when a file cannot be read or a line is
// malformed.
bool read_scenarios(const Options& options, Output& output, ScenarioSpool& spool, std::vector<Command>& param_lines) {
  std::vector<Command> parsed;
  std::vector<ParseError> errors;
  bool seen_other = false;
  bool malformed = false;
  std::string why;
  for (const std::string& name : options.scenarios) {
    const std::string shown = name == "-" ? "<stdin>" : name;
    const bool readable = spool.add(
        name, shown,
        [&](const Origin& origin, std::string& line) {
          parse_scenario_line(origin, std::move(line), parsed, errors, seen_other);
          for (Command& c : parsed) {
            if (c.kind == CommandKind::Param) param_lines.push_back(std::move(c));
            else spool.keep(c);
          }
          parsed.clear();
          for (const ParseError& e : errors)
            output.line("error " + e.origin.file + ":" + std::to_string(e.origin.line) + ": " + e.message);
          malformed = malformed || !errors.empty();
          errors.clear();
          return true;
        },
        &why);
    if (!readable) {
      output.line("error " + shown + ": cannot read the file (" + why + ")");
      return false;
    }
  }
  return !malformed;
}

// The construction parameters: the scenario's param lines, then -C, which
// decides.  False (every bad one reported) when one is bad.
bool collect_parameters(const Model& model, const std::vector<Command>& param_lines, const Options& options,
                        Output& output, sg::Params* params) {
  bool good = true;
  std::string why;
  for (const Command& c : param_lines) {
    if (!set_parameter(model, c.name, c.text, params, &why)) {
      output.line("error " + c.origin.file + ":" + std::to_string(c.origin.line) + ": " + why);
      good = false;
    }
  }
  for (const std::string& s : options.settings) {
    const size_t eq = s.find('=');
    if (eq == std::string::npos || eq == 0) {
      output.line("error: -C " + s + ": expected NAME=VALUE");
      good = false;
    } else if (!set_parameter(model, s.substr(0, eq), s.substr(eq + 1), params, &why)) {
      output.line("error: -C " + s + ": " + why);
      good = false;
    }
  }
  return good;
}

// Checks every kept command against the built model; false when one is bad
// (each reported).
bool check_scenario(ScenarioSpool& spool, Runner& runner) {
  bool checked = true;
  spool.replay([&](const Command& c) {
    if (!runner.check(c)) checked = false;
    return true;
  });
  return checked;
}

// The model's lifecycle around the play of every kept command, up to a stop
// the model asks for.
void play_scenario(Model& model, const sg::Params& params, ScenarioSpool& spool, Runner& runner, Output& output) {
  model.configure(params);
  model.init();
  model.interconnect();
  model.reset(0);
  output.drain_all();
  spool.replay([&](const Command& c) {
    runner.play(c);
    return !g_stop.requested;
  });
  runner.report_stop();
  model.terminate();
  runner.report_stop();
  output.drain_all();
  model.release();
  output.finish();
}

int run(int argc, char** argv, Output& output) {
  Options options;
  std::string why;
  if (!parse_arguments(argc, argv, &options, &why)) {
    if (why.empty()) {
      std::fputs(kUsage, stdout);
      return kExitOk;
    }
    std::fprintf(stderr, "prcmu-run: %s\n%s", why.c_str(), kUsage);
    return kExitMalformed;
  }

  // A stop of the kernel is announced by the host's own line.
  sc_core::sc_report_handler::set_actions("/OSCI/SystemC: Simulation stopped by user", sc_core::SC_DO_NOTHING);
  output.start();
  MessageRoute message_route(options, output);
  sg::set_stop_handler(&stop_handler);

  ScenarioSpool spool;
  std::vector<Command> param_lines;
  if (!read_scenarios(options, output, spool, param_lines)) return kExitMalformed;

  Model model;
  if (!model.load(options.library, &why)) {
    output.line("error: " + why);
    return kExitMalformed;
  }
  if (options.list_params) output.text(catalogue_json(model));
  if (options.scenarios.empty()) return kExitOk;

  sg::Params params;
  if (!collect_parameters(model, param_lines, options, output, &params)) return kExitMalformed;

  const uint64_t units_per_second = sc_core::sc_time(1, sc_core::SC_SEC).value();
  Runner runner(model, output, g_stop, units_per_second);
  if (!model.build(params, [&runner](OutputElement& e) { runner.on_drive(e); }, &why)) {
    output.line("error: " + why);
    return kExitMalformed;
  }
  for (const std::string& p : model.unbound_ports())
    std::fprintf(stderr, "prcmu-run: the host binds nothing to %s\n", p.c_str());
  if (!check_scenario(spool, runner)) return kExitMalformed;
  runner.start_play();
  play_scenario(model, params, spool, runner, output);

  if (runner.failures() > 0) return kExitFailed;
  if (g_stop.requested) return kExitStopped;
  return kExitOk;
}

// Standard output is checked once everything is written: a failed write
// anywhere, or a standard output that was closed from the start, ends the
// program with its own status.  Every exception ends here too, reported, so
// that it cannot pass for a failed expectation.
int program(int argc, char** argv) {
  // A closed descriptor 1 would be taken by the next file the program opens
  // (a scenario, the library, the port spy's socket), and the traces would
  // be written into it: the null device takes its place.
  bool closed = false;
  if (fcntl(STDOUT_FILENO, F_GETFD) < 0 && errno == EBADF) {
    closed = true;
    const int fd = open("/dev/null", O_WRONLY);
    if (fd >= 0 && fd != STDOUT_FILENO) {
      dup2(fd, STDOUT_FILENO);
      close(fd);
    }
  }
  Output output;
  if (closed) output.set_lost(EBADF);
  int status = kExitInternal;
  try {
    status = run(argc, argv, output);
    output.finish();
  } catch (const std::bad_alloc&) {
    std::fputs("prcmu-run: out of memory\n", stderr);
    status = kExitInternal;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "prcmu-run: unexpected error: %s\n", e.what());
    status = kExitInternal;
  } catch (...) {
    std::fputs("prcmu-run: unexpected error\n", stderr);
    status = kExitInternal;
  }
  if (status == kExitInternal) {
    try {
      output.finish();
    } catch (...) {
    }
  }
  // What went to the C library's stdout directly (the usage text; traces when
  // they could not be captured).
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) output.set_lost(errno != 0 ? errno : EIO);
  if (output.lost()) {
    std::fprintf(stderr, "prcmu-run: cannot write standard output (%s)\n", std::strerror(output.lost_errno()));
    if (status != kExitInternal) status = kExitOutputLost;
  }
  return status;
}

}  // namespace
}  // namespace prcmu_host

int sc_main(int argc, char** argv) { return prcmu_host::program(argc, argv); }
