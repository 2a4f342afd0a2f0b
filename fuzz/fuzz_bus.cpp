// Fuzz target: bus accesses over every bus of the host, interleaved with
// drives of the top's published inputs and short runs of simulated time,
// played on the one built model.
//
// The input is a sequence of records, each starting with an operation byte:
//   bits 0-1  0 read, 1 write, 2 drive an input, 3 run
//   read/write: bits 2-3 width (8, 16, 32, 64), bit 4 normal world, bit 5
//     privileged, bit 6 debug, bit 7 a full 32-bit address (else 24 bits,
//     the external map); then the bus (1 byte, modulo the bus count), the
//     address (3 or 4 bytes), the master identity (1 byte; 0xff: 4 more
//     bytes), and for a write the data (width/8 bytes)
//   drive: the input element (2 bytes, modulo their count), then its value:
//     a Signal set or clear by bit 2; a 64-bit value or clock rate 8 bytes,
//     other values 4 bytes; a clock rate above 1 GHz is folded into
//     0..1 GHz (modulo 10^9 + 1), the range of the platform's clocks, so that
//     the budget of simulated time stays short to play
//   run: a duration of (1 byte) x 10 ns, within the input's budget
// Missing bytes at the end read as zero.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_host.h"
#include "host/scenario.h"

namespace {

// The fastest clock rate driven, in hertz.
constexpr uint64_t kMaxClockHz = 1000000000;

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool done() const { return at >= size; }
  uint64_t bytes(unsigned n) {
    uint64_t v = 0;
    for (unsigned i = 0; i < n; ++i) v |= uint64_t(at < size ? data[at++] : 0) << (8 * i);
    return v;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace prcmu_host;
  prcmu_fuzz::FuzzHost& host = prcmu_fuzz::FuzzHost::get();
  static const std::vector<std::string> buses = host.model.bus_names();
  host.begin_input();
  auto& inputs = host.model.all_inputs();
  uint64_t budget = prcmu_fuzz::kRunBudgetPs;
  Reader in{data, size};
  unsigned line = 0;
  while (!in.done()) {
    const unsigned op = static_cast<unsigned>(in.bytes(1));
    Command c;
    c.origin = Origin{"fuzz", ++line};
    switch (op & 3) {
      case 0:
      case 1: {
        c.kind = (op & 3) == 1 ? CommandKind::Write : CommandKind::Read;
        Access& a = c.access;
        a.width_bits = 8u << ((op >> 2) & 3);
        a.normal = (op & 0x10) != 0;
        a.privileged = (op & 0x20) != 0;
        a.debug = (op & 0x40) != 0;
        a.bus = buses[in.bytes(1) % buses.size()];
        a.address = in.bytes((op & 0x80) != 0 ? 4 : 3);
        a.master = static_cast<uint32_t>(in.bytes(1));
        if (a.master == 0xff) a.master = static_cast<uint32_t>(in.bytes(4));
        if (c.kind == CommandKind::Write) a.value = in.bytes(a.width_bits / 8);
        break;
      }
      case 2: {
        if (inputs.empty()) return 0;
        const InputElement& e = *inputs[in.bytes(2) % inputs.size()];
        c.kind = CommandKind::Set;
        c.port = PortRef{e.port, e.index, e.is_array};
        if (e.protocol == Protocol::Signal)
          c.text = (op & 4) != 0 ? "set" : "clear";
        else if (e.protocol == Protocol::ClockSignal)
          c.text = std::to_string(in.bytes(8) % (kMaxClockHz + 1));
        else if (e.protocol == Protocol::Value_64)
          c.text = std::to_string(in.bytes(8));
        else
          c.text = std::to_string(in.bytes(4));
        break;
      }
      default: {
        c.kind = CommandKind::Run;
        uint64_t ps = in.bytes(1) * 10000;
        if (ps > budget) ps = budget;
        budget -= ps;
        c.picoseconds = ps;
        break;
      }
    }
    // A drive of an input of a protocol the host cannot drive fails the check.
    if (host.runner.check(c)) host.runner.play(c);
  }
  host.runner.report_stop();
  return 0;
}
