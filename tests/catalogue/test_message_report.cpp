// The two report functions: which reports are shown, what they count, when
// they end the simulation, and how an overlong text is cut and announced.
#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/tlm_message.h"

namespace {

using zqm_tlm_message::tlm_message;

// Compared as a whole with the captured standard error, so wording, spacing and the final newline
// must match exactly.
const char kTruncatedNote[] =
    "Following message was too long and was truncated. To display it entirely, please use the XXX_STREAM "
    "macros of tlm_message.\n";

// The exit note travels as a warning of level 2, hence the "W2 " that capture_if puts in front. It
// therefore adds to the warning counters and is hidden when the warning level is below 2.
std::string exit_note(unsigned level) {
  return "W2 \tExit error level (" + std::to_string(level) + ") has been reached. Simulation will exit.\n\n";
}
// Also a level 2 warning. The count is the number of errors so far, which can exceed the
// configured maximum.
std::string max_note(unsigned count) {
  return "W2 \tMaximum number of error reports (" + std::to_string(count) +
         ") has been reached. Simulation will exit.\n\n";
}

// One ordered log of what leaves the report functions: shown warnings ("W<level>
// <text>"), shown errors ("E<level>/<code> <text>") and exit calls ("exit
// <status>").
std::vector<std::string>* g_log = nullptr;

// Stands in for the exit function and returns, so the report function carries on after the call.
// That is why one error can log "exit 1" twice. It reaches the log through g_log, which must be
// set first.
void record_exit(int status) { g_log->push_back("exit " + std::to_string(status)); }

// Receives the reports that pass the level filters. Hidden ones never get here, so a missing log
// entry shows that the filter worked.
class capture_if : public zqm_tlm_message::message_if {
 public:
  // When set, each shown report also leaves a mark on standard error, so a
  // test sees the order of the truncation note and the report.
  bool mark_stderr = false;

  void warning(unsigned int level, const char* text) override {
    if (mark_stderr) std::fputs("<report>", stderr);
    g_log->push_back("W" + std::to_string(level) + " " + text);
  }
  void error(unsigned int level, int code, const char* text) override {
    if (mark_stderr) std::fputs("<report>", stderr);
    g_log->push_back("E" + std::to_string(level) + "/" + std::to_string(code) + " " + text);
  }
};

// The fixture owns the log and the capture object, while the library and g_log hold plain pointers
// to them. Tests set levels after restart(), send a report, then compare the log and the library's
// counters.
class MessageReport : public ::testing::Test {
 protected:
  void SetUp() override { restart(); }
  void TearDown() override {
    zqm_tlm_message::tlm_message_reset_for_tests();
    g_log = nullptr;
  }
  // Fresh library state with the capture installed.
  void restart() {
    // The reset comes before the pointers are installed, so they are set on top of the fresh
    // state. Tests with several cases call restart() for each one, since they expect counters that
    // start from zero.
    zqm_tlm_message::tlm_message_reset_for_tests();
    log.clear();
    g_log = &log;
    tlm_message::m_global_message_if = &capture;
    tlm_message::m_exit_function_ptr = &record_exit;
  }

