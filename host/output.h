// Standard output of prcmu-run: the host's own lines, the model's trace lines
// and the message library's shown warnings and errors, in the order in which
// they happen.
//
// How the model's traces are seen: the model traces with printf to standard
// output.  At start the host moves file descriptor 1 onto an in-memory file
// and keeps the real standard output for itself.  Before every line the host
// writes, and after every command, it flushes the C library's stdout, takes
// what the model wrote from that file (under the stdout lock, so a trace
// written by another thread is neither lost nor cut), empties the file and
// copies it to the real standard output line by line, keeping each complete
// line for expect-trace.  The start of the file is mapped into memory, so
// that finding nothing written costs no system call: most commands of a long
// scenario trace nothing.  Everything runs in the one
// simulation thread, so the order on the real output is exactly the order of
// the calls; nothing is dropped when the model writes a lot between two
// commands (the file grows, a pipe would block).
//
// Shown warnings and errors arrive through the message library's output
// interface, which this class provides: each is written as "Warning: <text>"
// or "Error: <text>" after the traces printed before it.
//
// The real standard output is written line by line to a terminal or to the
// file standard error goes to (so that the two interleave as written), and
// otherwise in blocks: a long scenario of accesses then costs no system call
// a line.  The blocks are written out before every run of simulated time
// (flush()), at the end, and by a handler of the crash signals, so that what
// was written survives a crash of the model.
//
// A write to the real standard output that fails (a full disk, a closed
// descriptor) is remembered with its reason; the program reports it and ends
// with a status of its own once the output is finished.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/tlm_message.h"

namespace prcmu_host {

class Output : public zqm_tlm_message::message_if {
 public:
  Output() = default;
  ~Output() override;
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Starts capturing the model's standard output.  Without a capture (the
  // descriptor could not be moved) traces still reach standard output, but
  // expect-trace sees none; the reason is written to standard error.
  void start();
  // Copies what is left and gives file descriptor 1 back.
  void finish();

  // A line of the host's own; a line end is added.
  void line(const std::string& text);
  // Text of the host's own, as it is (the JSON catalogue).
  void text(const std::string& text);

  // Writes out what the host has written so far.
  void flush();

  // Takes pending model output now.  drain() may leave output that begins
  // with a zero byte for the next drain_all(), which takes everything (it is
  // called after every command that runs the model but a bus access, before
  // expect-trace reads and at the end).
  void drain();
  void drain_all();

  // True when a write to standard output failed; the system's reason.  Final
  // after finish(), which flushes everything.
  bool lost() const { return lost_; }
  int lost_errno() const { return lost_errno_; }
  // Counts standard output as lost from the start (it was closed).
  void set_lost(int err);

  // Lines seen since the last take (then emptied).
  std::vector<std::string> take_traces();
  std::vector<std::string> take_messages();
  // Whether trace lines, and shown warnings and errors, are kept for a take
  // (from the start: yes).  Turning it off forgets what was kept; a long run
  // that no check reads then holds none of its lines.
  void keep_traces(bool keep);
  void keep_messages(bool keep);

  // message_if
  void warning(unsigned int level, const char* text) override;
  void error(unsigned int level, int code, const char* text) override;

 private:
  // The mapped start of the capture file.
  static constexpr size_t kWindow = size_t(1) << 20;

  void emit_model_bytes(const char* data, size_t n);
  // Takes what the model wrote: from a capture opened for appending, or
  // from the mapped one.
  void take_appended();
  void take_window();
  void unmap();
  // Remembers the first failed write to out_.
  void check_written();

  FILE* out_ = stdout;
  int real_fd_ = -1;
  int capture_fd_ = -1;
  char* window_ = nullptr;
  std::string partial_;
  std::vector<std::string> traces_;
  std::vector<std::string> messages_;
  bool keep_traces_ = true;
  bool keep_messages_ = true;
  bool lost_ = false;
  int lost_errno_ = 0;
};

}  // namespace prcmu_host
