// Resource files and resources: files known by path (the database's own resource file is open
// from the start), opened under int16 references; resources addressed by kind and ID, optionally
// named, whose data lives in host-owned handles of the handle heap. The model answers the
// resource selectors (-310 to -326, -342 to -348, -384, -392, -417, -439), and other models can
// read it directly, for instance the items of 'STR#' lists.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "HandlerRegistry.h"
#include "Model.h"
#include "PluginRecords.h"

namespace hostsim {

class HandleHeap;

// Errors the resource calls answer.
constexpr int16_t kFileNotFound = -43;
constexpr int16_t kDuplicateFile = -48;
constexpr int16_t kResourceNotFound = -192;
constexpr int16_t kResFileNotOpen = -193;
constexpr int16_t kAddResourceFailed = -194;  // the data handle already holds a resource's data

constexpr int32_t kStringListKind = FourCharCode("STR#");

class ResourceModel : public Model {
 public:
  static constexpr char16_t kDatabaseFilePath[] = u"Database.rsr";

  ResourceModel();
  void Attach(Host& host) override;

  // Files and resources a test sets up (the heap is the host's; attach the model first).
  void AddFile(const std::u16string& path);
  void AddResource(const std::u16string& path, int32_t kind, int32_t id,
                   const std::vector<uint8_t>& bytes, const std::u16string& name = {});
  // A 'STR#' resource holding the items: an int16 count, then per item an int16 unit count and
  // the UTF-16 units.
  void AddStringList(const std::u16string& path, int32_t id,
                     const std::vector<std::u16string>& items);

  int16_t databaseFile() const { return kDatabaseFile; }
  bool IsOpen(int16_t file) const { return open_.count(file) != 0; }
  int16_t currentFile() const { return current_; }
  // What a file holds now (nullopt when absent).
  std::optional<std::vector<uint8_t>> Bytes(const std::u16string& path, int32_t kind,
                                            int32_t id) const;
  std::optional<std::u16string> Name(const std::u16string& path, int32_t kind, int32_t id) const;
  // Item index (from 1) of a 'STR#' list in an open file; nullopt when list or item is missing.
  std::optional<std::u16string> StringListItem(int16_t file, int32_t id, int32_t index) const;

 private:
  static constexpr int16_t kDatabaseFile = 1;

  struct Resource {
    int32_t kind = 0;
    int32_t id = 0;
    std::u16string name;
    HostHandle handle = nullptr;  // owned by the host until detached
    int32_t timeStamp = 0;
  };
  using Resources = std::vector<Resource>;

  // The resources of an open file; null (with the error set) for a reference not open.
  Resources* OpenFile(CallContext& call);
  Resource* Find(Resources& resources, int32_t kind, int32_t id);
  Resource* FindByHandle(Resources& resources, const void* handle);
  // True when the handle is the data of a resource of any file, open or not.
  bool IsResourceData(const void* handle) const;
  const Resource* Find(const std::u16string& path, int32_t kind, int32_t id) const;
  int32_t UniqueID(const Resources& resources, int32_t kind) const;
  std::vector<int32_t> Kinds(const Resources& resources) const;
  void Remove(Resources& resources, Resource* resource);
  HostHandle NewHostHandle(const std::vector<uint8_t>& bytes);

  // One handler per selector.
  void OpenResFile(CallContext& call, bool create);
  void CloseResFile(CallContext& call);
  void CreateResource(CallContext& call);
  void RemoveResource(CallContext& call);
  void GetResource(CallContext& call, bool indexed);
  void ByHandle(CallContext& call);
  void NameAndSize(CallContext& call);
  void List(CallContext& call, bool kinds);

  HandleHeap* heap_ = nullptr;
  std::map<std::u16string, Resources> files_;  // by path
  std::map<int16_t, std::u16string> open_;     // open references and their paths
  int16_t nextFile_ = kDatabaseFile + 1;
  int16_t current_ = kDatabaseFile;
  int32_t clock_ = 0;                          // time stamps: one tick per change
};

}  // namespace hostsim
