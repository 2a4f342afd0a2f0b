// The scenario files as prcmu-run reads them: each input is read once, line
// by line, and every line is handed on as it is read and kept in an unnamed
// temporary file, from which the later passes (checking every command against
// the model, then playing them) read it again.  The program's memory thus
// holds one line at a time however long a scenario is; standard input and
// pipes, which cannot be read twice, are played exactly as they were read.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/scenario.h"

namespace prcmu_host {

class ScenarioSpool {
 public:
  // Called for every line, without its line end; false ends the pass (in
  // replay: the lines after it are not read).
  using LineFn = std::function<bool(const Origin&, std::string&)>;

  ScenarioSpool() = default;
  ~ScenarioSpool();
  ScenarioSpool(const ScenarioSpool&) = delete;
  ScenarioSpool& operator=(const ScenarioSpool&) = delete;

  // Reads the input `name` ("-": standard input), shown as `shown` in the
  // origins, handing each line to `each` and keeping it.  False with the
  // system's reason in `reason` when the input cannot be opened or a read
  // fails (a directory, a device that refuses reads).  Running out of memory
  // throws std::bad_alloc; a temporary file that cannot be written throws
  // std::runtime_error.
  bool add(const std::string& name, const std::string& shown, const LineFn& each, std::string* reason);

  // Hands every kept line to `each` again, in the order read.  Throws
  // std::runtime_error when the temporary file cannot be read back.
  void replay(const LineFn& each);

 private:
  void open_spool();
  void keep(const char* data, size_t size);

  std::FILE* spool_ = nullptr;
  std::vector<std::pair<std::string, unsigned>> files_;  // shown name, lines
};

}  // namespace prcmu_host
