/*
 * Answers a debugger's requests about one component: its registers, memory, parameters and
 * execution mode. The answers come from tables that construct, AddMemorySpace and AddMemoryBlock
 * fill, so these run before the listings and accesses have anything to show. Register and group
 * texts share one pool and are referred to by offset. What the tables lack, such as parameter
 * names and properties, is asked for through the callbacks of cadi_port, and an unbound callback
 * leads to an error or a reduced answer. CADIParameterProxy passes parameter requests on to
 * another target after applying a parent's filter to them.
 */
#include "platform/cadi.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel_services.h"
#include "platform/sg_factory.h"

namespace eslapi {

// Both accepted names give the same object. A caller that needs a newer revision than kRevision
// gets null, and actualRevision is written only on success.
CAInterface* CADI::ObtainInterface(const char* ifName, uint32_t minRevision, uint32_t* actualRevision) {
  if (ifName == nullptr) return nullptr;
  if (std::strcmp(ifName, "eslapi.CADI2") != 0 && std::strcmp(ifName, "eslapi.CAInterface") != 0) return nullptr;
  if (minRevision > kRevision) return nullptr;
  if (actualRevision != nullptr) *actualRevision = kRevision;
  return this;
}

}  // namespace eslapi

namespace sg {

using eslapi::CADI_STATUS_CmdNotSupported;
using eslapi::CADI_STATUS_GeneralError;
using eslapi::CADI_STATUS_IllegalArgument;
using eslapi::CADI_STATUS_OK;
using eslapi::CADIReturn_t;

namespace {

// Copies list[start, start + wanted) to out (clipped to the list); the
// shared shape of every listing operation.
template <class T, class Get>
CADIReturn_t copy_list(size_t size, uint32_t start, uint32_t wanted, uint32_t* actual, T* out, Get get) {
  // The count is zeroed before out is checked, so a caller that passed no buffer still reads 0
  // entries.
  if (actual == nullptr) return CADI_STATUS_IllegalArgument;
  *actual = 0;
  if (out == nullptr) return CADI_STATUS_IllegalArgument;
  // With size 5, start 3 and wanted 4 this copies entries 3 and 4 and leaves *actual at 2. A start
  // past the end is no error: it yields 0 entries.
  for (size_t i = start; i < size && *actual < wanted; ++i) out[(*actual)++] = get(i);
  return CADI_STATUS_OK;
}

// Accepts a null error, so callers can hand on their optional argument unchecked.
void set_error(eslapi::CADIFactoryErrorMessage_t* error, CADIReturn_t code, uint32_t id, const char* message) {
  if (error == nullptr) return;
  error->errorCode = static_cast<uint32_t>(code);
  error->parameterID = id;
  eslapi::copy_text(error->message, message);
}

}  // namespace

CADIBase::CADIBase(const std::string& instanceName, ComponentBase* owner) : instance_name_(instanceName), owner_(owner) {
  static const char kSuffix[] = ".cadi(view side)";
  std::string name;
  // The size of kSuffix includes its terminator, so both appends fit in this one reservation.
  name.reserve(instance_name_.size() + sizeof kSuffix);
  name.append(instance_name_).append(kSuffix);
  cadi_port.setDebugName(std::move(name));
  // A shutdown call arriving through the port ends in StopSimulation on this very object.
  cadi_port.simShutdown.bind<&CADIBase::StopSimulation>(this);
}

// Returns an offset and not a pointer, because the pool may move as it grows. Null is stored as an
// empty text and long texts are cut to kTextField - 1 characters. In an empty pool "AB" gets
// offset 0 and the next text offset 3, after the terminator.
uint32_t CADIBase::keep_text(const char* text) {
  if (text == nullptr) text = "";
  const uint32_t at = static_cast<uint32_t>(texts_.size());
  texts_.append(text, strnlen(text, eslapi::kTextField - 1)).push_back('\0');
  return at;
}

CADIBase::~CADIBase() = default;

// Works in two passes: the first counts the registers and their text, the second fills the tables.
// Old registers, groups, parameters and texts are dropped first, so a second call replaces them,
// while memory spaces are kept.
void CADIBase::construct(const RegInfo* regs, uint32_t regCount, const RegInfoInstanceSpecific* instRegs,
                         uint32_t instCount, const ParamInfo* params, uint32_t paramCount) {
  registers_.clear();
  groups_.clear();
  params_.clear();
  texts_.clear();
  uint32_t listed = 0;
  size_t text_bytes = 0;
  for (; regs != nullptr && listed < regCount; ++listed) {
    const RegInfo& r = regs[listed];
    if (r.group == nullptr || r.group[0] == '\0') break;  // terminator
    // The 3 covers the terminators of the three texts. The group name is counted for each register
    // though it is stored once per group, so the sum is an upper bound.
    text_bytes += std::strlen(r.group) + (r.name ? std::strlen(r.name) : 0) +
                  (r.description ? std::strlen(r.description) : 0) + 3;
  }
  registers_.reserve(listed);
  texts_.reserve(text_bytes);
  for (uint32_t i = 0; i < listed; ++i) {
    const RegInfo& r = regs[i];
    // Groups are numbered in order of first appearance: registers of groups A, B, A get the group
    // ids 0, 1, 0.
    size_t g = 0;
    while (g < groups_.size() && std::strcmp(text_at(groups_[g].name), r.group) != 0) ++g;
    if (g == groups_.size()) {
      Group fresh;
      fresh.name = keep_text(r.group);
      groups_.push_back(fresh);
    }
    // One register marked as pseudo is enough to mark its whole group.
    groups_[g].isPseudoRegister = groups_[g].isPseudoRegister || r.isPseudoRegisterGroup;
    Register reg;
    // The table's own number is only reported as the identifier and handed to readString. Clients
    // address a register by its position in registers_.
    reg.info.identifier = r.regNumber;
    reg.info.name = keep_text(r.name);
    reg.info.description = keep_text(r.description);
    reg.info.bitsWide = r.bitsWide;
    reg.info.groupID = static_cast<uint32_t>(g);
    reg.info.display = r.display;
    reg.info.attribute = r.attribute;
    reg.info.hasSideEffects = r.hasSideEffects;
    reg.info.lsbOffset = r.lsbOffset;
    // Instance data is matched to the table by position. Registers beyond instCount keep the
    // default value and readString.
    if (instRegs != nullptr && i < instCount) {
      reg.value = instRegs[i].value;
      reg.readString = instRegs[i].readString;
    }
    ++groups_[g].numRegsInGroup;
    registers_.push_back(std::move(reg));
  }
  uint32_t bound = 0;
  for (; params != nullptr && bound < paramCount; ++bound) {
    const ParamInfo& p = params[bound];
    if (!p.read && !p.write && !p.readString && !p.writeString) break;  // terminator
  }
  // With null params the count stays 0 and the assigned range is empty.
  params_.assign(params, params + bound);
}

uint32_t CADIBase::AddMemorySpace(const char* name, const char* description, uint32_t endianness, uint32_t bitsPerMau,
                                  uint64_t maxAddress, uint64_t invalidAddressValue, bool isPhysicalMemory,
                                  bool isVirtualMemory, bool isProgramMemory, bool readHasSideEffects) {
  MemorySpace s;
  // The id is the index the space is about to take in spaces_. AddMemoryBlock and the memory
  // accesses use it directly as that index.
  s.info.memSpaceId = static_cast<uint32_t>(spaces_.size());
  eslapi::copy_text(s.info.memSpaceName, name);
  eslapi::copy_text(s.info.description, description);
  s.info.endianness = endianness;
  s.info.bitsPerMau = bitsPerMau;
  s.info.minAddress = 0;
  s.info.maxAddress = maxAddress;
  s.info.invalidAddressValue = invalidAddressValue;
  s.info.isPhysicalMemory = isPhysicalMemory;
  s.info.isVirtualMemory = isVirtualMemory;
  s.info.isProgramMemory = isProgramMemory;
  s.info.readHasSideEffects = readHasSideEffects;
  spaces_.push_back(std::move(s));
  return spaces_.back().info.memSpaceId;
}

// Returns null for an unknown space. Each block is allocated on its own, so the returned pointer
// stays valid when more blocks or spaces are added. The access path later looks at the block's
// read and write accessors and at its storage.
CADIBase::MemoryBlock* CADIBase::AddMemoryBlock(uint32_t space, const char* name, const char* description,
                                                uint32_t parentID, uint64_t startAddr, uint64_t endAddr,
                                                uint32_t cyclesToAccess, eslapi::CADIMemReadWrite_t readWrite,
                                                const uint32_t* mauMultiples, uint8_t* storage, uint64_t storageSize,
                                                bool readHasSideEffects) {
  if (space >= spaces_.size()) return nullptr;
  MemorySpace& s = spaces_[space];
  auto b = std::make_unique<MemoryBlock>();
  b->info.id = static_cast<uint32_t>(s.blocks.size());
  eslapi::copy_text(b->info.name, name);
  eslapi::copy_text(b->info.description, description);
  b->info.parentID = parentID;
  b->info.startAddr = startAddr;
  // The end is exclusive: find_block accepts only addresses below it.
  b->info.endAddr = endAddr;
  b->info.cyclesToAccess = cyclesToAccess;
  b->info.readWrite = readWrite;
  // The list ends at its first 0 or after kMauMultiples entries, whichever comes first.
  for (size_t i = 0; mauMultiples != nullptr && i < eslapi::kMauMultiples && mauMultiples[i] != 0; ++i)
    b->info.supportedMultiplesOfMau[i] = mauMultiples[i];
  b->info.readHasSideEffects = readHasSideEffects;
  b->storage = storage;
  // A block without storage gets size 0 whatever the caller passed.
  b->storageSize = storage != nullptr ? storageSize : 0;
  s.blocks.push_back(std::move(b));
  s.info.numberOfMemBlocks = static_cast<uint32_t>(s.blocks.size());
  return s.blocks.back().get();
}

// Matches name as a prefix and requires length to exceed it. For name "load" and command "load x"
// of length 6, arguments points at " x", the separator included; length 4 is refused even when the
// text matches.
bool CADIBase::IsBypassCommand(uint32_t length, const char* command, const char* name, const char** arguments) {
  if (command == nullptr || name == nullptr) return false;
  const size_t n = std::strlen(name);
  if (length <= n || std::strncmp(command, name, n) != 0) return false;
  if (arguments != nullptr) *arguments = command + n;
  return true;
}

// Drops the status of CADIExecStop so that the function can serve as the port's shutdown handler.
void CADIBase::StopSimulation() { CADIExecStop(); }

// ---- target --------------------------------------------------------------------

CADIReturn_t CADIBase::CADIXfaceGetFeatures(eslapi::CADITargetFeatures_t* features) {
  if (features == nullptr) return CADI_STATUS_IllegalArgument;
  *features = target_features_;
  // The counts are taken from the tables at each call, so spaces added later are included.
  features->nrRegisterGroups = static_cast<uint32_t>(groups_.size());
  features->nrMemSpaces = static_cast<uint32_t>(spaces_.size());
  return CADI_STATUS_OK;
}

// Knows no command: well-formed requests are answered with CmdNotSupported.
CADIReturn_t CADIBase::CADIXfaceBypass(uint32_t length, const char* command, uint32_t capacity, char* response) {
  if (command == nullptr || length == 0) return CADI_STATUS_IllegalArgument;
  // Empties the response so that the caller does not read old text after the refusal.
  if (response != nullptr && capacity != 0) response[0] = '\0';
  return CADI_STATUS_CmdNotSupported;
}

CADIReturn_t CADIBase::CADIGetTargetInfo(eslapi::CADITargetInfo_t* info) {
  if (info == nullptr) return CADI_STATUS_IllegalArgument;
  std::string description;
  std::string type;
  std::string executes;
  // The results of the three queries are ignored. With GetProperty unbound the strings come back
  // empty, which gives an empty description and type and executesSoftware false.
  CADIGetProperty("description", description);
  CADIGetProperty("component_type", type);
  CADIGetProperty("executes_software", executes);
  const std::string name(target_features_.targetName);
  const std::string version(target_features_.targetVersion);
  *info = eslapi::CADITargetInfo_t(0, name.c_str(), instance_name_.c_str(), version.c_str(), description.c_str(),
                                   type.c_str());
  info->numberOfParameters = static_cast<uint32_t>(params_.size());
  // Only the exact text "1" counts as true.
  info->executesSoftware = executes == "1";
  info->isHardwareModel = true;
  return CADI_STATUS_OK;
}

// ---- parameters ----------------------------------------------------------------

const CADIBase::ParamInfo* CADIBase::find_param(uint32_t id) const {
  // When ids repeat, the first entry in table order wins.
  for (const ParamInfo& p : params_)
    if (p.id == id) return &p;
  return nullptr;
}

CADIReturn_t CADIBase::CADIGetParameters(uint32_t startIndex, uint32_t desiredNum, uint32_t* actualNum,
                                         eslapi::CADIParameterInfo_t* params) {
  // The component's own answer is preferred, since it can supply more than ids and kinds.
  if (!cadi_port.GetParameters.empty()) return cadi_port.GetParameters(startIndex, desiredNum, actualNum, params);
  // Without the component the view knows only its parameters' ids and kinds.
  return copy_list(params_.size(), startIndex, desiredNum, actualNum, params, [this](size_t i) {
    eslapi::CADIParameterInfo_t rec;
    rec.id = params_[i].id;
    // One string accessor makes the parameter a string even if it has integer accessors too, in
    // line with the reads and writes below, which try the string accessor first.
    rec.dataType = params_[i].readString || params_[i].writeString ? eslapi::CADI_PARAM_STRING : eslapi::CADI_PARAM_INT;
    return rec;
  });
}

CADIReturn_t CADIBase::CADIGetParameterInfo(const char* name, eslapi::CADIParameterInfo_t* info) {
  if (name == nullptr || info == nullptr) return CADI_STATUS_IllegalArgument;
  if (cadi_port.GetParameterInfo.empty()) return CADI_STATUS_GeneralError;  // no names without the component
  return cadi_port.GetParameterInfo(name, info);
}

// The caller sets parameterID in each element and the rest is filled in. Elements are handled in
// order up to the first failure, and *actualRead tells how many before it are valid.
CADIReturn_t CADIBase::CADIGetParameterValues(uint32_t count, uint32_t* actualRead,
                                              eslapi::CADIParameterValue_t* values) {
  if (actualRead == nullptr) return CADI_STATUS_IllegalArgument;
  *actualRead = 0;
  if (values == nullptr && count != 0) return CADI_STATUS_IllegalArgument;
  for (uint32_t i = 0; i < count; ++i) {
    eslapi::CADIParameterValue_t& v = values[i];
    const ParamInfo* p = find_param(v.parameterID);
    if (p == nullptr) return CADI_STATUS_IllegalArgument;
    CADIReturn_t r;
    if (p->readString) {
      std::string text;
      r = p->readString(v.parameterID, text);
      if (r == CADI_STATUS_OK) {
        eslapi::copy_text(v.stringValue, text.c_str());
        v.dataType = eslapi::CADI_PARAM_STRING;
      }
    } else if (p->read) {
      int64_t x = 0;
      r = p->read(v.parameterID, &x);
      if (r == CADI_STATUS_OK) {
        v.intValue = x;
        // A caller that already marked the element as BOOL keeps that type; otherwise it becomes
        // INT.
        if (v.dataType != eslapi::CADI_PARAM_BOOL) v.dataType = eslapi::CADI_PARAM_INT;
      }
    } else {
      r = CADI_STATUS_CmdNotSupported;  // write-only
    }
    if (r != CADI_STATUS_OK) return r;
    ++*actualRead;
  }
  return CADI_STATUS_OK;
}

// Values are written one after another, so when one fails those before it stay written. The error
// record names the parameter that stopped the loop.
CADIReturn_t CADIBase::CADISetParameters(uint32_t count, const eslapi::CADIParameterValue_t* values,
                                         eslapi::CADIFactoryErrorMessage_t* error) {
  if (values == nullptr && count != 0) return CADI_STATUS_IllegalArgument;
  for (uint32_t i = 0; i < count; ++i) {
    const eslapi::CADIParameterValue_t& v = values[i];
    const ParamInfo* p = find_param(v.parameterID);
    if (p == nullptr) {
      set_error(error, CADI_STATUS_IllegalArgument, v.parameterID, "unknown parameter id");
      return CADI_STATUS_IllegalArgument;
    }
    CADIReturn_t r;
    if (p->writeString) {
      r = p->writeString(v.parameterID, std::string(v.stringValue));
    } else if (p->write) {
      // The accessor takes a pointer to a modifiable integer, so it is given a copy of the
      // caller's const value.
      int64_t x = v.intValue;
      r = p->write(v.parameterID, &x);
    } else {
      r = CADI_STATUS_CmdNotSupported;
    }
    if (r != CADI_STATUS_OK) {
      set_error(error, r, v.parameterID, "parameter write refused");
      return r;
    }
  }
  return CADI_STATUS_OK;
}

CADIReturn_t CADIBase::CADIGetProperty(const std::string& key, std::string& value) {
  if (cadi_port.GetProperty.empty()) {
    // Cleared so that callers which ignore the status, such as CADIGetTargetInfo, do not use old
    // text.
    value.clear();
    return CADI_STATUS_GeneralError;
  }
  return cadi_port.GetProperty(key, value);
}

// ---- execution -----------------------------------------------------------------

CADIReturn_t CADIBase::CADIExecContinue() {
  // Changes the mode that CADIExecGetMode reports and nothing else.
  exec_mode_ = eslapi::CADI_EXECMODE_Run;
  return CADI_STATUS_OK;
}

CADIReturn_t CADIBase::CADIExecStop() {
  // The mode is set first, so it already reads Stop while request_stop runs.
  exec_mode_ = eslapi::CADI_EXECMODE_Stop;
  request_stop();
  return CADI_STATUS_OK;
}

CADIReturn_t CADIBase::CADIExecGetMode(uint32_t* mode) {
  if (mode == nullptr) return CADI_STATUS_IllegalArgument;
  *mode = exec_mode_;
  return CADI_STATUS_OK;
}

CADIReturn_t CADIBase::CADIExecReset(uint32_t level) {
  // The debug port carries no reset: the request is kept for the host.
  last_reset_level_ = level;
  return CADI_STATUS_OK;
}

CADIReturn_t CADIBase::CADIExecLoadApplication(const char* filename) {
  if (filename == nullptr) return CADI_STATUS_IllegalArgument;
  if (cadi_port.LoadApplicationFile.empty()) return CADI_STATUS_GeneralError;
  // OK below means that the request was passed on; the outcome of the load itself is not reported.
  cadi_port.LoadApplicationFile(filename);
  return CADI_STATUS_OK;
}

CADIReturn_t CADIBase::CADIExecGetLoadedApplications(std::map<std::string, std::string>& out) {
  if (cadi_port.GetApplicationsAndCommandLineParams.empty()) return CADI_STATUS_GeneralError;
  cadi_port.GetApplicationsAndCommandLineParams(out);
  return CADI_STATUS_OK;
}

// ---- registers -----------------------------------------------------------------

CADIReturn_t CADIBase::CADIRegGetGroups(uint32_t startIndex, uint32_t desiredNum, uint32_t* actualNum,
                                        eslapi::CADIRegGroup_t* groups) {
  return copy_list(groups_.size(), startIndex, desiredNum, actualNum, groups, [this](size_t i) {
    eslapi::CADIRegGroup_t rec;
    rec.groupID = static_cast<uint32_t>(i);
    eslapi::copy_text(rec.name, text_at(groups_[i].name));
    // A group has no description of its own, so its name is repeated.
    eslapi::copy_text(rec.description, text_at(groups_[i].name));
    rec.numRegsInGroup = groups_[i].numRegsInGroup;
    rec.isPseudoRegister = groups_[i].isPseudoRegister;
    return rec;
  });
}

CADIReturn_t CADIBase::CADIRegGetMap(uint32_t groupID, uint32_t startIndex, uint32_t desiredNum, uint32_t* actualNum,
                                     eslapi::CADIRegInfo_t* regs) {
  // Zeroed ahead of the group check, so an unknown group also leaves a count of 0.
  if (actualNum != nullptr) *actualNum = 0;
  if (groupID >= groups_.size()) return CADI_STATUS_IllegalArgument;
  if (actualNum == nullptr) return CADI_STATUS_IllegalArgument;
  if (regs == nullptr) return CADI_STATUS_IllegalArgument;
  // The group's registers are those of its id, in table order.
  uint32_t member = 0;
  // For registers in groups 0, 1, 0, 0, a request for group 0 from startIndex 1 skips register 0
  // and returns registers 2 and 3.
  for (size_t k = 0; k < registers_.size() && *actualNum < desiredNum; ++k) {
    const RegisterFacts& f = registers_[k].info;
    if (f.groupID != groupID) continue;
    // The start index counts members of the group, not positions in the whole table.
    if (member++ < startIndex) continue;
    eslapi::CADIRegInfo_t& rec = regs[(*actualNum)++];
    rec = eslapi::CADIRegInfo_t();
    // This position is the number that CADIRegRead and CADIRegWrite expect back.
    rec.regNumber = static_cast<uint32_t>(k);
    rec.identifier = f.identifier;
    eslapi::copy_text(rec.name, text_at(f.name));
    eslapi::copy_text(rec.description, text_at(f.description));
    rec.bitsWide = f.bitsWide;
    rec.groupID = f.groupID;
    rec.display = f.display;
    rec.attribute = f.attribute;
    rec.hasSideEffects = f.hasSideEffects;
    rec.lsbOffset = f.lsbOffset;
  }
  return CADI_STATUS_OK;
}

// Registers are read in order up to the first failure, and *done counts those completed. Side
// effects matter only for string registers, whose reader receives the flag.
CADIReturn_t CADIBase::CADIRegRead(uint32_t count, eslapi::CADIReg_t* regs, uint32_t* done, bool doSideEffects) {
  if (done == nullptr) return CADI_STATUS_IllegalArgument;
  *done = 0;
  if (regs == nullptr && count != 0) return CADI_STATUS_IllegalArgument;
  for (uint32_t i = 0; i < count; ++i) {
    eslapi::CADIReg_t& out = regs[i];
    if (out.regNumber >= registers_.size()) return CADI_STATUS_IllegalArgument;
    const Register& reg = registers_[out.regNumber];
    if (reg.info.attribute == eslapi::CADI_REG_WRITE_ONLY) return CADI_STATUS_CmdNotSupported;
    // The value fills only the first 4 bytes, and a string perhaps fewer, so the rest must read as
    // zero.
    std::memset(out.bytes, 0, sizeof out.bytes);
    out.isUndefined = false;
    if (reg.info.display == eslapi::CADI_REGTYPE_STRING) {
      if (!reg.readString) return CADI_STATUS_CmdNotSupported;
      std::string text;
      if (reg.readString(reg.info.identifier, text, doSideEffects) != 0) return CADI_STATUS_GeneralError;
      // Long strings are read in pieces the size of the buffer: offset128 = 1 starts one buffer
      // length into the text.
      const uint64_t from = uint64_t{out.offset128} * sizeof out.bytes;
      // An offset at or past the end of the text gives zero bytes and still succeeds. A piece that
      // fills the buffer carries no terminator.
      if (from < text.size())
        std::memcpy(out.bytes, text.data() + from, std::min<uint64_t>(sizeof out.bytes, text.size() - from));
    } else {
      if (reg.value == nullptr) return CADI_STATUS_CmdNotSupported;
      const uint32_t v = *reg.value;
      // Lowest byte first on every host: 0x12345678 becomes 78 56 34 12.
      for (int b = 0; b < 4; ++b) out.bytes[b] = static_cast<uint8_t>(v >> (8 * b));
    }
    ++*done;
  }
  return CADI_STATUS_OK;
}

// Stops at the first register that cannot be written. Those before it keep their new values and
// are counted in *done.
CADIReturn_t CADIBase::CADIRegWrite(uint32_t count, const eslapi::CADIReg_t* regs, uint32_t* done, bool) {
  if (done == nullptr) return CADI_STATUS_IllegalArgument;
  *done = 0;
  if (regs == nullptr && count != 0) return CADI_STATUS_IllegalArgument;
  for (uint32_t i = 0; i < count; ++i) {
    const eslapi::CADIReg_t& in = regs[i];
    if (in.regNumber >= registers_.size()) return CADI_STATUS_IllegalArgument;
    const Register& reg = registers_[in.regNumber];
    if (reg.info.attribute == eslapi::CADI_REG_READ_ONLY || reg.info.display == eslapi::CADI_REGTYPE_STRING ||
        reg.value == nullptr)
      return CADI_STATUS_CmdNotSupported;
    uint32_t v = 0;
    for (int b = 0; b < 4; ++b) v |= uint32_t{in.bytes[b]} << (8 * b);
    // Bits above the register's width are dropped: 0x2a written to a 5-bit register is masked with
    // 0x1f and stored as 0x0a. Width 32 is left out because shifting a 32-bit value by 32 is
    // undefined.
    if (reg.info.bitsWide > 0 && reg.info.bitsWide < 32) v &= (uint32_t{1} << reg.info.bitsWide) - 1;
    *reg.value = v;
    ++*done;
  }
  return CADI_STATUS_OK;
}

// ---- memory --------------------------------------------------------------------

CADIReturn_t CADIBase::CADIGetMemorySpaces(uint32_t startIndex, uint32_t desiredNum, uint32_t* actualNum,
                                           eslapi::CADIMemSpaceInfo_t* spaces) {
  return copy_list(spaces_.size(), startIndex, desiredNum, actualNum, spaces,
                   [this](size_t i) { return spaces_[i].info; });
}

CADIReturn_t CADIBase::CADIGetMemoryBlockConfiguration(uint32_t space, uint32_t startIndex, uint32_t desiredNum,
                                                       uint32_t* actualNum, eslapi::CADIMemBlockInfo_t* blocks) {
  // The space check returns before copy_list could clear the count, so it is cleared here.
  if (actualNum != nullptr) *actualNum = 0;
  if (space >= spaces_.size()) return CADI_STATUS_IllegalArgument;
  const auto& list = spaces_[space].blocks;
  return copy_list(list.size(), startIndex, desiredNum, actualNum, blocks, [&](size_t i) { return list[i]->info; });
}

// Finds the first block, in the order of adding, that holds the whole span, which is counted in
// the space's addressable units. An access reaching across two blocks is not found. blockIndex is
// written only on success.
CADIBase::MemoryBlock* CADIBase::find_block(uint32_t space, uint64_t address, uint64_t span, uint32_t* blockIndex) {
  if (space >= spaces_.size()) return nullptr;
  const auto& list = spaces_[space].blocks;
  for (size_t i = 0; i < list.size(); ++i) {
    const eslapi::CADIMemBlockInfo_t& b = list[i]->info;
    // Comparing with the room left avoids an overflow in address + span. In a block 0x100 to
    // 0x200, address 0x1f0 has room for a span of 0x10 but not 0x11.
    if (address >= b.startAddr && address < b.endAddr && span <= b.endAddr - address) {
      *blockIndex = static_cast<uint32_t>(i);
      return list[i].get();
    }
  }
  return nullptr;
}

// Shared by reads and writes: a non-null readData makes it a read. An access is done whole or not
// at all as far as *actualUnits tells, which is either 0 or units.
CADIReturn_t CADIBase::mem_access(eslapi::CADIAddrComplete_t start, uint32_t units, uint32_t unitSize,
                                  uint8_t* readData, const uint8_t* writeData, uint32_t* actualUnits,
                                  bool doSideEffects) {
  const bool is_read = readData != nullptr;
  if (actualUnits == nullptr) return CADI_STATUS_IllegalArgument;
  *actualUnits = 0;
  if ((readData == nullptr && writeData == nullptr) || unitSize == 0) return CADI_STATUS_IllegalArgument;
  if (start.space >= spaces_.size()) return CADI_STATUS_IllegalArgument;
  // An empty access succeeds in any existing space, whatever its address.
  if (units == 0) return CADI_STATUS_OK;
  // Widened before multiplying, so that two large 32-bit factors do not wrap.
  const uint64_t bytes = uint64_t{units} * unitSize;
  // Addresses count units of bitsPerMau bits; fewer than 8 bits are treated as one byte.
  const uint64_t mau_bytes = std::max<uint32_t>(1, spaces_[start.space].info.bitsPerMau / 8);
  // Rounded up so that a partly used unit is checked too: 5 bytes in a space of 4-byte units give
  // (5 + 3) / 4 = 2.
  const uint64_t span = (bytes + mau_bytes - 1) / mau_bytes;
  uint32_t block_index = 0;
  MemoryBlock* block = find_block(start.space, start.address, span, &block_index);
  if (block == nullptr) return CADI_STATUS_IllegalArgument;
  const eslapi::CADIMemReadWrite_t rw = block->info.readWrite;
  if (is_read ? rw == eslapi::CADI_MEM_WriteOnly : rw == eslapi::CADI_MEM_ReadOnly)
    return CADI_STATUS_CmdNotSupported;

  // An accessor takes precedence over plain storage. It is chosen per direction, so a block may
  // read through a function and write straight to storage.
  if (is_read ? static_cast<bool>(block->read) : static_cast<bool>(block->write)) {
    // The accessors take 64-bit words; an aligned buffer carries the bytes.
    std::vector<uint64_t> buffer((bytes + 7) / 8, 0);
    MemoryAccessContext context;
    // The accessor is given a number of units, so it needs their size to know the number of bytes.
    context.bytesPerUnit = unitSize;
    int r;
    if (is_read) {
      r = block->read(start.space, block_index, start.address, units, buffer.data(), doSideEffects, &context);
      // Copied only on success, so a failed read leaves the caller's buffer as it was.
      if (r == 0) std::memcpy(readData, buffer.data(), bytes);
    } else {
      std::memcpy(buffer.data(), writeData, bytes);
      r = block->write(start.space, block_index, start.address, units, buffer.data(), doSideEffects, &context);
    }
    if (r != 0) return CADI_STATUS_GeneralError;
  } else if (block->storage != nullptr) {
    // The distance in addressable units becomes bytes: with 4-byte units, address 0x104 in a block
    // starting at 0x100 lies at byte 16.
    const uint64_t offset = (start.address - block->info.startAddr) * mau_bytes;
    // The offset is tested first so that the subtraction cannot wrap. Storage may be smaller than
    // the block's address range, which is why find_block alone is not enough.
    if (offset > block->storageSize || bytes > block->storageSize - offset) return CADI_STATUS_IllegalArgument;
    if (is_read)
      std::memcpy(readData, block->storage + offset, bytes);
    else
      std::memcpy(block->storage + offset, writeData, bytes);
  } else {
    // The block has neither an accessor for this direction nor storage.
    return CADI_STATUS_CmdNotSupported;
  }
  *actualUnits = units;
  return CADI_STATUS_OK;
}

CADIReturn_t CADIBase::CADIMemRead(eslapi::CADIAddrComplete_t start, uint32_t units, uint32_t unitSize,
                                   uint8_t* data, uint32_t* actualUnits, bool doSideEffects) {
  if (data == nullptr) {
    if (actualUnits != nullptr) *actualUnits = 0;
    return CADI_STATUS_IllegalArgument;
  }
  return mem_access(start, units, unitSize, data, nullptr, actualUnits, doSideEffects);
}

CADIReturn_t CADIBase::CADIMemWrite(eslapi::CADIAddrComplete_t start, uint32_t units, uint32_t unitSize,
                                    const uint8_t* data, uint32_t* actualUnits, bool doSideEffects) {
  if (data == nullptr) {
    if (actualUnits != nullptr) *actualUnits = 0;
    return CADI_STATUS_IllegalArgument;
  }
  return mem_access(start, units, unitSize, nullptr, data, actualUnits, doSideEffects);
}

}  // namespace sg

