#include "platform/tlm_message.h"

#include <cstdio>
#include <cstring>

#include "platform/kernel_services.h"

namespace zqm_tlm_message {
namespace {

// Shown warnings and errors go to standard error as they are; the text
// already ends with its own line end.
class stderr_message_if : public message_if {
 public:
  constexpr stderr_message_if() = default;
  void warning(unsigned int /*level*/, const char* text) override { std::fprintf(stderr, "Warning: %s", text); }
  void error(unsigned int /*level*/, int /*code*/, const char* text) override {
    std::fprintf(stderr, "Error: %s", text);
  }
};

stderr_message_if g_stderr_message_if;

// Ending the simulation means asking the kernel to stop; the status has no
// meaning for a SystemC stop and is ignored.
void stop_simulation(int /*status*/) { sg::request_stop(); }

constexpr unsigned int kAllLevels = 0xFFFFFFFFu;

}  // namespace

message_if::~message_if() = default;

unsigned int tlm_message::m_global_warning_level = kAllLevels;
unsigned int tlm_message::m_global_error_level = kAllLevels;
unsigned int tlm_message::m_exit_error_level = 0;
unsigned int tlm_message::m_max_error_reports = 0;
unsigned int tlm_message::m_num_warnings = 0;
unsigned int tlm_message::m_num_warnings_displayed = 0;
unsigned int tlm_message::m_num_errors = 0;
unsigned int tlm_message::m_num_errors_displayed = 0;
char tlm_message::m_global_message[TLM_MESSAGE_LENGTH] = {};
message_if* tlm_message::m_global_message_if = &g_stderr_message_if;
void (*tlm_message::m_exit_function_ptr)(int) = &stop_simulation;

void tlm_message_reset_for_tests() {
  tlm_message::m_global_warning_level = kAllLevels;
  tlm_message::m_global_error_level = kAllLevels;
  tlm_message::m_exit_error_level = 0;
  tlm_message::m_max_error_reports = 0;
  tlm_message::m_num_warnings = 0;
  tlm_message::m_num_warnings_displayed = 0;
  tlm_message::m_num_errors = 0;
  tlm_message::m_num_errors_displayed = 0;
  std::memset(tlm_message::m_global_message, 0, sizeof tlm_message::m_global_message);
  tlm_message::m_global_message_if = &g_stderr_message_if;
  tlm_message::m_exit_function_ptr = &stop_simulation;
}

}  // namespace zqm_tlm_message
