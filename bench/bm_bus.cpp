// Cost of a routed bus read.
//
// BM_RoutedRead_Model: a 32-bit read issued by a bus master through ten routing
// stages of the platform (five decoders, each with four windows, alternating
// with five mappers whose owner registers every answer with a decision group),
// served by a bus slave in device mode that calls a device behaviour.  The
// route is remembered after the first read.
// BM_RoutedRead_Direct: the same device behaviour called directly.
// BM_RoutedRead_TlmLT: the peer a SystemC user would build: ten loosely-timed
// TLM-2.0 routers (simple sockets, generic payload, a decode over four windows
// at each hop, the address restored on return) in front of a target that runs
// the same register read.
//
// Goals: model <= 3 x direct, TLM >= 10 x model.  The ratios are printed after
// the runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <systemc>
#include <tlm>
#include <tlm_utils/simple_initiator_socket.h>
#include <tlm_utils/simple_target_socket.h>
#include <vector>

#include "platform/pv_components.h"
#include "platform/pv_protocols.h"
#include "platform/pv_remap.h"

namespace {

constexpr int kStages = 10;
constexpr uint64_t kAddress = 0x2010;

// The device: a small register block.
class RegisterBlock {
 public:
  RegisterBlock() {
    for (uint32_t i = 0; i < 64; ++i) regs_[i] = 0x1000u + i;
  }
  uint32_t registerRead(uint64_t offset) const { return regs_[(offset >> 2) & 63]; }
  // The device behaviour, as a component binds it on its device port.
  __attribute__((noinline)) pv::Tx_Result read(pv::ReadTransaction tx) {
    tx.setReturnData32(registerRead(tx.getAddress()));
    return pv::Tx_Result::Done;
  }

 private:
  uint32_t regs_[64];
};

template <class T>
std::unique_ptr<T> make(sg::ComponentFactory* (*get)(), const std::string& name, const sg::Params& params = {}) {
  sg::ComponentFactory* f = get();
  std::unique_ptr<T> c(static_cast<T*>(f->instantiate(name, nullptr, params)));
  f->dereference();
  return c;
}

// The platform chain.
struct ModelChain {
  ModelChain() {
    owner.remap.bind([this](pv::RemapRequest& r) -> unsigned int {
      r.getPendingRemapDecisionGroups().push_back(
          pv::PendingRemapDecisionGroup(&group, group.registerDecisionPending()));
      return 0;
    });
    sg::Port* tail = master.port();
    for (int i = 0; i < kStages / 2; ++i) {
      decoders.push_back(make<sg::PVBusDecoder>(&PVBusDecoder_GetFactory, "dec" + std::to_string(i)));
      mappers.push_back(make<sg::PVBusMapper>(&PVBusMapper_GetFactory, "map" + std::to_string(i)));
      sg::PVBusDecoder& d = *decoders.back();
      sg::PVBusMapper& m = *mappers.back();
      tail->connectTo(d.pvbus_s);
      d.mapRange(0x0000, 0x0fff, 0x0, 0xfff);
      d.mapRange(0x1000, 0x1fff, 0x0, 0xfff);
      d.mapRange(0x2000, 0x2fff, 0x2000, 0x2fff)->connectTo(m.pvbus_s);
      d.mapRange(0x3000, 0x3fff, 0x0, 0xfff);
      m.control.connectTo(owner);
      tail = &m.pvbus_m[0];
    }
    sg::Params p;
    p["size"] = 0x10000;
    slave = make<sg::PVBusSlave>(&PVBusSlave_GetFactory, "slave", p);
    tail->connectTo(slave->pvbus_s);
    device.read.bind(&block, &RegisterBlock::read);
    slave->device.connectTo(device);
  }