// ---- CADIParameterProxy --------------------------------------------------------

bool CADIParameterProxy::is_hidden(uint32_t id) const {
  // Requires a target, which CADISetParameters checks before calling. Values carry ids while the
  // filter is keyed by name, so each marked entry is looked up in the target to compare ids.
  if (filter_ == nullptr) return false;
  for (const auto& entry : filter_->entries()) {
    // Only entries with at least one of the two top id bits set can hide a parameter.
    if ((entry.second.id & 0xC0000000u) == 0) continue;
    eslapi::CADIParameterInfo_t info;
    if (target_->CADIGetParameterInfo(entry.first.c_str(), &info) == eslapi::CADI_STATUS_OK && info.id == id)
      return true;
  }
  return false;
}

// Asks the target first, then runs its record through the filter. The caller sees the filtered
// record, or a general error if the filter drops it.
eslapi::CADIReturn_t CADIParameterProxy::CADIGetParameterInfo(const char* name, eslapi::CADIParameterInfo_t* info) {
  if (name == nullptr || info == nullptr) return eslapi::CADI_STATUS_IllegalArgument;
  if (target_ == nullptr) return eslapi::CADI_STATUS_GeneralError;
  eslapi::CADIParameterInfo_t own;
  const eslapi::CADIReturn_t r = target_->CADIGetParameterInfo(name, &own);
  if (r != eslapi::CADI_STATUS_OK) return r;
  if (filter_ == nullptr) {
    *info = own;
    return eslapi::CADI_STATUS_OK;
  }
  std::vector<eslapi::CADIParameterInfo_t> shown;
  filter_->filter(&own, 1, "", shown);
  if (shown.empty()) return eslapi::CADI_STATUS_GeneralError;  // hidden by the parent
  *info = shown.front();
  return eslapi::CADI_STATUS_OK;
}

