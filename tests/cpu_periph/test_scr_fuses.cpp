// The fuse file as the secure control registers read it at every own reset:
// words, the valid and write-lock bits, the lines printed and the stops; the
// status bits that fuse word 8 gives; which fuse words the bus may read.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/cpu_periph/scr_fixture.h"

namespace cpu_periph_test {
namespace {

using Words = std::vector<std::pair<unsigned, uint32_t>>;

// n word lines, each the word `word`.
std::string word_lines(unsigned n, const std::string& word = "0") {
  std::string s;
  for (unsigned i = 0; i < n; ++i) s += word + "\n";
  return s;
}

constexpr uint32_t kPreset = 0xA5A5A5A5;  // words 32 to 127 before the reset

class ScrFuseFile : public ScrTest {
 protected:
  // Builds SCR on the file with words 32 to 127 preset, then runs its first reset.
  void load(const std::string& text) {
    make(text, {}, harness::Stage::Initialised);
    for (unsigned i = 32; i < Component__SCR::kFuseWords; ++i) c().fuse_words[i] = kPreset;
    scr->control.reset(0);
  }
  // The lines SCR printed, with the fuse file's name as "F".
  std::vector<std::string> printed() {
    std::vector<std::string> out;
    for (std::string t : traces.texts_of(scr->get())) {
      const size_t at = t.find(file->path());
      if (at != std::string::npos) t.replace(at, file->path().size(), "F");
      out.push_back(t);
    }
    return out;
  }
};

TEST_F(ScrFuseFile, LinesGiveWordsValidBitsMessagesAndStops) {
  struct Case {
    const char* what;
    std::string text;
    Words words;
    uint32_t valid_l, valid_h;  // also the write locks PRI0, PRI1
    std::vector<std::string> printed;
    unsigned stops;
  };
  const std::string bad_syntax = "SCR: Bad syntax in file F at line ";
  const std::string bad_number = "SCR: Bad number of word in file F at line ";
  const Case cases[] = {
      {"comment, blank and commented word lines", "# a comment\n\n0x12345678 ; the first word\n",
       {{0, 0x12345678}, {1, 0}}, 0x1, 0, {}, 0},
      {"a ';' line, tabs", ";\tonly a comment\n\t0xab\t\n", {{0, 0xAB}}, 0x1, 0, {}, 0},
      {"CRLF lines with blank CRLF lines between", "0x11\r\n\r\n0x22\r\n\r\n\r\n0x33\r\n",
       {{0, 0x11}, {1, 0x22}, {2, 0x33}}, 0x7, 0, {}, 0},
      {"two tokens: no word, the next line gives it", "0x1\n0x2 0x3\n0x4\n", {{0, 1}, {1, 4}, {2, 0}}, 0x3, 0,
       {bad_syntax + "2\n"}, 1},
      {"130 word lines", word_lines(130, "7"), {{127, 7}}, 0xFFFFFFFF, 0xFFFFFFFF,
       {bad_number + "129\n", bad_number + "130\n"}, 2},
      {"40 word lines keep words 40 on", word_lines(40, "1"), {{39, 1}, {40, kPreset}}, 0xFFFFFFFF, 0xFF, {}, 0},
      {"a 4100-character line is two pieces", std::string(4100, '1') + "\n0x2 0x3\n",
       {{0, 0x11111111}, {1, 0x11111}}, 0x7, 0, {bad_syntax + "3\n"}, 1},
      {"\"0x\" alone", word_lines(32) + "0x\n", {{32, 0}}, 0xFFFFFFFF, 0x1, {}, 0},
      {"no leading digit", word_lines(32) + "zz\n", {{32, kPreset}}, 0xFFFFFFFF, 0x1, {}, 0},
      {"a sign", word_lines(32) + "-1\n", {{32, kPreset}}, 0xFFFFFFFF, 0x1, {}, 0},
      {"nine digits keep the low 32 bits", word_lines(32) + "123456789\n", {{32, 0x23456789}}, 0xFFFFFFFF, 0x1,
       {}, 0},
      {"digits up to a NUL", word_lines(32) + std::string("0X1f\0" "2\n", 7), {{32, 0x1F}}, 0xFFFFFFFF, 0x1, {}, 0},
      {"a NUL alone is a token", word_lines(32) + std::string("\0\n", 2) + "0x5\n", {{32, kPreset}, {33, 5}},
       0xFFFFFFFF, 0x3, {}, 0},
      {"an empty file", "", {{0, 0}, {32, kPreset}}, 0, 0, {}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    stops.count = 0;
    traces.clear();
    load(k.text);
    for (const auto& w : k.words) EXPECT_EQ(c().fuse_words[w.first], w.second) << "word " << w.first;
    EXPECT_EQ(c().FVR_VALID_L, k.valid_l);
    EXPECT_EQ(c().FVR_WR_PLOCK_PRI0, k.valid_l);
    EXPECT_EQ(c().FVR_VALID_H, k.valid_h);
    EXPECT_EQ(c().FVR_WR_PLOCK_PRI1, k.valid_h);
    EXPECT_EQ(c().FVR_WR_PLOCK_EXT0, 0u);
    EXPECT_EQ(printed(), k.printed);
    EXPECT_EQ(stops.count, k.stops);
  }
}

TEST_F(ScrFuseFile, AFileThatCannotBeOpenedStopsOnceAndTheResetGoesOn) {
  // Missing, a folder, a pipe without a writer, no name.
  TempDir dir;
  TempFifo fifo;
  ASSERT_FALSE(dir.path().empty());
  ASSERT_FALSE(fifo.path().empty());
  for (const std::string& name :
       {std::string("/nonexistent/fuse_config.txt"), dir.path(), fifo.path(), std::string()}) {
    SCOPED_TRACE(name);
    make("0x1\n", {}, harness::Stage::Initialised);
    c().filename = name;
    c().fuse_words[8] = 0x40000000;
    stops.count = 0;
    traces.clear();
    scr->control.reset(0);
    EXPECT_EQ(traces.texts_of(scr->get()), std::vector<std::string>{"SCR: Unable to open file " + name + "\n"});
    EXPECT_EQ(stops.count, 1u);
    // Words 0 to 31 stay 0, so fuse word 8 gives nothing and the reset goes on.
    EXPECT_EQ(c().fuse_words[8], 0u);
    EXPECT_EQ(c().SECR_SR, 0u);
    EXPECT_EQ(c().SECR_CR, 0x0007FF3Fu);
    EXPECT_EQ(c().FVR_VALID_L, 0u);
  }
}

TEST_F(ScrFuseFile, AReadErrorEndsTheFileLikeItsEnd) {
  // A regular file whose first read fails.
  make("0x1\n", {}, harness::Stage::Initialised);
  c().filename = "/proc/self/mem";
  traces.clear();
  scr->control.reset(0);
  EXPECT_TRUE(traces.texts_of(scr->get()).empty());
  EXPECT_EQ(stops.count, 0u);
  EXPECT_EQ(c().fuse_words[0], 0u);
  EXPECT_EQ(c().FVR_VALID_L, 0u);
}

TEST_F(ScrFuseFile, OwnResetsReadTheFileAgainAndTheValidBitsAccumulate) {
  make(word_lines(3, "0x3"));
  EXPECT_EQ(c().FVR_VALID_L, 0x7u);
  c().fuse_words[1] = 0x99;   // as an OTP write leaves it
  c().fuse_words[40] = 0x40;  // beyond the file
  const TempFile shorter("0x8\n");
  c().filename = shorter.path();
  traces.clear();
  doreset();
  EXPECT_EQ(traces.texts_of(scr->get()), std::vector<std::string>{"SCR: Do reset!\n"});
  EXPECT_EQ(c().fuse_words[0], 0x8u);
  EXPECT_EQ(c().fuse_words[1], 0u);     // zeroed with words 0 to 31
  EXPECT_EQ(c().fuse_words[40], 0x40u); // kept
  EXPECT_EQ(c().FVR_VALID_L, 0x7u);     // only the control-port reset clears the bits
  scr->control.reset(0);
  EXPECT_EQ(c().FVR_VALID_L, 0x1u);

  // doreset Clear only prints.
  c().fuse_words[0] = 0x55;
  traces.clear();
  c().abstract_port__doreset__setValue(sg::Signal::Clear);
  EXPECT_EQ(traces.texts_of(scr->get()), std::vector<std::string>{"SCR: Do reset!\n"});
  EXPECT_EQ(c().fuse_words[0], 0x55u);
}

TEST_F(ScrFuseFile, FuseWordEightGivesStatusAndControlBits) {
  make();
  struct Case {
    uint32_t word8, sr, cr;  // from SECR_SR 0xBC000000 and SECR_CR 0x10000000
  };
  const Case cases[] = {
      {0x00000000, 0x00000000, 0x0007FF3F}, {0x00000002, 0x00010000, 0x0007FF3F},
      {0x00100000, 0x04000000, 0x0007FF3F}, {0x00800000, 0x08000000, 0x0007FF3F},
      {0x01000000, 0x10000000, 0x1007FF3F}, {0x08000000, 0x20000000, 0x0007FF3F},
      {0x20000000, 0x40000000, 0x0007FF3F}, {0x40000000, 0x80000000, 0x00000000},
      {0xFFFFFFFF, 0xFC010000, 0x10000000},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << k.word8);
    c().SECR_SR = 0xBC000000;
    c().SECR_CR = 0x10000000;
    c().fuse_words[8] = k.word8;
    c().treat_word8();
    EXPECT_EQ(c().SECR_SR, k.sr);
    EXPECT_EQ(c().SECR_CR, k.cr);
  }
  // Through the file and the reset.
  make(word_lines(8) + "0x01000000\n");
  EXPECT_EQ(read(O::SECR_SR), 0x10000000u);
  EXPECT_EQ(read(O::SECR_CR), 0x1007FF3Fu);
}

TEST_F(ScrFuseFile, BusReadsOfFuseWordsFollowTheAuthorisation) {
  make();
  for (unsigned w = 0; w < 60; ++w) c().fuse_words[w] = 0x1000 + w;
  c().fuse_words[63] = 0;  // no field for words 48 to 63
  struct Case {
    const char* what;
    uint32_t field60, field61, field62, slock_l, slock_h;
    std::vector<unsigned> refused;  // among words 8, 9, 16, 24, 34, 35, 40, 48, 56
  };
  const Case cases[] = {
      {"nothing set", 0, 0, 0, 0, 0, {}},
      {"word 60's field of word 8", 0x00010000, 0, 0, 0, 0, {8}},
      {"word 61's field of word 16", 0, 0x2, 0, 0, 0, {16}},
      {"word 62's field of word 35", 0, 0, 0xC0, 0, 0, {35}},
      {"OTP_RD_SLOCK_L bit 8: the shared rule", 0, 0, 0, 0x100, 0, {8, 24, 40, 56}},
      {"OTP_RD_SLOCK_L bit 16: word 16's own lock", 0, 0, 0, 0x10000, 0, {16}},
      {"OTP_RD_SLOCK_H bit 3: word 35's own lock", 0, 0, 0, 0, 0x8, {35}},
  };
  const unsigned probes[] = {8, 9, 16, 24, 34, 35, 40, 48, 56};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    c().fuse_words[60] = k.field60;
    c().fuse_words[61] = k.field61;
    c().fuse_words[62] = k.field62;
    ASSERT_EQ(write(O::OTP_RD_SLOCK_L, k.slock_l), 1u);
    ASSERT_EQ(write(O::OTP_RD_SLOCK_H, k.slock_h), 1u);
    for (unsigned w : probes) {
      bool refused = false;
      for (unsigned r : k.refused) refused = refused || r == w;
      EXPECT_EQ(read(4 * w), refused ? 0xDEADBEEFu : 0x1000 + w) << "word " << w;
    }
  }
  // Words 0 to 7 are never served; every byte offset selects its word.
  EXPECT_EQ(read(0x000), 0xDEADBEEFu);
  EXPECT_EQ(read(0x01C), 0xDEADBEEFu);
  EXPECT_EQ(bus.read(0x001, 8).data & 0xFF, 0xBEu);
  EXPECT_EQ(bus.read(0x021, 8).data & 0xFF, 0x10u);  // byte 1 of 0x1008
  EXPECT_EQ(bus.debug_read(0x000).data & 0xFFFFFFFF, 0xDEADBEEFu);
  // A refused fuse word is no refused access: no warning.
  EXPECT_TRUE(messages.log.empty());
}

TEST_F(ScrFuseFile, TheAuthorisationIsTracedWhenVerbose) {
  make("", {{"verbose", "7"}});
  EXPECT_TRUE(c().verbose);
  traces.clear();
  read(0x020);
  read(0x000);
  EXPECT_EQ(traces.texts_of(scr->get()),
            (std::vector<std::string>{"SCR: Read for Fuse word 8 is authorized\n", "SCR: R @0x20 0x0\n",
                                      "SCR: Read for Fuse word 0 is not authorized\n", "SCR: R @0x0 0xdeadbeef\n"}));
}

}  // namespace
}  // namespace cpu_periph_test
