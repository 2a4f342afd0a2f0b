// The debug interface a debugger uses on a component, and the platform's base
// for the components' debug views.
//
// eslapi::CADI is the interface: target identity and features, parameters,
// execution control, registers and memory.  sg::CADIBase implements it over
// tables that a view hands to construct() (registers bound to the component's
// 32-bit members or to a text accessor, parameters bound to the component's
// accessors) and over memory blocks with bound debug accessors.  Descriptions
// of parameters and the component's properties come from the component
// through the debug port: the view's cadi_port, which the component joins to
// its own SystemGenComponent::cadi_port.
//
// CADIParameterProxy is a parent's view of a child's parameters: it forwards to
// the child's debug interface through the parent's parameter filter.
//
// Conventions: a null pointer where a result or an array is expected gives
// CADI_STATUS_IllegalArgument; list operations copy from a start index at most
// the wanted number of records and report how many they copied.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/eslapi_types.h"
#include "platform/protocols.h"

namespace sg {
class ComponentBase;
class ParameterFilter;

// What a memory accessor learns about the access beyond its arguments.
struct MemoryAccessContext {
  // Bytes of one unit of the access (the `units` argument counts these).
  uint32_t bytesPerUnit = 1;
};
}  // namespace sg

namespace eslapi {

// ---- target ------------------------------------------------------------------

struct CADITargetFeatures_t {
  char targetName[kTextField] = {};
  char targetVersion[kTextField] = {};
  // Filled when the record is handed out.
  uint32_t nrRegisterGroups = 0;
  uint32_t nrMemSpaces = 0;
  uint32_t nrExecModes = 2;  // stop and run
  // Register number of the program counter; all ones: none.
  uint32_t pcRegNum = 0xFFFFFFFFu;
  // True when the target lists a register with extended target features
  // (the number below names it).
  bool hasExtendedTargetFeatures = false;
  uint32_t extendedTargetFeaturesRegNum = 0;
};

// Execution modes reported by CADIExecGetMode.
enum CADIExecMode_t : uint32_t { CADI_EXECMODE_Stop = 0, CADI_EXECMODE_Run = 1 };

// ---- registers ---------------------------------------------------------------

enum CADIRegDisplay_t : uint32_t {
  CADI_REGTYPE_HEX = 0,
  CADI_REGTYPE_STRING = 6,  // a text register, read in chunks of 16 bytes
};

enum CADIRegAccessAttribute_t : uint32_t {
  CADI_REG_READ_WRITE = 0,
  CADI_REG_READ_ONLY = 1,
  CADI_REG_WRITE_ONLY = 2,
};

struct CADIRegGroup_t {
  uint32_t groupID = 0;
  char name[kTextField] = {};
  char description[kTextField] = {};
  uint32_t numRegsInGroup = 0;
  bool isPseudoRegister = false;
};

struct CADIRegInfo_t {
  // The debugger's handle of the register: its position in the view's table.
  uint32_t regNumber = 0;
  // The component's own number of the register (for instance its byte offset).
  uint32_t identifier = 0;
  char name[kTextField] = {};
  char description[kTextField] = {};
  uint32_t bitsWide = 0;
  uint32_t groupID = 0;
  CADIRegDisplay_t display = CADI_REGTYPE_HEX;
  CADIRegAccessAttribute_t attribute = CADI_REG_READ_WRITE;
  bool hasSideEffects = false;
  uint32_t lsbOffset = 0;
};

// One register value: bytes least significant first.  A text register gives
// the 16 bytes of its text starting at byte 16 * offset128, padded with NUL.
struct CADIReg_t {
  uint32_t regNumber = 0;
  uint8_t bytes[16] = {};
  uint32_t offset128 = 0;
  bool isUndefined = false;
};

// ---- memory ------------------------------------------------------------------

enum CADIMemReadWrite_t : uint32_t {
  CADI_MEM_ReadOnly = 0,
  CADI_MEM_WriteOnly = 1,
  CADI_MEM_ReadWrite = 2,
};

struct CADIMemSpaceInfo_t {
  uint32_t memSpaceId = 0;
  char memSpaceName[kTextField] = {};
  char description[kTextField] = {};
  uint32_t endianness = 0;  // 0 little, 1 big
  uint32_t bitsPerMau = 8;  // bits of one addressable unit
  uint64_t minAddress = 0;
  uint64_t maxAddress = 0;  // last address, inclusive
  uint64_t invalidAddressValue = 0;
  bool isPhysicalMemory = false;
  bool isVirtualMemory = false;
  bool isProgramMemory = false;
  bool readHasSideEffects = false;
  uint32_t numberOfMemBlocks = 0;
};

constexpr size_t kMauMultiples = 32;

struct CADIMemBlockInfo_t {
  uint32_t id = 0;
  char name[kTextField] = {};
  char description[kTextField] = {};
  uint32_t parentID = 0xFFFF;  // 0xFFFF: no parent block
  uint64_t startAddr = 0;      // first address
  uint64_t endAddr = 0;        // one past the last address
  uint32_t cyclesToAccess = 0;
  CADIMemReadWrite_t readWrite = CADI_MEM_ReadWrite;
  // Access sizes in addressable units the block takes, ended by 0; a list
  // that starts with 0 takes every size.
  uint32_t supportedMultiplesOfMau[kMauMultiples] = {};
  bool readHasSideEffects = false;
};

// An address in a memory space, in addressable units.
struct CADIAddrComplete_t {
  uint32_t space = 0;
  uint64_t address = 0;
};

// ---- the interface -----------------------------------------------------------

class CADI : public CAInterface {
 public:
  static constexpr uint32_t kRevision = 0;

