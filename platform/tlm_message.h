// Message library: the process-wide report levels, counters, shared text
// buffer, output interface and exit function behind every warning and error
// that a component reports.
//
// The statics are plain globals that start so that a user sees every warning
// and every error, only errors of level 0 end the simulation and there is no
// maximum number of error reports:
//   m_global_warning_level  0xFFFFFFFF   (every warning is shown)
//   m_global_error_level    0xFFFFFFFF   (every error is shown)
//   m_exit_error_level      0            (only level-0 errors end the simulation)
//   m_max_error_reports     0            (no maximum)
//   the four counters       0
//   m_global_message_if     an interface that writes "Warning: <text>" and
//                           "Error: <text>" to standard error (the text carries
//                           its own line end)
//   m_exit_function_ptr     a function that asks the SystemC kernel to stop;
//                           its argument is ignored
// A host may set the four levels; a test may swap the interface and the exit
// function and put everything back with tlm_message_reset_for_tests().
//
// The two report functions, global_warning_report and global_error_report,
// are the model's own code and are defined with the model, not here.
#pragma once

#define TLM_MESSAGE_LENGTH 512

namespace zqm_tlm_message {

// Where shown reports go.  `code` of error() is the integer the reporter
// passes with every error (always 1 from the report functions).
class message_if {
 public:
  constexpr message_if() = default;
  virtual ~message_if();
  virtual void warning(unsigned int level, const char* text) = 0;
  virtual void error(unsigned int level, int code, const char* text) = 0;
};

class tlm_message {
 public:
  static unsigned int m_global_warning_level;
  static unsigned int m_global_error_level;
  static unsigned int m_exit_error_level;
  static unsigned int m_max_error_reports;
  static unsigned int m_num_warnings;
  static unsigned int m_num_warnings_displayed;
  static unsigned int m_num_errors;
  static unsigned int m_num_errors_displayed;
  static char m_global_message[TLM_MESSAGE_LENGTH];
  static message_if* m_global_message_if;
  static void (*m_exit_function_ptr)(int);

  static void global_warning_report(unsigned int level, const char* format, ...)
      __attribute__((format(printf, 2, 3)));
  static void global_error_report(unsigned int level, const char* format, ...)
      __attribute__((format(printf, 2, 3)));
};

// Puts every static above back to its starting value (levels, counters, an
// empty text buffer, the standard-error interface and the stopping exit
// function).  For tests, which share the one process-wide state.
void tlm_message_reset_for_tests();

}  // namespace zqm_tlm_message
