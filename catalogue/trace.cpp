/*
 * Formats printf-style text and passes it to the sink in g_slot, the state that trace() and
 * set_trace_sink() share. The slot starts on standard output and never holds a null sink, so
 * trace() calls it unchecked.
 */
#include "catalogue/trace.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace PRCMU_NMS {
namespace {

void to_stdout(void*, const sg::ComponentBase*, const char* text, size_t length) {
  std::fwrite(text, 1, length, stdout);
}

TraceSinkSlot g_slot{&to_stdout, nullptr};

}  // namespace

void trace(const sg::ComponentBase* source, const char* format, ...) {
  // Most lines fit the stack buffer; a longer one is formatted again whole.
  char buffer[512];
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf uses up args, so a second pass needs its own copy.
  va_copy(again, args);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) {
    va_end(again);
    return;
  }
  // The count leaves out the terminator: 511 characters fit, 512 don't.
  if (static_cast<size_t>(n) < sizeof buffer) {
    g_slot.sink(g_slot.context, source, buffer, static_cast<size_t>(n));
  } else {
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, again);
    g_slot.sink(g_slot.context, source, text.data(), static_cast<size_t>(n));
  }
  va_end(again);
}

TraceSinkSlot set_trace_sink(TraceSink sink, void* context) {
  const TraceSinkSlot before = g_slot;
  g_slot = sink != nullptr ? TraceSinkSlot{sink, context} : TraceSinkSlot{&to_stdout, nullptr};
  return before;
}

}  // namespace PRCMU_NMS
