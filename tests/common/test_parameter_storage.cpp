// Parameters of the building blocks as their accessors store and read them:
// the default after construction, then what a write of -1 and a write of a
// value wider than 32 bits read back as, by each parameter's stored type
// (boolean 0/1, unsigned or signed low 32 bits, or the whole 64 bits).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "catalogue/component_factory.h"
#include "common/device_state_wr.h"
#include "common/port_spy.h"
#include "common/ram_device.h"
#include "common/ramdevice_fm.h"
#include "common/stub_fm.h"
#include "common/tz_switch.h"
#include "model/factories.h"

namespace PRCMU_NMS {
namespace {

constexpr int64_t kWide = 0x180000000;  // bit 32 set, low word 0x80000000

// One parameter with its expected readings, in the order check_storage takes them: untouched,
// after writing -1, after writing kWide.
struct Row {
  const char* name;
  uint32_t id;
  int64_t by_default;
  int64_t after_minus_one;
  int64_t after_wide;
};

// Literal expectations per stored type.
constexpr int64_t kBoolTrue = 1;
// All 32 low bits of -1 are ones; read back without sign extension they give 2^32 - 1.
constexpr int64_t kU32MinusOne = 4294967295;
// Bit 32 of kWide is dropped and the remaining word reads as positive 2147483648.
constexpr int64_t kU32Wide = 0x80000000;
// The same low word as kU32Wide, but its top bit is now the sign.
constexpr int64_t kI32Wide = -2147483648LL;

// T is the concrete class the factory's product must cast to. A failed ASSERT returns from this
// function, so the remaining rows are then skipped.
template <class T>
void check_storage(FactoryFn factory, const std::vector<Row>& rows) {
  // Declared before the component, which receives its address, so that it is destroyed after it.
  sg::SimulationContext context;
  sg::ComponentFactory* f = factory();
  std::unique_ptr<T> c(dynamic_cast<T*>(f->instantiate("c", &context, sg::Params())));
  // The factory is released straight after its single use; f must not be touched below this point.
  f->dereference();
  ASSERT_NE(c, nullptr);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Ties the name to the ID, since the reads and writes below go by ID alone.
    EXPECT_EQ(c->paramNameToParamAccessFuncID(r.name), r.id);
    // A filler that equals no default in the tables, so a read that reports OK without storing a
    // value is noticed.
    int64_t v = 0x5555;
    ASSERT_EQ(c->parameter_read_func(r.id, &v), eslapi::CADI_STATUS_OK);
    // Has to come before the writes, which replace the default.
    EXPECT_EQ(v, r.by_default);
    const int64_t minus_one = -1;
    ASSERT_EQ(c->parameter_write_func(r.id, &minus_one), eslapi::CADI_STATUS_OK);
    ASSERT_EQ(c->parameter_read_func(r.id, &v), eslapi::CADI_STATUS_OK);
    EXPECT_EQ(v, r.after_minus_one);
    // For 32-bit and 64-bit parameters this reading differs from the one after -1, so it also
    // shows that the second write took effect.
    ASSERT_EQ(c->parameter_write_func(r.id, &kWide), eslapi::CADI_STATUS_OK);
    ASSERT_EQ(c->parameter_read_func(r.id, &v), eslapi::CADI_STATUS_OK);
    EXPECT_EQ(v, r.after_wide);
  }
}

// Here verbose starts at 1 and reads 1 throughout, while clock_reset starts at 0 and shows the
// change to 1.
TEST(ParameterStorage, StubBusTarget) {
  check_storage<Component__STUB_FM>(&STUB_FM_GetFactory,
                                    {{"error_level", 0x10000005, 0, kU32MinusOne, kU32Wide},
                                     {"verbose", 0x10000006, 1, kBoolTrue, kBoolTrue},
                                     {"clock_reset", 0x10000007, 0, kBoolTrue, kBoolTrue},
                                     {"value", 0x10000008, 0, kU32MinusOne, kU32Wide}});
}

// The default of init_val has its top bit set and must still read back as a positive number, as
// unsigned storage gives.
TEST(ParameterStorage, TightlyCoupledMemory) {
  check_storage<Component__ramdevice_fm>(&ramdevice_fm_GetFactory,
                                         {{"init_val", 0x1000000A, 0xDFDFDFCF, kU32MinusOne, kU32Wide},
                                          {"init_mem", 0x10000003, 0, kBoolTrue, kBoolTrue},
                                          {"size", 0x10000004, 0x10000000, kU32MinusOne, kU32Wide},
                                          {"verbose", 0x10000006, 0, kBoolTrue, kBoolTrue}});
}

// The default size is 2^32, one more than 32 bits can hold, so this parameter keeps all 64 bits
// and returns both written values unchanged. The same ID in the tightly coupled memory is stored
// in 32 bits.
TEST(ParameterStorage, BackupRam) {
  check_storage<Component__RAMDevice>(&RAMDevice_GetFactory, {{"size", 0x10000004, 0x100000000, -1, kWide}});
}

// The stored type belongs to the component, not to the name or ID: verbose is a number here, so -1
// reads back as 4294967295, where the stub gives 1. Likewise resetn_startup is boolean while the
// other startup values are 32-bit.
TEST(ParameterStorage, DeviceStateWrapper) {
  check_storage<Component__DeviceState_wr>(&DeviceState_wr_GetFactory,
                                           {{"verbose", 0x10000006, 3, kU32MinusOne, kU32Wide},
                                            {"invert_resetn", 0x1000000E, 1, kBoolTrue, kBoolTrue},
                                            {"resetn_sensitive", 0x1000000F, 1, kBoolTrue, kBoolTrue},
                                            {"bus_clock_sensitive", 0x10000010, 1, kBoolTrue, kBoolTrue},
                                            {"kernel_clock_sensitive", 0x10000011, 1, kBoolTrue, kBoolTrue},
                                            {"resetn_startup", 0x10000012, 0, kBoolTrue, kBoolTrue},
                                            {"power_startup", 0x10000013, 0, kU32MinusOne, kU32Wide},
                                            {"bus_clock_startup", 0x10000014, 0, kU32MinusOne, kU32Wide},
                                            {"kernel_clock_startup", 0x10000015, 0, kU32MinusOne, kU32Wide},
                                            {"disabled", 0x10000016, 2, kU32MinusOne, kU32Wide}});
}

// Reading -1 back as -1 would fit 64-bit storage as well; the wide write settles that ip_port is
// signed 32-bit, because it returns -2147483648 instead of kWide.
TEST(ParameterStorage, PortSpy) {
  check_storage<Component__PORT_SPY>(&PORT_SPY_GetFactory,
                                     {{"verbose", 0x10000006, 0, kBoolTrue, kBoolTrue},
                                      {"enabled", 0x10000017, 0, kBoolTrue, kBoolTrue},
                                      {"ip_port", 0x10000018, 5080, -1, kI32Wide}});
}

// Both values are unsigned 32-bit, and their different defaults, 1 and 2, would expose swapped
// IDs.
TEST(ParameterStorage, TrustZoneSwitch) {
  check_storage<Component__TZSwitch>(&TZSwitch_GetFactory, {{"secure", 0x1000001A, 1, kU32MinusOne, kU32Wide},
                                                            {"normal", 0x1000000D, 2, kU32MinusOne, kU32Wide}});
}

}  // namespace
}  // namespace PRCMU_NMS
