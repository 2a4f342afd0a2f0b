// The two report functions through which every component reports its warnings
// and errors.  They read and update the message library's shared levels and
// counters, format the text into its one shared buffer and hand shown reports
// to its output interface; an error can end the simulation through the
// library's exit function, by its level or by the number of errors so far.
#include <cstdarg>
#include <cstdio>

#include "platform/tlm_message.h"

namespace zqm_tlm_message {
namespace {

constexpr char kTruncatedNote[] =
    "Following message was too long and was truncated. To display it entirely, please use the XXX_STREAM "
    "macros of tlm_message.\n";
static_assert(sizeof kTruncatedNote - 1 == 123, "the note is written as one block of 123 bytes");

// Formats into the shared buffer (at most 511 characters and the NUL).  A text
// that did not fit, or a formatting failure (a negative length, which is huge
// as an unsigned number), is announced on standard error before it is reported.
__attribute__((format(printf, 1, 0))) void format_global_message(const char* format, va_list args) {
  const int length = std::vsnprintf(tlm_message::m_global_message, TLM_MESSAGE_LENGTH, format, args);
  if (length < 0) {
    // After a failure the buffer holds nothing defined: report an empty text
    // rather than whatever an earlier report left there.
    tlm_message::m_global_message[0] = '\0';
  }
  if (static_cast<unsigned int>(length) > TLM_MESSAGE_LENGTH - 1) {
    std::fwrite(kTruncatedNote, 1, sizeof kTruncatedNote - 1, stderr);
  }
}

void call_exit_function() {
  if (tlm_message::m_exit_function_ptr != nullptr) tlm_message::m_exit_function_ptr(1);
}

}  // namespace

void tlm_message::global_warning_report(unsigned int level, const char* format, ...) {
  ++m_num_warnings;
  if (level > m_global_warning_level) return;
  ++m_num_warnings_displayed;

  va_list args;
  va_start(args, format);
  format_global_message(format, args);
  va_end(args);

  if (m_global_message_if != nullptr) m_global_message_if->warning(level, m_global_message);
}

void tlm_message::global_error_report(unsigned int level, const char* format, ...) {
  ++m_num_errors;

  if (level <= m_global_error_level) {
    ++m_num_errors_displayed;
    va_list args;
    va_start(args, format);
    format_global_message(format, args);
    va_end(args);
    if (m_global_message_if != nullptr) m_global_message_if->error(level, 1, m_global_message);
  }

  // Shown or not, an error ends the simulation by its level...
  if (level <= m_exit_error_level) {
    global_warning_report(2, "\tExit error level (%u) has been reached. Simulation will exit.\n\n", level);
    call_exit_function();
  }

  // ...and by the number of error reports so far; when the exit function
  // returns, both may apply to the same report.
  if (m_max_error_reports != 0 && m_num_errors >= m_max_error_reports) {
    global_warning_report(2, "\tMaximum number of error reports (%u) has been reached. Simulation will exit.\n\n",
                          m_num_errors);
    call_exit_function();
  }
}

}  // namespace zqm_tlm_message