  RegisterBlock block;
  pv::BusMaster master;
  PRCMU_NMS::PRCMU__PVBusMapperControl owner;
  pv::RemapDecisionGroup group;
  std::vector<std::unique_ptr<sg::PVBusDecoder>> decoders;
  std::vector<std::unique_ptr<sg::PVBusMapper>> mappers;
  std::unique_ptr<sg::PVBusSlave> slave;
  PRCMU_NMS::PRCMU__PVDevice device;
};

// The TLM-2.0 peer.
struct TlmTarget : sc_core::sc_module {
  tlm_utils::simple_target_socket<TlmTarget> socket;
  RegisterBlock* block;
  TlmTarget(sc_core::sc_module_name name, RegisterBlock* b) : sc_module(name), socket("socket"), block(b) {
    socket.register_b_transport(this, &TlmTarget::b_transport);
  }
  void b_transport(tlm::tlm_generic_payload& trans, sc_core::sc_time&) {
    if (trans.get_command() != tlm::TLM_READ_COMMAND || trans.get_data_length() != 4) {
      trans.set_response_status(tlm::TLM_COMMAND_ERROR_RESPONSE);
      return;
    }
    const uint32_t v = block->registerRead(trans.get_address());
    std::memcpy(trans.get_data_ptr(), &v, 4);
    trans.set_response_status(tlm::TLM_OK_RESPONSE);
  }
};

struct TlmRouter : sc_core::sc_module {
  struct Window {
    uint64_t base;
    uint64_t size;
    uint64_t target;
  };
  tlm_utils::simple_target_socket<TlmRouter> in;
  tlm_utils::simple_initiator_socket<TlmRouter> out;
  std::vector<Window> windows;
  explicit TlmRouter(sc_core::sc_module_name name) : sc_module(name), in("in"), out("out") {
    in.register_b_transport(this, &TlmRouter::b_transport);
    windows = {{0x0000, 0x1000, 0x0}, {0x1000, 0x1000, 0x0}, {0x2000, 0x1000, 0x2000}, {0x3000, 0x1000, 0x0}};
  }
  void b_transport(tlm::tlm_generic_payload& trans, sc_core::sc_time& delay) {
    const uint64_t a = trans.get_address();
    for (const Window& w : windows) {
      if (a >= w.base && a - w.base < w.size) {
        trans.set_address(a - w.base + w.target);
        out->b_transport(trans, delay);
        trans.set_address(a);
        return;
      }
    }
    trans.set_response_status(tlm::TLM_ADDRESS_ERROR_RESPONSE);
  }
};

struct TlmInitiator : sc_core::sc_module {
  tlm_utils::simple_initiator_socket<TlmInitiator> socket;
  explicit TlmInitiator(sc_core::sc_module_name name) : sc_module(name), socket("socket") {}
  bool read32(uint64_t address, uint32_t* value) {
    tlm::tlm_generic_payload trans;
    sc_core::sc_time delay = sc_core::SC_ZERO_TIME;
    trans.set_command(tlm::TLM_READ_COMMAND);
    trans.set_address(address);
    trans.set_data_ptr(reinterpret_cast<unsigned char*>(value));
    trans.set_data_length(4);
    trans.set_streaming_width(4);
    trans.set_byte_enable_ptr(nullptr);
    trans.set_dmi_allowed(false);
    trans.set_response_status(tlm::TLM_INCOMPLETE_RESPONSE);
    socket->b_transport(trans, delay);
    return trans.is_response_ok();
  }
};

struct TlmChain {
  explicit TlmChain(RegisterBlock* block) : initiator("initiator"), target("target", block) {
    for (int i = 0; i < kStages; ++i)
      routers.push_back(std::make_unique<TlmRouter>(("router" + std::to_string(i)).c_str()));
    initiator.socket.bind(routers[0]->in);
    for (int i = 0; i + 1 < kStages; ++i) routers[i]->out.bind(routers[i + 1]->in);
    routers.back()->out.bind(target.socket);
  }
  TlmInitiator initiator;
  std::vector<std::unique_ptr<TlmRouter>> routers;
  TlmTarget target;
};

ModelChain* g_model = nullptr;
TlmChain* g_tlm = nullptr;

void BM_RoutedRead_Model(benchmark::State& state) {
  const pv::MemoryAttributes attrs(true, false, 0x04000043);
  uint32_t v = 0;
  if (g_model->master.read(kAddress, 32, attrs, &v) != 1u || v != 0x1004u) {
    state.SkipWithError("model chain answers wrongly");
    return;
  }
  for (auto _ : state) {
    g_model->master.read(kAddress, 32, attrs, &v);
    benchmark::DoNotOptimize(v);
  }
}

void BM_RoutedRead_Direct(benchmark::State& state) {
  const pv::MemoryAttributes attrs(true, false, 0x04000043);
  RegisterBlock& block = g_model->block;
  for (auto _ : state) {
    pv::TransactionBuffer buffer;
    pv::ReadTransaction tx(buffer, 0x10, pv::ACCESS_32_BITS, attrs);
    pv::Tx_Result r = block.read(tx);
    uint32_t v = static_cast<uint32_t>(buffer.get(4));
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(v);
  }
}

void BM_RoutedRead_TlmLT(benchmark::State& state) {
  uint32_t v = 0;
  if (!g_tlm->initiator.read32(kAddress, &v) || v != 0x1004u) {
    state.SkipWithError("TLM chain answers wrongly");
    return;
  }
  for (auto _ : state) {
    g_tlm->initiator.read32(kAddress, &v);
    benchmark::DoNotOptimize(v);
  }
}

BENCHMARK(BM_RoutedRead_Model);
BENCHMARK(BM_RoutedRead_Direct);
BENCHMARK(BM_RoutedRead_TlmLT);

// Prints the runs as usual and keeps each benchmark's time per iteration (the
// median when repetitions are asked for, else the last run).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const std::string& name = r.run_name.function_name;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        times[name] = r.GetAdjustedRealTime();
        medians[name] = true;
      } else if (r.run_type == Run::RT_Iteration && !medians[name]) {
        times[name] = r.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
  std::map<std::string, bool> medians;
};

}  // namespace

int sc_main(int argc, char** argv) {
  ModelChain model;
  TlmChain tlm(&model.block);
  g_model = &model;
  g_tlm = &tlm;
  sc_core::sc_start(sc_core::SC_ZERO_TIME);  // completes the TLM bindings

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto& t = reporter.times;
  auto get = [&](const char* name) {
    auto it = t.find(name);
    return it == t.end() ? 0.0 : it->second;
  };
  const double model_ns = get("BM_RoutedRead_Model");
  const double direct_ns = get("BM_RoutedRead_Direct");
  const double tlm_ns = get("BM_RoutedRead_TlmLT");
  if (model_ns > 0 && direct_ns > 0 && tlm_ns > 0) {
    std::printf("model / direct = %.2f (goal <= 3)\n", model_ns / direct_ns);
    std::printf("TLM-2.0 / model = %.2f (goal >= 10)\n", tlm_ns / model_ns);
  }
  return 0;
}