  // "eslapi.CADI2" and "eslapi.CAInterface" give this object (revision 0);
  // any other name, or a higher minimum revision, gives null.
  CAInterface* ObtainInterface(const char* ifName, uint32_t minRevision, uint32_t* actualRevision) override;

  // Target features: name, version, counts, extended-target-features register.
  virtual CADIReturn_t CADIXfaceGetFeatures(CADITargetFeatures_t* features) = 0;
  // A text command outside the interface; `length` counts the command's
  // characters including its terminating NUL.  The answer goes to `response`,
  // at most `capacity` bytes, NUL-terminated.
  virtual CADIReturn_t CADIXfaceBypass(uint32_t length, const char* command, uint32_t capacity, char* response) = 0;
  virtual CADIReturn_t CADIGetTargetInfo(CADITargetInfo_t* info) = 0;

  // Parameters.
  virtual CADIReturn_t CADIGetParameters(uint32_t startIndex, uint32_t desiredNum, uint32_t* actualNum,
                                         CADIParameterInfo_t* params) = 0;
  virtual CADIReturn_t CADIGetParameterInfo(const char* name, CADIParameterInfo_t* info) = 0;
  // Reads the values whose parameterID is set in each record.
  virtual CADIReturn_t CADIGetParameterValues(uint32_t count, uint32_t* actualRead, CADIParameterValue_t* values) = 0;
  // Writes the values in order; stops at the first refused one and describes
  // it in *error (when given).
  virtual CADIReturn_t CADISetParameters(uint32_t count, const CADIParameterValue_t* values,
                                         CADIFactoryErrorMessage_t* error) = 0;
  // A property of the target (its text in `value`).
  virtual CADIReturn_t CADIGetProperty(const std::string& key, std::string& value) = 0;

  // Execution.
  virtual CADIReturn_t CADIExecContinue() = 0;
  virtual CADIReturn_t CADIExecStop() = 0;
  virtual CADIReturn_t CADIExecGetMode(uint32_t* mode) = 0;
  virtual CADIReturn_t CADIExecReset(uint32_t level) = 0;
  virtual CADIReturn_t CADIExecLoadApplication(const char* filename) = 0;
  virtual CADIReturn_t CADIExecGetLoadedApplications(std::map<std::string, std::string>& out) = 0;

  // Registers.
  virtual CADIReturn_t CADIRegGetGroups(uint32_t startIndex, uint32_t desiredNum, uint32_t* actualNum,
                                        CADIRegGroup_t* groups) = 0;
  virtual CADIReturn_t CADIRegGetMap(uint32_t groupID, uint32_t startIndex, uint32_t desiredNum, uint32_t* actualNum,
                                     CADIRegInfo_t* regs) = 0;
  // Reads or writes `count` registers, stopping at the first failure;
  // *done counts the registers handled.
  virtual CADIReturn_t CADIRegRead(uint32_t count, CADIReg_t* regs, uint32_t* done, bool doSideEffects) = 0;
  virtual CADIReturn_t CADIRegWrite(uint32_t count, const CADIReg_t* regs, uint32_t* done, bool doSideEffects) = 0;