// Checks the whole batch before passing any of it on, so a value refused here leaves the target
// untouched. A refusal by the target itself can still come after some values were written.
eslapi::CADIReturn_t CADIParameterProxy::CADISetParameters(uint32_t count, const eslapi::CADIParameterValue_t* values,
                                                           eslapi::CADIFactoryErrorMessage_t* error) {
  if (values == nullptr && count != 0) return eslapi::CADI_STATUS_IllegalArgument;
  if (target_ == nullptr) return eslapi::CADI_STATUS_GeneralError;
  // The filter's range check takes a modifiable value, so it works on a copy, and this copy is
  // what the target receives. Null values with count 0 give an empty list.
  std::vector<eslapi::CADIParameterValue_t> checked(values, values + count);
  for (eslapi::CADIParameterValue_t& v : checked) {
    const char* why = nullptr;
    if (is_hidden(v.parameterID))
      why = "parameter is set by the parent";
    else if (filter_ != nullptr && !filter_->enforce_min_max(&v))
      why = "value outside the parameter's range";
    if (why != nullptr) {
      if (error != nullptr) {
        error->errorCode = eslapi::CADI_STATUS_IllegalArgument;
        error->parameterID = v.parameterID;
        eslapi::copy_text(error->message, why);
      }
      return eslapi::CADI_STATUS_IllegalArgument;
    }
  }
  return target_->CADISetParameters(count, checked.data(), error);
}