  std::vector<std::string> log;
  capture_if capture;
};

using Log = std::vector<std::string>;

// A warning is shown when its level is not above the warning level. It is counted either way:
// level 5 at warning level 4 gives one warning and none displayed.
TEST_F(MessageReport, WarningIsShownUpToTheWarningLevel) {
  struct Case {
    const char* what;
    unsigned warning_level;
    unsigned level;
    bool shown;
  };
  const Case cases[] = {
      {"default level shows everything", 0xFFFFFFFFu, 1, true},
      {"level equal to the warning level", 4, 4, true},
      {"level above the warning level", 4, 5, false},
      {"level 0 at warning level 0", 0, 0, true},
      {"level 1 at warning level 0", 0, 1, false},
      {"huge level at the default level", 0xFFFFFFFFu, 0xFFFFFFFFu, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    tlm_message::m_global_warning_level = c.warning_level;
    // Seeds the shared text buffer, so that any formatting of a hidden warning would overwrite the
    // marker and be noticed.
    std::snprintf(tlm_message::m_global_message, TLM_MESSAGE_LENGTH, "untouched");
    testing::internal::CaptureStderr();
    tlm_message::global_warning_report(c.level, "%s: value 0x%X\n", "top.unit", 0xABCDu);
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(tlm_message::m_num_warnings, 1u);
    EXPECT_EQ(tlm_message::m_num_warnings_displayed, c.shown ? 1u : 0u);
    EXPECT_EQ(err, "");
    if (c.shown) {
      EXPECT_EQ(log, Log({"W" + std::to_string(c.level) + " top.unit: value 0xABCD\n"}));
    } else {
      EXPECT_EQ(log, Log());
      // A hidden warning is not even formatted.
      EXPECT_STREQ(tlm_message::m_global_message, "untouched");
    }
    EXPECT_EQ(tlm_message::m_num_errors, 0u);
  }
}

// Display and exit are decided separately: the error level governs whether the text is shown, the
// exit level whether the exit function is called. An error can thus end the simulation without
// being displayed.
TEST_F(MessageReport, ErrorIsShownAndEndsTheSimulationByItsLevel) {
  struct Case {
    const char* what;
    unsigned warning_level, error_level, exit_level, max_reports;
    unsigned level;
    Log expected;
    unsigned warnings, warnings_shown, errors_shown;
  };
  // The largest unsigned value, used as a level that lets everything through.
  const unsigned all = 0xFFFFFFFFu;
  // In "hidden error, hidden exit note", level 3 is above error level 2, so the error is not
  // shown. It is within exit level 5, so the exit note is issued; at level 2 it is above warning
  // level 1 and is counted but hidden. Only "exit 1" remains in the log. A max_reports of 0 sets
  // no maximum, as the first error then brings no maximum note.
  const Case cases[] = {
      {"level 0 with every level at 0", 0, 0, 0, 0, 0, {"E0/1 boom\n", "exit 1"}, 1, 0, 1},
      {"level 0 with the starting levels", all, all, 0, 0, 0, {"E0/1 boom\n", exit_note(0), "exit 1"}, 1, 1, 1},
      {"level 1 with the starting levels", all, all, 0, 0, 1, {"E1/1 boom\n"}, 0, 0, 1},
      {"exit note shows the error's level", all, all, 2, 0, 1, {"E1/1 boom\n", exit_note(1), "exit 1"}, 1, 1, 1},
      {"hidden error within the exit level", all, 2, 5, 0, 3, {exit_note(3), "exit 1"}, 1, 1, 0},
      {"hidden error, hidden exit note", 1, 2, 5, 0, 3, {"exit 1"}, 1, 0, 0},
      {"level equal to the error level", all, 4, 0, 0, 4, {"E4/1 boom\n"}, 0, 0, 1},
      {"hidden and above the exit level", all, 0, 0, 0, 7, {}, 0, 0, 0},
      {"exit level and maximum both reached", all, all, 1, 1, 1,
       {"E1/1 boom\n", exit_note(1), "exit 1", max_note(1), "exit 1"}, 2, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    tlm_message::m_global_warning_level = c.warning_level;
    tlm_message::m_global_error_level = c.error_level;
    tlm_message::m_exit_error_level = c.exit_level;
    tlm_message::m_max_error_reports = c.max_reports;
    tlm_message::global_error_report(c.level, "%s\n", "boom");

    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(tlm_message::m_num_errors, 1u);
    EXPECT_EQ(tlm_message::m_num_errors_displayed, c.errors_shown);
    EXPECT_EQ(tlm_message::m_num_warnings, c.warnings);
    EXPECT_EQ(tlm_message::m_num_warnings_displayed, c.warnings_shown);
  }
}

// Exit level 0 keeps these level 1 errors from ending the run by level, so each exit seen here
// comes from the maximum.
TEST_F(MessageReport, MaximumNumberOfErrorReportsEndsTheSimulationFromThenOn) {
  // Shown or not, the third report reaches the maximum of 3 and the fourth
  // (the exit function returned) reaches it again with its own count.
  for (unsigned error_level : {0xFFFFFFFFu, 0u}) {
    SCOPED_TRACE(error_level == 0 ? "hidden errors" : "shown errors");
    restart();
    tlm_message::m_global_error_level = error_level;
    tlm_message::m_exit_error_level = 0;
    tlm_message::m_max_error_reports = 3;
    const std::string shown = error_level == 0 ? "" : "E1/1 failed\n";
    // Takes the list by value so that it can put the error line in front, which it does only when
    // errors are shown.
    auto shown_then = [&](Log rest) {
      if (!shown.empty()) rest.insert(rest.begin(), shown);
      return rest;
    };
    const Log expected[] = {
        shown_then({}),
        shown_then({}),
        shown_then({max_note(3), "exit 1"}),
        shown_then({max_note(4), "exit 1"}),
    };
    for (const Log& e : expected) {
      // Only the log is cleared between reports. The library's counters must keep running, because
      // the maximum is reached by the total over all four calls.
      log.clear();
      tlm_message::global_error_report(1, "failed\n");
      EXPECT_EQ(log, e) << "after error report " << tlm_message::m_num_errors;
    }
    EXPECT_EQ(tlm_message::m_num_errors, 4u);
    // The two maximum notes, from the third and fourth reports, are the only warnings counted.
    EXPECT_EQ(tlm_message::m_num_warnings, 2u);
  }
}

TEST_F(MessageReport, OverlongTextIsCutTo511CharactersAfterTheNote) {
  struct Case {
    bool error;
    size_t length;
  };
  // 511 and 512 lie on either side of the limit: the first passes whole and without a note, the
  // second loses one character. Errors and warnings must behave alike.
  const Case cases[] = {{false, 511}, {false, 512}, {false, 700}, {true, 511}, {true, 512}};
  for (const Case& c : cases) {
    SCOPED_TRACE((c.error ? "error of " : "warning of ") + std::to_string(c.length) + " characters");
    restart();
    // The log and standard error are separate streams, so the mark is what shows that the note is
    // written before the report goes out.
    capture.mark_stderr = true;
    const std::string text(c.length, 'x');
    testing::internal::CaptureStderr();
    if (c.error) tlm_message::global_error_report(1, "%s", text.c_str());
    else tlm_message::global_warning_report(1, "%s", text.c_str());
    const std::string err = testing::internal::GetCapturedStderr();

    const std::string reported(c.length > 511 ? 511 : c.length, 'x');
    EXPECT_EQ(log, Log({(c.error ? "E1/1 " : "W1 ") + reported}));
    if (c.length > 511) EXPECT_EQ(err, std::string(kTruncatedNote) + "<report>");
    else EXPECT_EQ(err, "<report>");
  }
}

TEST_F(MessageReport, FailedFormattingIsAnnouncedAndReportsNoStaleText) {
  // In the "C" locale a wide character outside ASCII cannot be converted, so
  // the formatting fails.
  std::snprintf(tlm_message::m_global_message, TLM_MESSAGE_LENGTH, "an earlier report\n");
  testing::internal::CaptureStderr();
  tlm_message::global_warning_report(1, "%lc\n", static_cast<wint_t>(0x20AC));
  const std::string err = testing::internal::GetCapturedStderr();
  // A formatting failure is announced with the same note as an overlong text, and the report still
  // goes out with empty text, hence "W1 " with nothing after it.
  EXPECT_EQ(err, kTruncatedNote);
  EXPECT_EQ(log, Log({"W1 "}));
}

// Without an interface the displayed counters still rise, since they follow the level filter and
// not actual delivery. The exit function is called all the same, as error level 0 is within the
// starting exit level.
TEST_F(MessageReport, MissingInterfaceOrExitFunctionIsSkipped) {
  tlm_message::m_global_message_if = nullptr;
  tlm_message::global_warning_report(1, "not shown anywhere\n");
  tlm_message::global_error_report(0, "fatal\n");
  EXPECT_EQ(log, Log({"exit 1"}));
  EXPECT_EQ(tlm_message::m_num_warnings_displayed, 2u);  // the warning and the exit note
  EXPECT_EQ(tlm_message::m_num_errors_displayed, 1u);

  // Brings the capture back and zeroes the counters, so this half tests the missing exit function
  // alone: the error and its exit note are logged, but no exit entry follows.
  restart();
  tlm_message::m_exit_function_ptr = nullptr;
  tlm_message::global_error_report(0, "fatal\n");
  EXPECT_EQ(log, Log({"E0/1 fatal\n", exit_note(0)}));
}

}  // namespace
