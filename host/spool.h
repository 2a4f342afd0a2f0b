// The scenario files as prcmu-run reads them: each input is read once, line
// by line, and every line is handed on as it is read; the caller parses it
// and keeps the commands it gives in an unnamed temporary file, from which
// the later passes (checking every command against the model, then playing
// them) read them back as they were parsed.  A line is thus parsed once, and
// what is checked is what is played.  The program's memory holds one line
// and one command at a time however long a scenario is; standard input and
// pipes, which cannot be read twice, are played exactly as they were read.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host/scenario.h"

namespace prcmu_host {

class ScenarioSpool {
 public:
  // Called for every line, without its line end; false ends the pass.
  using LineFn = std::function<bool(const Origin&, std::string&)>;
  // Called for every kept command; false ends the replay.
  using CommandFn = std::function<bool(const Command&)>;

  ScenarioSpool() = default;
  ~ScenarioSpool();
  ScenarioSpool(const ScenarioSpool&) = delete;
  ScenarioSpool& operator=(const ScenarioSpool&) = delete;

  // Reads the input `name` ("-": standard input), shown as `shown` in the
  // origins, handing each line to `each`.  False with the system's reason in
  // `reason` when the input cannot be opened or a read fails (a directory, a
  // device that refuses reads).  Running out of memory throws std::bad_alloc.
  bool add(const std::string& name, const std::string& shown, const LineFn& each, std::string* reason);

  // Keeps a command parsed from a line of an input being read by add.  A
  // temporary file that cannot be written throws std::runtime_error.
  void keep(const Command& c);

  // Hands every kept command to `each` again, in the order kept, as it was
  // kept.  Throws std::runtime_error when the temporary file cannot be read
  // back.
  void replay(const CommandFn& each);

 private:
  void open_spool();
  void write(const void* data, size_t size);
  bool read(void* data, size_t size);

  std::FILE* spool_ = nullptr;
  std::vector<std::string> files_;  // shown names, in the order read
  size_t kept_ = 0;                 // commands
};

}  // namespace prcmu_host