  // Memory.
  virtual CADIReturn_t CADIGetMemorySpaces(uint32_t startIndex, uint32_t desiredNum, uint32_t* actualNum,
                                           CADIMemSpaceInfo_t* spaces) = 0;
  virtual CADIReturn_t CADIGetMemoryBlockConfiguration(uint32_t space, uint32_t startIndex, uint32_t desiredNum,
                                                       uint32_t* actualNum, CADIMemBlockInfo_t* blocks) = 0;
  // `units` units of `unitSize` bytes each, from `start` on, within one block;
  // the bytes are in address order in `data`.
  virtual CADIReturn_t CADIMemRead(CADIAddrComplete_t start, uint32_t units, uint32_t unitSize, uint8_t* data,
                                   uint32_t* actualUnits, bool doSideEffects) = 0;
  virtual CADIReturn_t CADIMemWrite(CADIAddrComplete_t start, uint32_t units, uint32_t unitSize, const uint8_t* data,
                                    uint32_t* actualUnits, bool doSideEffects) = 0;
};

}  // namespace eslapi

namespace sg {

class CADIBase : public eslapi::CADI {
 public:
  // A register description, shared by every view of a type.  A record whose
  // group is null or empty ends a table.
  struct RegInfo {
    const char* name = "";
    const char* group = "";
    uint32_t regNumber = 0;  // the component's number (byte offset)
    uint32_t bitsWide = 32;
    const char* description = "";
    eslapi::CADIRegDisplay_t display = eslapi::CADI_REGTYPE_HEX;
    eslapi::CADIRegAccessAttribute_t attribute = eslapi::CADI_REG_READ_WRITE;
    bool hasSideEffects = false;
    uint32_t lsbOffset = 0;
    bool isPseudoRegisterGroup = false;
  };

  // Text-register read: (register number, text out, with side effects) -> 0 on success.
  using RegReadStringFn = std::function<int(unsigned, std::string&, bool)>;

  // The binding of one register to one instance: the member that holds it, or
  // the accessor of a text register.  An empty record ends a table.
  struct RegInfoInstanceSpecific {
    uint32_t* value = nullptr;
    RegReadStringFn readString;
  };

  using ParamReadFn = std::function<eslapi::CADIReturn_t(uint32_t id, int64_t* value)>;
  using ParamWriteFn = std::function<eslapi::CADIReturn_t(uint32_t id, int64_t* value)>;
  using ParamReadStringFn = std::function<eslapi::CADIReturn_t(uint32_t id, std::string& value)>;
  using ParamWriteStringFn = std::function<eslapi::CADIReturn_t(uint32_t id, const std::string& value)>;

  // A parameter of the instance: its id and its accessors, integer ones for
  // an integer or boolean parameter, text ones for a text parameter.  A record
  // without accessors ends a table.
  struct ParamInfo {
    uint32_t id = 0;
    ParamReadFn read;
    ParamWriteFn write;
    ParamReadStringFn readString;
    ParamWriteStringFn writeString;
  };

  // Debug accessors of a memory block; they return 0 on success.  `data`
  // holds units * context->bytesPerUnit bytes in address order.
  using MemReadFn = std::function<int(uint32_t space, uint32_t block, uint64_t address, uint32_t units, uint64_t* data,
                                      bool sideEffects, MemoryAccessContext* context)>;
  using MemWriteFn = std::function<int(uint32_t space, uint32_t block, uint64_t address, uint32_t units,
                                       const uint64_t* data, bool sideEffects, MemoryAccessContext* context)>;

  struct MemoryBlock {
    eslapi::CADIMemBlockInfo_t info;
    // Host storage of the block, used when no accessor is bound.
    uint8_t* storage = nullptr;
    uint64_t storageSize = 0;
    MemReadFn read;
    MemWriteFn write;
  };

  CADIBase(const std::string& instanceName, ComponentBase* owner);
  ~CADIBase() override;
  CADIBase(const CADIBase&) = delete;
  CADIBase& operator=(const CADIBase&) = delete;

  // Registers the view's tables: `regCount` register records (terminator not
  // counted), `instCount` instance records and `paramCount` parameter records
  // (terminators counted).  Register groups follow in the order of first use.
  // A second call replaces the tables.
  void construct(const RegInfo* regs, uint32_t regCount, const RegInfoInstanceSpecific* instRegs, uint32_t instCount,
                 const ParamInfo* params, uint32_t paramCount);

