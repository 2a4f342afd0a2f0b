/*
 * Builds a hub that routes bus traffic and records its inputs without running any processor. The
 * constructor makes two decoders and a bus slave, binds the inputs to handlers, publishes the
 * ports and then wires the address map. Accesses on pvbus_s go by address to a peripheral bridge
 * or to the hub's own window, and those on dma_s pass through to pvbus_tcm_m. Each input handler
 * stores what arrived in a Received record, which tests or other users read back through the
 * M4HubProbe methods.
 */
#include "platform/m4_hub/m4_hub.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <memory>

#include "platform/protocols.h"
#include "platform/pv_components.h"
#include "platform/pv_protocols.h"
#include "platform/sg_component.h"
#include "platform/sg_diag.h"
#include "platform/tlm_message.h"

namespace M4_HUB_NMS {
namespace {

using PRCMU_NMS::PRCMU__PVBus;
using PRCMU_NMS::PRCMU__Signal;

constexpr unsigned kIrqCount = 240;
constexpr unsigned kMsgReadnotCount = 16;
constexpr unsigned kIpcCount = 16;
constexpr unsigned kWarningLevel = 1;

// The hub's own window in its pvbus_s map.
constexpr uint64_t kOwnFirst = 0x200000;
constexpr uint64_t kOwnLast = 0x27ffff;

// A range of incoming addresses and the range it becomes at the target. Both ends are inclusive,
// so the two ranges have equal length when last - first matches on each side.
struct Window {
  uint64_t first;
  uint64_t last;
  uint64_t target_first;
  uint64_t target_last;
};
// Covers 0x80000 bytes: an access at 0x100010 reaches periph_br2 as 0x10. The next two windows
// follow without a gap, up to 0x27ffff.
constexpr Window kToPeriphBr2{0x100000, 0x17ffff, 0x0, 0x7ffff};
constexpr Window kToPeriphBr1{0x180000, 0x1fffff, 0x0, 0x7ffff};
// The target range starts at 0, so own_read() and own_write() receive offsets and add kOwnFirst
// again for their messages: offset 0x10 is shown as 0x200010.
constexpr Window kToOwn{kOwnFirst, kOwnLast, 0x0, kOwnLast - kOwnFirst};

// A warning through the message library, shown when its level is within the
// library's warning level.
void hub_warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void hub_warning(const char* format, ...) {
  using zqm_tlm_message::tlm_message;
  // Checked before any formatting, so a silenced warning costs little. With a global level of 0
  // the test 1 > 0 holds and nothing is shown.
  if (kWarningLevel > tlm_message::m_global_warning_level) return;
  char text[TLM_MESSAGE_LENGTH];
  va_list ap;
  va_start(ap, format);
  // Cuts a longer text to the buffer and still terminates it.
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  // Without an installed message interface the text goes to stderr, so the warning is not lost.
  if (tlm_message::m_global_message_if != nullptr)
    tlm_message::m_global_message_if->warning(kWarningLevel, text);
  else
    std::fputs(text, stderr);
}

// The count separates an input that never received anything from one that received 0. Repeating
// the same value counts again.
struct Received {
  uint64_t last = 0;
  uint64_t count = 0;
  void take(uint64_t v) {
    last = v;
    ++count;
  }
};

// Makes one child and gives back the factory reference straight away, as the factory serves for a
// single instantiate call. The caller casts the result to the concrete type without a check, so
// get_factory must match that cast.
template <class F>
sg::ComponentBase* instantiate_child(F get_factory, const std::string& name, sg::SimulationContext* context,
                                     const sg::Params& params) {
  sg::ComponentFactory* f = get_factory();
  sg::ComponentBase* c = f->instantiate(name, context, params);
  f->dereference();
  return c;
}

class M4Hub final : public SystemGenComponent, public M4HubProbe {
 public:
  // The children have to exist before the address map at the end, which connects to their ports.
  // Handlers are bound to this object's address, so the hub must stay where it was constructed.
  M4Hub(const std::string& name, sg::SimulationContext* context, const sg::Params& params)
      : SystemGenComponent(name, context, params) {
    // Children: the decoders of pvbus_s and dma_s and the bus slave of the
    // hub's own window.
    sg::Params slave_params = params.getParamsFor("own_window");
    // Comes to 0x80000, and replaces any size given in the parameters so that the slave always
    // matches the kToOwn window.
    slave_params["size"] = kOwnLast - kOwnFirst + 1;
    pvbus_decoder_ = static_cast<sg::PVBusDecoder*>(
        instantiate_child(&PVBusDecoder_GetFactory, "pvbus_decoder", context, params.getParamsFor("pvbus_decoder")));
    dma_decoder_ = static_cast<sg::PVBusDecoder*>(
        instantiate_child(&PVBusDecoder_GetFactory, "dma_decoder", context, params.getParamsFor("dma_decoder")));
    own_window_ = static_cast<sg::PVBusSlave*>(
        instantiate_child(&PVBusSlave_GetFactory, "own_window", context, slave_params));
    add(pvbus_decoder_);
    add(dma_decoder_);
    add(own_window_);

    // Inputs, as member behaviours: the time base drives TBM_count and
    // TBM_countv at every tick of its primary clock.
    power.setValue.bind<&M4Hub::take_power>(this);
    clk_in.setRate.bind<&M4Hub::take_clk_in>(this);
    TBM_count.setValue.bind<&M4Hub::take_tbm_count>(this);
    TBM_countv.setValue.bind<&M4Hub::take_tbm_countv>(this);
    po_reset_n.setValue.bind<&M4Hub::take_po_reset_n>(this);
    sys_reset_n.setValue.bind<&M4Hub::take_sys_reset_n>(this);
    // The index is captured by value, so each handler keeps its own line number after the loop has
    // ended.
    for (unsigned i = 0; i < kIrqCount; ++i)
      m4_irq[i].setValue.bind([this, i](sg::Signal::State s) { irq_[i].take(s); });
    // Debug and normal accesses share one handler, which asks the transaction which kind it is.
    own_device_.read.bind(this, &M4Hub::own_read);
    own_device_.debugRead.bind(this, &M4Hub::own_read);
    own_device_.write.bind(this, &M4Hub::own_write);
    own_device_.debugWrite.bind(this, &M4Hub::own_write);

    publishSlavePort("power", power);
    publishSlavePort("clk_in", clk_in);
    publishSlavePort("pvbus_s", pvbus_s);
    publishSlavePort("dma_s", dma_s);
    publishSlavePort("TBM_count", TBM_count);
    publishSlavePort("TBM_countv", TBM_countv);
    publishSlavePort("po_reset_n", po_reset_n);
    publishSlavePort("sys_reset_n", sys_reset_n);
    for (unsigned i = 0; i < kIrqCount; ++i) publishSlavePortIndex("m4_irq", i, m4_irq[i]);
    publishMasterPort("pvbus_tcm_m", pvbus_tcm_m);
    publishMasterPort("main_icn", main_icn);
    publishMasterPort("periph_br1", periph_br1);
    publishMasterPort("periph_br2", periph_br2);
    for (unsigned i = 0; i < kMsgReadnotCount; ++i) publishMasterPortIndex("msg_readnot", i, msg_readnot[i]);
    publishMasterPort("m4_hub_tcomp_intr1", m4_hub_tcomp_intr1);
    publishMasterPort("m4_hub_tcomp_intr2", m4_hub_tcomp_intr2);
    publishMasterPort("m4_hub_tcomp_intr3", m4_hub_tcomp_intr3);
    publishMasterPort("m4_hub_tcomp_intr4", m4_hub_tcomp_intr4);
    publishMasterPort("hub_timer0_intr", hub_timer0_intr);
    publishMasterPort("hub_timer1_intr", hub_timer1_intr);
    publishMasterPort("hub_timer2_intr", hub_timer2_intr);
    for (unsigned i = 0; i < kIpcCount; ++i) publishMasterPortIndex("ipc_int_out", i, ipc_int_out[i]);

    // The address map.
    pvbus_s.connectTo(pvbus_decoder_->pvbus_s);
    map(pvbus_decoder_, kToPeriphBr2, periph_br2);
    map(pvbus_decoder_, kToPeriphBr1, periph_br1);
    map(pvbus_decoder_, kToOwn, own_window_->pvbus_s);
    own_window_->device.connectTo(own_device_);
    dma_s.connectTo(dma_decoder_->pvbus_s);
    // The end is the highest 64-bit address, not a size, so the whole address space is mapped,
    // with addresses unchanged.
    map(dma_decoder_, Window{0, ~uint64_t(0), 0, ~uint64_t(0)}, pvbus_tcm_m);
  }

