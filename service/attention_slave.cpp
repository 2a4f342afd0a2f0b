/*
 * Turns level changes on the request line and firmware register writes into interrupts and an
 * acknowledge. A request edge arrives in abstract_port__attn_req__setValue, which drives the
 * interrupt outputs and the status word; the firmware answers through registerWrite, where the
 * row's hook picks the ACK or the CLEAR branch. Two fields link these paths: last_req filters out
 * repeated request levels, and ack_sent remembers an acknowledge until the request is released.
 * init gives both their starting values, while reset leaves them alone and handles the register
 * words and the three outputs.
 */
#include "service/attention_slave.h"

#include "common/device_state_wr.h"

namespace PRCMU_NMS {

namespace {

using C = Component__ATTENTION_SLAVE;
using O = C::Offset;

const char* level_name(sg::Signal::State s) { return s == sg::Signal::Set ? "SET" : "CLEAR"; }

}  // namespace

const ComponentRows<C>& C::rows() {
  // Built once, on the first call, and shared by every instance, so nothing in the table may
  // depend on the state of one instance.
  static const ComponentRows<C> r = [] {
    using P = Ports<C>;
    ComponentRows<C> t;
    t.params = {{"verbose", &C::verbose}};
    // The read rows are listed in the debug view.  The four write aliases of
    // ACK and of CLEAR, four bytes apart, are strobes whose hook names their
    // register; registerWrite stores by the offset's bits 3:2.
    t.registers.push_back(word_row(O::ATTN_SLAVE_DATA, "ATTN_SLAVE_DATA", 0, word<&C::ATTN_SLAVE_DATA>())
                              .read_only()
                              .with_description("The data received from the master"));
    // With k = 3 the last strobe lands on 0x1C, the offset of the read-only word row below. A
    // write there resolves to the strobe and its hook, a read to the stored word, so both rows are
    // needed.
    for (uint32_t k = 0; k < 4; ++k)
      t.registers.push_back(strobe_row<C>(O::ATTN_SLAVE_ACK0 + 4 * k, "ATTN_SLAVE_ACK").with_hook(Hook::Ack));
    t.registers.push_back(word_row(O::ATTN_SLAVE_ACK3, "ATTN_SLAVE_ACK", 0, word<&C::ATTN_SLAVE_ACK>())
                              .read_only()
                              .with_description("The acknowledge sent to the master"));
    for (uint32_t k = 0; k < 4; ++k)
      t.registers.push_back(strobe_row<C>(O::ATTN_SLAVE_CLEAR0 + 4 * k, "ATTN_SLAVE_CLEAR").with_hook(Hook::Clear));
    t.registers.push_back(word_row(O::ATTN_SLAVE_CLEAR3, "ATTN_SLAVE_CLEAR", 0, word<&C::ATTN_SLAVE_CLEAR>())
                              .read_only()
                              .with_description("Register for clearing interrupts and self-initialization"));
    t.registers.push_back(word_row(O::ATTN_SLAVE_STATUS, "ATTN_SLAVE_STATUS", 0, word<&C::ATTN_SLAVE_STATUS>())
                              .read_only()
                              .with_description("Register for polling attention protocol activity"));
    t.ports = {
        bus_port(),
        P::slave<&C::ip_bus_clk>("ip_bus_clk"),
        P::slave<&C::ip_resetn>("ip_resetn"),
        P::slave<&C::ip_power>("ip_power"),
        P::master<&C::attn_ack>("attn_ack"),
        P::master<&C::int_phase1>("int_phase1"),
        P::master<&C::int_phase3>("int_phase3"),
        P::slave<&C::attn_data, &C::abstract_port__attn_data__setValue>("attn_data"),
        P::slave<&C::attn_req, &C::abstract_port__attn_req__setValue>("attn_req"),
        device_port(),
        P::internal<&C::doreset, &C::abstract_port__doreset__setValue>("doreset"),
    };
    t.connections = bus_joins("bus_slave");
    t.wire(device_state_wiring());
    return t;
  }();
  return r;
}

// Relies on each alias group starting on a 16-byte boundary: 0x20 gives case 0 and 0x2C gives case
// 3. With old = 5 and value = 3 the four cases yield 3, 7, 4 and 6.
uint32_t C::compute_register_value(uint32_t old, uint32_t offset, uint32_t value) {
  switch ((offset >> 2) & 3u) {
    case 0:
      return value;
    case 1:
      return old | value;
    case 2:
      return old & ~value;
    default:
      return old ^ value;
  }
}

void C::common_reset() {
  ATTN_SLAVE_DATA = 0;
  ATTN_SLAVE_ACK = 0;
  ATTN_SLAVE_CLEAR = 0;
  ATTN_SLAVE_STATUS = 0;
}

void C::init() {
  Skeleton::init();
  // These two are set here and not in reset, so the detection of request edges carries on across a
  // reset.
  last_req = sg::Signal::Clear;
  ack_sent = false;
  common_reset();
  if (verbose) trace(this, "%s: INIT Done\n", getInstanceName().c_str());
}

void C::reset(int level) {
  Skeleton::reset(level);
  common_reset();
  // An output with nothing bound to it is skipped, so a reset can run whether or not the three
  // lines are connected.
  if (!attn_ack.setValue.empty()) attn_ack.setValue(sg::Signal::Clear);
  if (!int_phase1.setValue.empty()) int_phase1.setValue(sg::Signal::Clear);
  if (!int_phase3.setValue.empty()) int_phase3.setValue(sg::Signal::Clear);
  if (verbose) trace(this, "%s: RESET Done\n", getInstanceName().c_str());
}

// On a miss value keeps what the caller passed in, and the verbose trace prints that.
bool C::registerRead(uint32_t offset, uint32_t& value) {
  const Row* r = row_for_read(offset);
  if (r != nullptr) value = load(*r);
  if (verbose)
    trace(this, "%s: read addr=0x%x, value=0x%x, status=%s\n", getInstanceName().c_str(), offset, value,
          r != nullptr ? "OK" : "FAIL");
  return r != nullptr;
}

bool C::registerWrite(uint32_t offset, uint32_t value) {
  const Row* r = row_for_write(offset);
  if (r == nullptr) return false;
  const char* name = getInstanceName().c_str();
  if (r->hook == Hook::Clear) {
    // The store comes before the actions because bit 2 runs reset, which zeroes this word. Writing
    // 7 to 0x2C releases both interrupts and leaves the register at 0, not 7.
    ATTN_SLAVE_CLEAR = compute_register_value(ATTN_SLAVE_CLEAR, offset, value);
    // Bits above 2 are stored but have no function, so such a write ends here without a warning,
    // whichever alias it used.
    if ((value & 7u) == 0) return true;
    if (offset != O::ATTN_SLAVE_CLEAR3) {
      trace(this,
            "%s: WARNING. Writing 0x%x with no effect. To use the ATTN_SLAVE_CLEAR functions, use the toggle "
            "register (ATTN_SLAVE_CLEAR3)\n",
            name, value);
      return true;
    }
    // The actions test the bits written, not the toggled result, so writing 1 twice releases
    // int_phase1 both times although the stored bit goes to 1 and back to 0.
    if ((value & 1u) != 0) {
      if (verbose) trace(this, "%s: Clearing phase1 interrupt\n", name);
      int_phase1.setValue(sg::Signal::Clear);
    }
    if ((value & 2u) != 0) {
      if (verbose) trace(this, "%s: Clearing phase 3 interrupt\n", name);
      int_phase3.setValue(sg::Signal::Clear);
    }
    if ((value & 4u) != 0) {
      if (verbose) trace(this, "%s: Init from ATTN_SLAVE_CLEAR\n", name);
      reset(0);
    }
    return true;
  }
  // ATTN_SLAVE_ACK
  if ((value & 1u) != 0) {
    if (offset == O::ATTN_SLAVE_ACK3) {
      // A second acknowledge within one request only warns; the line is driven Set again.
      if (ack_sent) trace(this, "%s: WARNING. Sending an ATTENTION Ack while one has already been sent\n", name);
      if (verbose) trace(this, "%s: Sending Ack to peer ATTENTION Master\n", name);
      attn_ack.setValue(sg::Signal::Set);
      ack_sent = true;
    } else {
      trace(this,
            "%s: WARNING. Writing 0x%x with no effect. To send an ATTENTION Ack, write 1 to the toggle register "
            "(ATTN_SLAVE_ACK3)\n",
            name, value);
    }
  }
  // Runs for all four aliases, including those that only warned. Two writes of 1 to 0x1C leave
  // this word at 0 while attn_ack stays Set, so the word does not show the state of the line.
  ATTN_SLAVE_ACK = compute_register_value(ATTN_SLAVE_ACK, offset, value);
  return true;
}

void C::after_read(const pv::ReadTransaction&, uint32_t offset, bool hit) {
  if (!hit && verbose) trace(this, "%s: TRANSACTION ERROR on attempt to read @0x%x\n", getInstanceName().c_str(), offset);
}

void C::after_write(const pv::WriteTransaction&, uint32_t offset, bool hit) {
  if (!hit && verbose)
    trace(this, "%s: TRANSACTION ERROR on attempt to write @0x%x\n", getInstanceName().c_str(), offset);
}

void C::abstract_port__attn_req__setValue(sg::Signal::State level) {
  const char* name = getInstanceName().c_str();
  if (level == last_req) {
    if (verbose)
      trace(this,
            "%s: Just received ATTENTION Request %s from Peer. This will no be processed because we already "
            "received this.\n",
            name, level_name(last_req));
    return;
  }
  // Recorded before the outputs are driven, so a nested call with the same level is dropped as a
  // repeat.
  last_req = level;
  if (level == sg::Signal::Set) {
    if (verbose) trace(this, "%s: Received an ATTENTION Request SET from peer Master\n", name);
    int_phase1.setValue(sg::Signal::Set);
    ATTN_SLAVE_STATUS = 1;
  } else {
    if (verbose) trace(this, "%s: Received an ATTENTION Request CLEAR from peer Master\n", name);
    // Releasing the request ends the handshake: the acknowledge is withdrawn and ack_sent cleared,
    // so the next request can be acknowledged without the warning.
    attn_ack.setValue(sg::Signal::Clear);
    ack_sent = false;
    int_phase3.setValue(sg::Signal::Set);
    ATTN_SLAVE_STATUS = 0;
  }
}

// Latched whenever the peer drives it, with or without a request pending; a reset zeroes the word
// until the next drive.
void C::abstract_port__attn_data__setValue(uint32_t value) { ATTN_SLAVE_DATA = value; }

void C::abstract_port__doreset__setValue(sg::Signal::State state) {
  // Only the Set level resets; the return to Clear does nothing.
  if (state == sg::Signal::Set) reset(0);
}

}  // namespace PRCMU_NMS