  // Declares a memory space; returns its id (its index).  Addresses run from
  // 0 to maxAddress.
  uint32_t AddMemorySpace(const char* name, const char* description, uint32_t endianness, uint32_t bitsPerMau,
                          uint64_t maxAddress, uint64_t invalidAddressValue, bool isPhysicalMemory,
                          bool isVirtualMemory, bool isProgramMemory, bool readHasSideEffects);
  // Declares a block of the space [startAddr, endAddr) and returns it so that
  // its accessors can be bound; null for an unknown space.  `mauMultiples`
  // (up to 32 entries, ended by 0; null: every size) lists the access sizes.
  // `storage` (may be null) of `storageSize` bytes serves accesses when no
  // accessor is bound.
  MemoryBlock* AddMemoryBlock(uint32_t space, const char* name, const char* description, uint32_t parentID,
                              uint64_t startAddr, uint64_t endAddr, uint32_t cyclesToAccess,
                              eslapi::CADIMemReadWrite_t readWrite, const uint32_t* mauMultiples, uint8_t* storage,
                              uint64_t storageSize, bool readHasSideEffects);

  // True when `command` (of `length` characters including the NUL) begins with
  // `name` and is longer than it; *arguments then points after the name.
  static bool IsBypassCommand(uint32_t length, const char* command, const char* name,
                              const char** arguments = nullptr);

  // Lets the view stand for the debug views of the component's children.
  void EnableSubComponentCADIImport() { sub_component_import_ = true; }
  bool isSubComponentCADIImportEnabled() const { return sub_component_import_; }

  // Stops the simulation (sg::request_stop) and reports the stop mode.
  void StopSimulation();

  eslapi::CADITargetFeatures_t& targetFeatures() { return target_features_; }
  const eslapi::CADITargetFeatures_t& targetFeatures() const { return target_features_; }
  const std::string& instanceName() const { return instance_name_; }
  ComponentBase* owner() const { return owner_; }
  // Level of the last CADIExecReset, or -1.
  int64_t lastResetLevel() const { return last_reset_level_; }

  // ---- eslapi::CADI ----
  eslapi::CADIReturn_t CADIXfaceGetFeatures(eslapi::CADITargetFeatures_t* features) override;
  // Answers no command itself: every command is "not supported".
  eslapi::CADIReturn_t CADIXfaceBypass(uint32_t length, const char* command, uint32_t capacity,
                                       char* response) override;
  eslapi::CADIReturn_t CADIGetTargetInfo(eslapi::CADITargetInfo_t* info) override;

  eslapi::CADIReturn_t CADIGetParameters(uint32_t startIndex, uint32_t desiredNum, uint32_t* actualNum,
                                         eslapi::CADIParameterInfo_t* params) override;
  eslapi::CADIReturn_t CADIGetParameterInfo(const char* name, eslapi::CADIParameterInfo_t* info) override;
  eslapi::CADIReturn_t CADIGetParameterValues(uint32_t count, uint32_t* actualRead,
                                              eslapi::CADIParameterValue_t* values) override;
  eslapi::CADIReturn_t CADISetParameters(uint32_t count, const eslapi::CADIParameterValue_t* values,
                                         eslapi::CADIFactoryErrorMessage_t* error) override;
  eslapi::CADIReturn_t CADIGetProperty(const std::string& key, std::string& value) override;

  eslapi::CADIReturn_t CADIExecContinue() override;
  eslapi::CADIReturn_t CADIExecStop() override;
  eslapi::CADIReturn_t CADIExecGetMode(uint32_t* mode) override;
  eslapi::CADIReturn_t CADIExecReset(uint32_t level) override;
  eslapi::CADIReturn_t CADIExecLoadApplication(const char* filename) override;
  eslapi::CADIReturn_t CADIExecGetLoadedApplications(std::map<std::string, std::string>& out) override;

  eslapi::CADIReturn_t CADIRegGetGroups(uint32_t startIndex, uint32_t desiredNum, uint32_t* actualNum,
                                        eslapi::CADIRegGroup_t* groups) override;
  eslapi::CADIReturn_t CADIRegGetMap(uint32_t groupID, uint32_t startIndex, uint32_t desiredNum, uint32_t* actualNum,
                                     eslapi::CADIRegInfo_t* regs) override;
  eslapi::CADIReturn_t CADIRegRead(uint32_t count, eslapi::CADIReg_t* regs, uint32_t* done,
                                   bool doSideEffects) override;
  eslapi::CADIReturn_t CADIRegWrite(uint32_t count, const eslapi::CADIReg_t* regs, uint32_t* done,
                                    bool doSideEffects) override;

