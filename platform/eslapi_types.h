// Records of the debug and catalogue interface: target and parameter
// descriptions, parameter values, result codes.  Texts are fixed-size
// character fields of 1024 bytes (at most 1023 characters are kept).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace eslapi {

constexpr size_t kTextField = 1024;

// Result codes as the model uses them.
enum CADIReturn_t : int {
  CADI_STATUS_OK = 0,
  CADI_STATUS_GeneralError = 1,
  CADI_STATUS_CmdNotSupported = 2,
  CADI_STATUS_IllegalArgument = 3,
};

enum CADIValueDataType_t : int {
  CADI_PARAM_INVALID = 0,
  CADI_PARAM_STRING = 1,
  CADI_PARAM_BOOL = 2,
  CADI_PARAM_INT = 3,
};

// Taking the field by reference to an array of kTextField characters lets the compiler refuse a
// buffer of another size, so the bound below cannot disagree with the destination. A null source
// gives an empty text.
inline void copy_text(char (&dst)[kTextField], const char* src) {
  if (src == nullptr) src = "";
  // strncpy writes no terminator when the source fills the count, so the next line has to supply
  // it: a text of 2000 characters keeps its first 1023. A shorter one has the rest of the field
  // filled with zeros.
  std::strncpy(dst, src, kTextField - 1);
  dst[kTextField - 1] = '\0';
}

// The three text fields alone take 3072 bytes, so pass this record by reference or pointer where
// possible. A default-made one has the type CADI_PARAM_INVALID.
struct CADIParameterInfo_t {
  uint32_t id = 0;
  char name[kTextField] = {};
  CADIValueDataType_t dataType = CADI_PARAM_INVALID;
  char description[kTextField] = {};
  uint32_t isRunTime = 0;
  int64_t minValue = 0;
  int64_t maxValue = 0;
  int64_t defaultValue = 0;
  char defaultString[kTextField] = {};

  CADIParameterInfo_t() = default;
  CADIParameterInfo_t(uint32_t id_, const char* name_, CADIValueDataType_t type_, const char* description_,
                      uint32_t runtime_, int64_t min_, int64_t max_, int64_t default_, const char* default_text_)
      : id(id_), dataType(type_), isRunTime(runtime_), minValue(min_), maxValue(max_), defaultValue(default_) {
    copy_text(name, name_);
    copy_text(description, description_);
    copy_text(defaultString, default_text_);
  }
};

struct CADIParameterValue_t {
  uint32_t parameterID = 0;
  CADIValueDataType_t dataType = CADI_PARAM_INVALID;
  int64_t intValue = 0;
  char stringValue[kTextField] = {};
};

struct CADIFactoryErrorMessage_t {
  uint32_t errorCode = 0;
  // Starts at the largest 32-bit value, since 0 could be taken for the parameter with id 0.
  uint32_t parameterID = 0xFFFFFFFFu;
  char message[kTextField] = {};
};

struct CADITargetInfo_t {
  uint32_t id = 0;
  char targetName[kTextField] = {};
  char targetID[kTextField] = {};  // second name, unused by the model
  char targetVersion[kTextField] = {};
  char description[kTextField] = {};
  char componentType[kTextField] = {};
  uint32_t numberOfParameters = 0;
  bool executesSoftware = false;
  bool isHardwareModel = false;
  char systemName[kTextField] = {};

  CADITargetInfo_t() = default;
  // Leaves numberOfParameters at 0, both flags false and systemName empty; a target that needs
  // other values sets them after construction.
  CADITargetInfo_t(uint32_t id_, const char* name_, const char* second_name, const char* version_,
                   const char* description_, const char* component_type)
      : id(id_) {
    copy_text(targetName, name_);
    copy_text(targetID, second_name);
    copy_text(targetVersion, version_);
    copy_text(description, description_);
    copy_text(componentType, component_type);
  }
};

class CAInterface {
 public:
  virtual ~CAInterface() = default;
  // Gives the interface of the named kind, or null.
  virtual CAInterface* ObtainInterface(const char* ifName, uint32_t minRevision, uint32_t* actualRevision) = 0;
};

}  // namespace eslapi