  std::string getClassName() const override { return "M4_HUB"; }

  PRCMU_NMS::PRCMU__Voltage power;
  PRCMU_NMS::PRCMU__ClockSignal clk_in;
  PRCMU__PVBus pvbus_s;
  PRCMU__PVBus dma_s;
  PRCMU_NMS::PRCMU__Value_64 TBM_count;
  PRCMU__Signal TBM_countv;
  PRCMU__Signal po_reset_n;
  PRCMU__Signal sys_reset_n;
  PRCMU__Signal m4_irq[kIrqCount];
  PRCMU__PVBus pvbus_tcm_m;
  PRCMU__PVBus main_icn;
  PRCMU__PVBus periph_br1;
  PRCMU__PVBus periph_br2;
  PRCMU__Signal msg_readnot[kMsgReadnotCount];
  PRCMU__Signal m4_hub_tcomp_intr1;
  PRCMU__Signal m4_hub_tcomp_intr2;
  PRCMU__Signal m4_hub_tcomp_intr3;
  PRCMU__Signal m4_hub_tcomp_intr4;
  PRCMU__Signal hub_timer0_intr;
  PRCMU__Signal hub_timer1_intr;
  PRCMU__Signal hub_timer2_intr;
  PRCMU__Signal ipc_int_out[kIpcCount];

