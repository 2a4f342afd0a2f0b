// Trace text of the model's components.  Every trace line goes through
// trace(), which formats it and hands it to one sink: standard output unless a
// sink has been installed (tests install one to read the lines a component
// wrote).  The exact text stays at each call site, gated there as each
// component's verbosity says.
#pragma once

#include <cstddef>

namespace sg {
class ComponentBase;
}

namespace PRCMU_NMS {

// Receives one formatted trace text (usually one line) and the component that
// wrote it (null for a text not tied to a component).
using TraceSink = void (*)(void* context, const sg::ComponentBase* source, const char* text, size_t length);

// Formats and emits one trace text of `source`.
void trace(const sg::ComponentBase* source, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Installs a sink; a null sink restores standard output.  Returns the sink
// and context that were installed before.
struct TraceSinkSlot {
  TraceSink sink;
  void* context;
};
TraceSinkSlot set_trace_sink(TraceSink sink, void* context);

}  // namespace PRCMU_NMS
