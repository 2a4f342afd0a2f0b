// The top's children, the parameters it hands them, its own parameters and
// their accessors, and the lifecycle fan-out in creation order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ramdevice_fm.h"
#include "common/stub_fm.h"
#include "cpu_periph/periph_prcmu.h"
#include "service/prcmu_p1.h"
#include "shared_periph/prcmu_p2.h"
#include "tests/support/harness.h"
#include "tests/support/temp_file.h"
#include "tests/top/top_fixture.h"

namespace top_test {
namespace {

using PRCMU_NMS::Component__prcmu_p2;
using PRCMU_NMS::Component__ramdevice_fm;

// Instance names of the top's children by position. The tests index this list in step with the
// model's own child list and with the spies' log, so adding or moving a child shifts the fixed
// positions used below, such as 1 for TCM_PRGM and 9 for prcmu_p2.
const std::vector<std::string> kCreationOrder = {
    "M4_HUB",       "TCM_PRGM", "TCM_DATA",     "pvbusdecoder1", "pvbusdecoder2",  "main_decoder",
    "tcm_decoder",  "pvbus_slave_decoder",      "prcmu_p1",      "prcmu_p2",       "periph_prcmu",
    "reserved",     "m4_cidmapper",             "security",      "STUB",           "AHB_CAF",
    "AHB_CAF_DECODER",
};

class TopLifecycle : public TopTest {
 protected:
  // Creates the model without running its lifecycle.
  Component__PRCMU& create(const sg::Params& params = sg::Params()) {
    sg::ComponentFactory* f = PRCMU_NMS::PRCMU_GetFactory();
    // The new model is instantiated before reset() destroys the one held so far, so a second
    // create() in a test briefly has both alive, and references into the earlier model are
    // dangling afterwards. An object of another type would leave top_ null through the
    // dynamic_cast.
    top_.reset(dynamic_cast<Component__PRCMU*>(f->instantiate("PRCMU", &context_, with_fuse_file(params))));
    f->dereference();
    EXPECT_NE(top_, nullptr);
    return *top_;
  }
  // Reads a numeric parameter of a child that is a ramdevice_fm, such as TCM_PRGM or TCM_DATA. The
  // result stays -1 when the child is missing or of another class, or when the accessor stores
  // nothing, so a failed lookup can't pass for a real 0.
  int64_t child_parameter(const char* instance, uint32_t id) {
    auto* c = dynamic_cast<PRCMU_NMS::Skeleton<Component__ramdevice_fm>*>(top_->child(instance));
    int64_t v = -1;
    EXPECT_NE(c, nullptr) << instance;
    if (c != nullptr) {
      EXPECT_EQ(c->parameter_read_func(id, &v), 0) << instance;
    }
    return v;
  }
};

TEST_F(TopLifecycle, CreatesItsSeventeenChildrenInOrder) {
  create();
  const std::vector<std::string> classes = {
      "M4_HUB",       "Component__ramdevice_fm", "Component__ramdevice_fm", "PVBusDecoder", "PVBusDecoder",
      "PVBusDecoder", "PVBusDecoder",            "PVBusDecoder",            "Component__prcmu_p1",
      "Component__prcmu_p2", "Component__periph_prcmu", "Component__STUB_FM", "PVBusMapper", "PVBusMapper",
      "Component__STUB_FM",  "PVBusMapper",             "PVBusDecoder",
  };
  const std::vector<sg::ComponentBase*>& children = top_->children();
  // This has to stop the test on a mismatch, because the loop uses one index for the children, the
  // names and the classes.
  ASSERT_EQ(children.size(), kCreationOrder.size());
  for (size_t i = 0; i < children.size(); ++i) {
    EXPECT_EQ(children[i]->getName(), kCreationOrder[i]);
    EXPECT_EQ(children[i]->getClassName(), classes[i]) << kCreationOrder[i];
    EXPECT_EQ(top_->child(kCreationOrder[i]), children[i]);
  }
}

TEST_F(TopLifecycle, OwnParametersTakeTheirDefaultsAndKeepTheLow32Bits) {
  create();
  EXPECT_EQ(top_->prcmu_start, 0u);
  EXPECT_EQ(top_->ca53x4_start, 15u);
  EXPECT_EQ(top_->sass_start, 0u);
  sg::Params p;
  // Needs 33 bits: 0x100000005 is 2^32 + 5, so keeping the low 32 bits leaves 5.
  p["prcmu_start"] = uint64_t(0x100000005);
  p["ca53x4_start"] = 3;
  p["sass_start"] = 1;
  create(p);
  EXPECT_EQ(top_->prcmu_start, 5u);
  EXPECT_EQ(top_->ca53x4_start, 3u);
  EXPECT_EQ(top_->sass_start, 1u);
}

TEST_F(TopLifecycle, TheMemoriesGetTheirSizesWhateverTheHostGives) {
  sg::Params p;
  p["TCM_PRGM.size"] = 0x1000;
  p["TCM_DATA.size"] = 0x1000;
  p["TCM_PRGM.init_mem"] = true;
  create(p);
  // Id 0x10000004 reads back the size: 0x18000 is 96 KiB and 0x8000 is 32 KiB, although the host
  // asked for 0x1000 in both. Id 0x10000003 is init_mem, which the host can still set.
  EXPECT_EQ(child_parameter("TCM_PRGM", 0x10000004), 0x18000);
  EXPECT_EQ(child_parameter("TCM_DATA", 0x10000004), 0x8000);
  EXPECT_EQ(child_parameter("TCM_PRGM", 0x10000003), 1);  // the host's value
  EXPECT_EQ(child_parameter("TCM_DATA", 0x10000003), 0);  // the top's default
}

TEST_F(TopLifecycle, PrcmuP2IsCreatedWithTheTopStartValues) {
  // The assembly keeps the values it was created with.
  struct Case {
    sg::Params params;
    int64_t prcmu_start, ca53x4_start, sass_start;
  };
  sg::Params given;
  given["ca53x4_start"] = 3;
  given["prcmu_start"] = uint64_t(0x100000002);
  given["prcmu_p2.sass_start"] = 9;  // overwritten by the top's own
  // The second case shows all three rules at once: 0x100000002 is cut to 2, 3 arrives unchanged,
  // and the 9 aimed straight at the child gives way to the top's default of 0.
  for (const Case& c : {Case{sg::Params(), 0, 15, 0}, Case{given, 2, 3, 0}}) {
    create(c.params);
    auto* p2 = top_->child_as<Component__prcmu_p2>("prcmu_p2");
    ASSERT_NE(p2, nullptr);
    int64_t v = -1;
    EXPECT_EQ(p2->parameter_read_func(0x10000000, &v), 0);
    EXPECT_EQ(v, c.prcmu_start);
    EXPECT_EQ(p2->parameter_read_func(0x10000001, &v), 0);
    EXPECT_EQ(v, c.ca53x4_start);
    EXPECT_EQ(p2->parameter_read_func(0x10000002, &v), 0);
    EXPECT_EQ(v, c.sass_start);
    // A later write reaches only the top's member.
    const int64_t seven = 7;
    // The 7 differs from both created values, 15 and 3, so a write that leaked through to the
    // child would show in the next read.
    EXPECT_EQ(top_->parameter_write_func(0x10000001, &seven), 0);
    EXPECT_EQ(p2->parameter_read_func(0x10000001, &v), 0);
    EXPECT_EQ(v, c.ca53x4_start);
  }
}

TEST_F(TopLifecycle, ParameterAccessorsKnowOnlyTheThreeOwnIds) {
  create();
  const int64_t value = 0x1234;
  int64_t out = 0;
  EXPECT_EQ(top_->parameter_write_func(0x10000000, &value), 0);
  EXPECT_EQ(top_->prcmu_start, 0x1234u);
  EXPECT_EQ(top_->parameter_read_func(0x10000000, &out), 0);
  EXPECT_EQ(out, 0x1234);
  // The id is a known one here, so the 3 comes from the null pointer alone; an unknown id gives 1
  // instead.
  EXPECT_EQ(top_->parameter_write_func(0x10000002, nullptr), 3);
  EXPECT_EQ(top_->parameter_read_func(0x10000002, nullptr), 3);

  std::string text;
  // Has to exist before the failing calls, since it collects the one error line that each of them
  // traces, in call order.
  harness::TraceCapture traces;
  EXPECT_EQ(top_->parameter_write_func(0x10000003, &value), 1);
  EXPECT_EQ(top_->parameter_read_func(0x10000006, &out), 1);
  // The string accessors refuse even ids that the numeric ones accept, because the three
  // parameters are integers. The refused "3" must leave ca53x4_start at its default, as the last
  // check confirms.
  EXPECT_EQ(top_->parameter_read_string_func(0x10000000, text), 1);
  EXPECT_EQ(top_->parameter_write_string_func(0x10000001, "3"), 1);
  EXPECT_EQ(traces.text(),
            "error: Component__PRCMU::parameter_write_func: undefined parameter id '0x10000003'\n"
            "error: Component__PRCMU::parameter_read_func: undefined parameter id '0x10000006'\n"
            "error: Component__PRCMU::parameter_read_string_func: undefined parameter id '0x10000000'\n"
            "error: Component__PRCMU::parameter_write_string_func: undefined parameter id '0x10000001'\n");
  EXPECT_EQ(top_->ca53x4_start, 15u);
}

// Records the lifecycle calls that reach one child's $control.
struct ControlSpy {
  // The handlers hold their own copy of the name but only the pointer to the log, so the log must
  // outlive every call that reaches the port.
  ControlSpy(const std::string& name, std::vector<std::string>* log) {
    port.configure.bind([=](const sg::Params& p) {
      // Parameters are appended as " name=value", so a child given none logs just its name and
      // "configure".
      std::string given;
      for (const auto& v : p.values()) given += " " + v.first + "=" + v.second;
      log->push_back(name + " configure" + given);
    });
    port.init.bind([=] { log->push_back(name + " init"); });
    port.interconnect.bind([=] { log->push_back(name + " interconnect"); });
    port.reset.bind([=](int level) { log->push_back(name + " reset " + std::to_string(level)); });
    port.loadApplicationFile.bind([=](const std::string& f) { log->push_back(name + " load " + f); });
    port.step.bind([=] { log->push_back(name + " step"); });
    port.disconnect.bind([=] { log->push_back(name + " disconnect"); });
    port.terminate.bind([=] { log->push_back(name + " terminate"); });
  }
  PRCMU_NMS::PRCMU__Builtin__ControlProtocol port;
};

TEST_F(TopLifecycle, EveryLifecycleCallReachesTheChildrenInCreationOrder) {
  sg::Params p;
  p["TCM_PRGM.init_mem"] = false;
  p["prcmu_p2.ca53x4_start"] = 2;
  create(p);
  std::vector<std::string> log;
  // Held by pointer so that a connected port keeps its address while the vector grows.
  std::vector<std::unique_ptr<ControlSpy>> spies;
  for (const std::string& c : kCreationOrder) {
    spies.push_back(std::make_unique<ControlSpy>(c, &log));
    ASSERT_TRUE(spies.back()->port.connectTo(top_->child(c)->findPort("$control")));
  }
  // Compares the whole log, so a skipped, repeated or misplaced child fails. It then empties the
  // log, so that each phase is judged alone: after reset(2) the log must run from "M4_HUB reset 2"
  // to "AHB_CAF_DECODER reset 2" and hold nothing else.
  auto expect_each = [&](const std::string& what) {
    std::vector<std::string> expected;
    for (const std::string& c : kCreationOrder) expected.push_back(c + " " + what);
    EXPECT_EQ(log, expected) << what;
    log.clear();
  };

  // Configure is checked by hand because its text differs per child: each gets only the parameters
  // under its own name, with the prefix removed, so "TCM_PRGM.init_mem" arrives as "init_mem".
  top_->control_port.configure(p);
  ASSERT_EQ(log.size(), kCreationOrder.size());
  EXPECT_EQ(log.front(), "M4_HUB configure");
  EXPECT_EQ(log[1], "TCM_PRGM configure init_mem=false");
  EXPECT_EQ(log[9], "prcmu_p2 configure ca53x4_start=2");  // not the top's forced values
  EXPECT_EQ(log.back(), "AHB_CAF_DECODER configure");
  log.clear();
  ASSERT_NE(top_->cadi(), nullptr);

  top_->control_port.init();
  expect_each("init");
  top_->control_port.interconnect();
  expect_each("interconnect");
  top_->control_port.reset(2);
  expect_each("reset 2");
  top_->control_port.loadApplicationFile("image.axf");
  expect_each("load image.axf");
  top_->control_port.step();
  expect_each("step");
  top_->control_port.disconnect();
  expect_each("disconnect");
  top_->control_port.terminate();
  expect_each("terminate");
  EXPECT_EQ(top_->cadi(), nullptr);
}

// The three files the model reads, named through the top's parameters: a
// folder or a pipe without a writer is reported at once as a file that cannot
// be opened, and init and reset go on as for a missing file.
TEST_F(TopLifecycle, InputFilesThatAreNoRegularFilesAreReportedAtOnce) {
  const harness::TempDir dir;
  // Opening a pipe for reading normally blocks until a writer appears, so a reader that simply
  // opened this path would hang the test.
  const harness::TempFifo fifo;
  ASSERT_FALSE(dir.path().empty());
  ASSERT_FALSE(fifo.path().empty());
  struct Reader {
    const char* parameter;
    const char* value;   // {P}: the path
    const char* report;  // the error report, or null
    const char* trace;   // the trace line, or null
    unsigned stops;
  };
  // Each reader reports in its own way: the memory through the message library, the sensor through
  // a trace line, and SCR through a trace line plus one stop request.
  const Reader readers[] = {
      {"TCM_PRGM.filename", "0x0 {P}",
       "PRCMU.TCM_PRGM ERROR: ramdevice_fm: Unable to open file {P}\nin command: 0x0 {P}\n", nullptr, 0},
      {"prcmu_p2.THSENS_1.filename", "{P}", nullptr, "PRCMU.prcmu_p2.THSENS_1: Unable to open file '{P}'\n", 0},
      {"periph_prcmu.SCR.filename", "{P}", nullptr, "SCR: Unable to open file {P}\n", 1},
  };
  // The lines a text gives with the path in place of {P}: none for null.
  auto lines = [](const char* text, const std::string& path) {
    if (text == nullptr) return std::vector<std::string>{};
    std::string s = text;
    // The search resumes behind the inserted path, so a path that itself contained {P} would not
    // be replaced again without end.
    for (size_t at = s.find("{P}"); at != std::string::npos; at = s.find("{P}", at + path.size()))
      s.replace(at, 3, path);
    return std::vector<std::string>{s};
  };
  for (const std::string& path : {dir.path(), fifo.path()}) {
    for (const Reader& r : readers) {
      SCOPED_TRACE(std::string(r.parameter) + " = " + path);
      harness::StopSpy stops;
      harness::TraceCapture traces;
      // The two spies are new in each round, but messages_ belongs to the fixture and would carry
      // reports and exits over from the previous reader.
      messages_.clear();
      messages_.exits = 0;
      sg::Params p;
      p[r.parameter] = lines(r.value, path).front();
      build(p);
      // A report is an error of level 0: the message library adds its notice
      // of the exit level after it.
      const std::vector<std::string> reports = messages_.texts();
      // Keeps at most the first report. With none the range is empty, which matches the empty list
      // that lines() returns for a null text, so an unexpected report fails as well.
      EXPECT_EQ(std::vector<std::string>(reports.begin(), reports.begin() + (reports.empty() ? 0 : 1)),
                lines(r.report, path));
      EXPECT_EQ(messages_.exits, r.report != nullptr ? 1u : 0u);
      EXPECT_EQ(traces.texts(), lines(r.trace, path));
      EXPECT_EQ(stops.count, r.stops);
    }
  }
}

}  // namespace
}  // namespace top_test