  // M4HubProbe
  bool lastValue(const std::string& input, unsigned index, uint64_t* value) const override {
    // An unknown name, an index out of range and an input that has received nothing all give false
    // and leave *value untouched. A null value pointer is allowed when only the presence matters.
    const Received* r = find(input, index);
    if (r == nullptr || r->count == 0) return false;
    if (value != nullptr) *value = r->last;
    return true;
  }
  uint64_t sendCount(const std::string& input, unsigned index) const override {
    const Received* r = find(input, index);
    // 0 does not tell an unknown input from a silent one.
    return r == nullptr ? 0 : r->count;
  }
  sg::ClockRate clockRate() const override { return clock_rate_; }

 private:
  void take_power(uint32_t mv) { power_.take(mv); }
  void take_clk_in(uint64_t num, uint64_t den) {
    // The record keeps the numerator alone: for a rate of 100/3, lastValue gives 100, and the full
    // fraction is available from clockRate().
    clk_.take(num);
    clock_rate_.num = num;
    clock_rate_.den = den;
  }
  void take_tbm_count(uint64_t v) { tbm_count_.take(v); }
  void take_tbm_countv(sg::Signal::State s) { tbm_countv_.take(s); }
  void take_po_reset_n(sg::Signal::State s) { po_reset_n_.take(s); }
  void take_sys_reset_n(sg::Signal::State s) { sys_reset_n_.take(s); }

  void map(sg::PVBusDecoder* decoder, const Window& w, sg::Port& target) {
    sg::Port* out = decoder->mapRange(w.first, w.last, w.target_first, w.target_last);
    // When mapRange gives no port, the window stays unconnected and no message is issued here.
    if (out != nullptr) out->connectTo(target);
  }

  const Received* find(const std::string& input, unsigned index) const {
    // Only this input has several lines, so indices 0 to 239 are valid here, while the others
    // accept index 0 alone.
    if (input == "m4_irq") return index < kIrqCount ? &irq_[index] : nullptr;
    if (index != 0) return nullptr;
    if (input == "power") return &power_;
    if (input == "clk_in") return &clk_;
    if (input == "TBM_count") return &tbm_count_;
    if (input == "TBM_countv") return &tbm_countv_;
    if (input == "po_reset_n") return &po_reset_n_;
    if (input == "sys_reset_n") return &sys_reset_n_;
    return nullptr;
  }

  pv::Tx_Result own_read(pv::ReadTransaction tx) {
    // Debug reads stay silent, so inspecting memory does not fill the log.
    if (!tx.isDebug())
      hub_warning("%s: read of the hub's own window @0x%" PRIx64 " is not modelled; it reads 0\n",
                  getInstancePath().c_str(), tx.getAddress() + kOwnFirst);
    tx.setReturnData64(0);
    // Reports success, so the initiator sees a completed read of zero rather than a bus error.
    return pv::Tx_Result::Done;
  }
  pv::Tx_Result own_write(pv::WriteTransaction tx) {
    if (!tx.isDebug())
      hub_warning("%s: write of the hub's own window @0x%" PRIx64 " is not modelled; it is dropped\n",
                  getInstancePath().c_str(), tx.getAddress() + kOwnFirst);
    // The data is discarded but the write still completes normally, and a later read gives 0.
    return pv::Tx_Result::Done;
  }

  sg::PVBusDecoder* pvbus_decoder_ = nullptr;
  sg::PVBusDecoder* dma_decoder_ = nullptr;
  sg::PVBusSlave* own_window_ = nullptr;
  PRCMU_NMS::PRCMU__PVDevice own_device_;

  Received power_, clk_, tbm_count_, tbm_countv_, po_reset_n_, sys_reset_n_;
  // Indexed like the m4_irq ports.
  Received irq_[kIrqCount];
  sg::ClockRate clock_rate_;
};

}  // namespace

sg::ComponentFactory* M4_HUB_GetFactory() {
  // Static, because the factories are given its address and may be used after this function
  // returns. Every call makes a new factory, but they share this one description.
  static eslapi::CADITargetInfo_t info(0, "M4_HUB", "", "1.0",
                                       "Stand-in of the M4 hub: its ports and address map, no processor", "Bus");
  return new sg::SimpleComponentFactory(
      &info, nullptr, 0, [](const std::string& name, sg::SimulationContext* context, const sg::Params& params) {
        // M4Hub has two bases, so the cast selects the component one, which is the type the
        // callers of a factory work with.
        return static_cast<sg::ComponentBase*>(new M4Hub(name, context, params));
      });
}

}  // namespace M4_HUB_NMS