  eslapi::CADIReturn_t CADIGetMemorySpaces(uint32_t startIndex, uint32_t desiredNum, uint32_t* actualNum,
                                           eslapi::CADIMemSpaceInfo_t* spaces) override;
  eslapi::CADIReturn_t CADIGetMemoryBlockConfiguration(uint32_t space, uint32_t startIndex, uint32_t desiredNum,
                                                       uint32_t* actualNum, eslapi::CADIMemBlockInfo_t* blocks) override;
  eslapi::CADIReturn_t CADIMemRead(eslapi::CADIAddrComplete_t start, uint32_t units, uint32_t unitSize,
                                   uint8_t* data, uint32_t* actualUnits, bool doSideEffects) override;
  eslapi::CADIReturn_t CADIMemWrite(eslapi::CADIAddrComplete_t start, uint32_t units, uint32_t unitSize,
                                    const uint8_t* data, uint32_t* actualUnits, bool doSideEffects) override;

  // The view's end of the debug port.  The component joins it to its own
  // debug port; the view binds simShutdown on it (a stop of the simulation).
  PRCMU_NMS::PRCMU__CADIProtocol cadi_port;

 private:
  // A register's record without its texts, which the view keeps in texts_
  // (the full record is made when a debugger lists the group).
  struct RegisterFacts {
    uint32_t identifier = 0;
    uint32_t bitsWide = 0;
    uint32_t groupID = 0;
    uint32_t lsbOffset = 0;
    eslapi::CADIRegDisplay_t display = eslapi::CADI_REGTYPE_HEX;
    eslapi::CADIRegAccessAttribute_t attribute = eslapi::CADI_REG_READ_WRITE;
    bool hasSideEffects = false;
    uint32_t name = 0;  // offsets in texts_
    uint32_t description = 0;
  };
  struct Register {
    RegisterFacts info;
    uint32_t* value = nullptr;
    RegReadStringFn readString;
  };
  struct Group {
    uint32_t name = 0;  // offset in texts_; the name is also the description
    uint32_t numRegsInGroup = 0;
    bool isPseudoRegister = false;
  };
  struct MemorySpace {
    eslapi::CADIMemSpaceInfo_t info;
    std::vector<std::unique_ptr<MemoryBlock>> blocks;
  };

  const ParamInfo* find_param(uint32_t id) const;
  // Keeps a text as a record field would (at most kTextField - 1 characters)
  // and returns its offset in texts_.
  uint32_t keep_text(const char* text);
  const char* text_at(uint32_t offset) const { return texts_.c_str() + offset; }
  // The block of `space` holding [address, address + span) whole, or null.
  MemoryBlock* find_block(uint32_t space, uint64_t address, uint64_t span, uint32_t* blockIndex);
  eslapi::CADIReturn_t mem_access(eslapi::CADIAddrComplete_t start, uint32_t units, uint32_t unitSize,
                                  uint8_t* readData, const uint8_t* writeData, uint32_t* actualUnits,
                                  bool doSideEffects);

  std::string instance_name_;
  ComponentBase* owner_;
  eslapi::CADITargetFeatures_t target_features_;
  std::vector<Register> registers_;
  std::vector<Group> groups_;
  std::string texts_;  // the register and group texts, each ended by NUL
  std::vector<ParamInfo> params_;
  std::vector<MemorySpace> spaces_;
  std::atomic<uint32_t> exec_mode_{eslapi::CADI_EXECMODE_Run};
  int64_t last_reset_level_ = -1;
  bool sub_component_import_ = false;
};

}  // namespace sg

// A parent's view of a child's parameters, through the parent's filter: the
// parameters the filter hides are unknown here, and those it re-defaults are
// described with the filter's record (under the child's id and name).
class CADIParameterProxy {
 public:
  CADIParameterProxy(eslapi::CADI* target, const sg::ParameterFilter* filter) : target_(target), filter_(filter) {}

  eslapi::CADIReturn_t CADIGetParameterInfo(const char* name, eslapi::CADIParameterInfo_t* info);
  // Forwards the values to the child after the filter's range check; a value
  // for a hidden parameter refuses the whole call (nothing is written).
  eslapi::CADIReturn_t CADISetParameters(uint32_t count, const eslapi::CADIParameterValue_t* values,
                                         eslapi::CADIFactoryErrorMessage_t* error);

  eslapi::CADI* target() const { return target_; }
  const sg::ParameterFilter* filter() const { return filter_; }

 private:
  bool is_hidden(uint32_t id) const;

  eslapi::CADI* target_;
  const sg::ParameterFilter* filter_;
};
