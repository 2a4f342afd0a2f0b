// The model as a host meets it: the loadable library opened with dlopen, its
// one exported factory, the top built through it and driven through its
// control port for the whole lifecycle, then released and the library closed.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/protocols.h"
#include "platform/pv_protocols.h"
#include "platform/pv_types.h"
#include "platform/register_bank.h"
#include "platform/sg_component.h"
#include "platform/sg_factory.h"
#include "platform/tlm_message.h"
#include "tests/top/fuse_file.h"

namespace {

using GetFactory = sg::ComponentFactory* (*)();

struct Library {
  explicit Library(const std::string& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ~Library() {
    if (handle != nullptr) dlclose(handle);
  }
  void* handle;
};

std::string library_path() {
  const char* dir = std::getenv("PRCMU_BUILD_DIR");
  return std::string(dir != nullptr ? dir : ".") + "/libprcmu.so";
}

TEST(TopLoadedLibrary, BuildsAndRunsTheModelThroughTheExportedFactory) {
  Library lib(library_path());
  ASSERT_NE(lib.handle, nullptr) << dlerror();
  auto get = reinterpret_cast<GetFactory>(dlsym(lib.handle, "_ZN9PRCMU_NMS16PRCMU_GetFactoryEv"));
  ASSERT_NE(get, nullptr) << dlerror();
  // Nothing else of the model is visible.
  EXPECT_EQ(dlsym(lib.handle, "_ZN9PRCMU_NMS18STUB_FM_GetFactoryEv"), nullptr);

  sg::ComponentFactory* factory = get();
  ASSERT_NE(factory, nullptr);
  sg::TargetInfo* own = factory->getTargetInfo(std::string());
  ASSERT_NE(own, nullptr);
  ASSERT_NE(own->info, nullptr);
  EXPECT_EQ(own->parameter_count, 3u);

  auto bank = zqm_tlm_register_bank::make_caf_register_bank();
  prcmu_ahb_caf_rbank = bank.get();
  zqm_tlm_message::tlm_message::m_exit_function_ptr = [](int) {};

  harness::TempFile fuses(top_test::kFuseText);
  ASSERT_FALSE(fuses.path().empty());
  sg::SimulationContext context;
  sg::Params params;
  params["ca53x4_start"] = 3;
  params["periph_prcmu.SCR.filename"] = fuses.path();
  sg::ComponentBase* top = factory->instantiate("PRCMU", &context, params);
  factory->dereference();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->getClassName(), "Component__PRCMU");
  EXPECT_EQ(top->publishedPorts().size(), 141u);  // $control and the model's 140

  PRCMU_NMS::PRCMU__Builtin__ControlProtocol host;
  ASSERT_TRUE(host.connectTo(top->findPort("$control")));
  host.configure(params);
  host.init();
  host.interconnect();
  host.reset(0);

  // An external master writes the M4's data memory and reads it back.
  pv::BusMaster bus(top->findPort("pvbus_s"));
  const pv::MemoryAttributes secure(false, false, 0);
  uint32_t v = 0;
  EXPECT_EQ(bus.write(0xc20004, 32, secure, 0xa5a5f00du), pv::Tx_Result(1));
  EXPECT_EQ(bus.read(0xc20004, 32, secure, &v), pv::Tx_Result(1));
  EXPECT_EQ(v, 0xa5a5f00du);
  // The M4 sees it at its TCM port.
  auto* tree = dynamic_cast<sg::ComponentWithPorts*>(top);
  ASSERT_NE(tree, nullptr);
  pv::BusMaster m4_tcm(tree->children().front()->findPort("pvbus_tcm_m"));
  EXPECT_EQ(m4_tcm.read(0x20004, 32, secure, &v), pv::Tx_Result(1));
  EXPECT_EQ(v, 0xa5a5f00du);

  host.reset(1);
  host.loadApplicationFile("");
  host.step();
  host.disconnect();
  host.terminate();
  host.disconnectAll();
  delete top;
  prcmu_ahb_caf_rbank = nullptr;
  zqm_tlm_message::tlm_message_reset_for_tests();
}

}  // namespace
