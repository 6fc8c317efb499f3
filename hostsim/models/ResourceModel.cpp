#include "ResourceModel.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "BlockView.h"
#include "Host.h"
#include "HostErrors.h"
#include "HostSelectors.h"
#include "TextBuffers.h"

namespace hostsim {

namespace {

constexpr int32_t kFirstFreeID = 128;  // IDs the host hands out start here

// The path a module passed in the block's PA_Unistring (empty for a missing text).
std::u16string PathOf(const HostCallBlock& b) {
  const PA_Unistring path = b.unistring;
  if (path.text == nullptr || path.length <= 0 || path.length > 32767) return {};
  return std::u16string(path.text, static_cast<size_t>(path.length));
}

int32_t Kind(const HostCallBlock& b) { return static_cast<int32_t>(b.param1); }
int32_t ID(const HostCallBlock& b) { return static_cast<int32_t>(b.param2); }

}  // namespace

ResourceModel::ResourceModel() {
  files_[kDatabaseFilePath];
  open_[kDatabaseFile] = kDatabaseFilePath;
}

void ResourceModel::Attach(Host& host) {
  heap_ = &host.handles();
  auto& h = host.handlers();
  h.Register(eHS_OpenResFile, [this](CallContext& c) { OpenResFile(c, false); });
  h.Register(eHS_CreateResFile, [this](CallContext& c) { OpenResFile(c, true); });
  h.Register(eHS_CloseResFile, [this](CallContext& c) { CloseResFile(c); });
  h.Register(eHS_GetDatabaseResFile, [](CallContext& c) { c.block.table = kDatabaseFile; });
  h.Register(eHS_UpdateResFile, [this](CallContext& c) { OpenFile(c); });
  h.Register(eHS_UseResFile, [this](CallContext& c) {
    if (OpenFile(c) != nullptr) current_ = c.block.table;
  });
  h.Register(eHS_CreateResource, [this](CallContext& c) { CreateResource(c); });
  h.Register(eHS_RemoveResource, [this](CallContext& c) { RemoveResource(c); });
  h.Register(eHS_GetResource, [this](CallContext& c) { GetResource(c, false); });
  h.Register(eHS_GetIndexedResource, [this](CallContext& c) { GetResource(c, true); });
  for (int32_t selector : {eHS_ReleaseResource, eHS_DetachResource, eHS_WriteResource,
                           eHS_LockResourceHandle, eHS_UnlockResource})
    h.Register(selector, [this](CallContext& c) { ByHandle(c); });
  h.Register(eHS_CountResources, [this](CallContext& c) {
    Resources* file = OpenFile(c);
    if (file == nullptr) return;
    const int32_t kind = Kind(c.block);
    c.block.param3 = std::count_if(file->begin(), file->end(),
                                   [kind](const Resource& r) { return r.kind == kind; });
  });
  h.Register(eHS_ResourceNameAndSize, [this](CallContext& c) { NameAndSize(c); });
  h.Register(eHS_SetResourceName, [this](CallContext& c) {
    Resources* file = OpenFile(c);
    if (file == nullptr) return;
    Resource* resource = Find(*file, Kind(c.block), ID(c.block));
    if (resource == nullptr) {
      c.block.error = kResourceNotFound;
      return;
    }
    resource->name = BlockView(c.block).text1();
    resource->timeStamp = ++clock_;
  });
  h.Register(eHS_CountResourceKinds, [this](CallContext& c) {
    if (Resources* file = OpenFile(c)) c.block.param3 = static_cast<int64_t>(Kinds(*file).size());
  });
  h.Register(eHS_GetIndexedResourceKind, [this](CallContext& c) {
    Resources* file = OpenFile(c);
    if (file == nullptr) return;
    const std::vector<int32_t> kinds = Kinds(*file);
    const int64_t index = c.block.param3;
    if (index < 1 || index > static_cast<int64_t>(kinds.size())) {
      c.block.error = kResourceNotFound;
      return;
    }
    c.block.param1 = kinds[static_cast<size_t>(index - 1)];
  });
  h.Register(eHS_GetUniqueResID, [this](CallContext& c) {
    if (Resources* file = OpenFile(c)) c.block.param2 = UniqueID(*file, Kind(c.block));
  });
  h.Register(eHS_GetResourceTimeStamp, [this](CallContext& c) {
    Resources* file = OpenFile(c);
    if (file == nullptr) return;
    const Resource* resource = Find(*file, Kind(c.block), ID(c.block));
    if (resource == nullptr) {
      c.block.error = kResourceNotFound;
      return;
    }
    c.block.param3 = resource->timeStamp;
  });
  h.Register(eHS_GetResourceIDList, [this](CallContext& c) { List(c, false); });
  h.Register(eHS_GetResourceKindList, [this](CallContext& c) { List(c, true); });
}

void ResourceModel::AddFile(const std::u16string& path) { files_[path]; }

HostHandle ResourceModel::NewHostHandle(const std::vector<uint8_t>& bytes) {
  return heap_->NewWithBytes(bytes.data(), static_cast<int32_t>(bytes.size()), kHostOwner);
}

void ResourceModel::AddResource(const std::u16string& path, int32_t kind, int32_t id,
                                const std::vector<uint8_t>& bytes, const std::u16string& name) {
  Resources& file = files_[path];
  if (Resource* existing = Find(file, kind, id)) Remove(file, existing);
  file.push_back({kind, id, name, NewHostHandle(bytes), ++clock_});
}

void ResourceModel::AddStringList(const std::u16string& path, int32_t id,
                                  const std::vector<std::u16string>& items) {
  std::vector<uint8_t> bytes;
  auto put16 = [&bytes](int16_t value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + 2);
  };
  put16(static_cast<int16_t>(items.size()));
  for (const std::u16string& item : items) {
    put16(static_cast<int16_t>(item.size()));
    const auto* p = reinterpret_cast<const uint8_t*>(item.data());
    bytes.insert(bytes.end(), p, p + item.size() * sizeof(char16_t));
  }
  AddResource(path, kStringListKind, id, bytes);
}

std::optional<std::vector<uint8_t>> ResourceModel::Bytes(const std::u16string& path, int32_t kind,
                                                         int32_t id) const {
  const Resource* resource = Find(path, kind, id);
  if (resource == nullptr) return std::nullopt;
  return heap_->Bytes(resource->handle);
}

std::optional<std::u16string> ResourceModel::Name(const std::u16string& path, int32_t kind,
                                                  int32_t id) const {
  const Resource* resource = Find(path, kind, id);
  if (resource == nullptr) return std::nullopt;
  return resource->name;
}

std::optional<std::u16string> ResourceModel::StringListItem(int16_t file, int32_t id,
                                                            int32_t index) const {
  auto path = open_.find(file);
  if (path == open_.end()) return std::nullopt;
  const std::optional<std::vector<uint8_t>> bytes = Bytes(path->second, kStringListKind, id);
  if (!bytes) return std::nullopt;
  size_t at = 0;
  auto get16 = [&](int16_t* value) {
    if (bytes->size() - at < 2) return false;
    std::memcpy(value, bytes->data() + at, 2);
    at += 2;
    return true;
  };
  int16_t count = 0;
  if (!get16(&count) || index < 1 || index > count) return std::nullopt;
  for (int32_t i = 1; i <= index; ++i) {
    int16_t units = 0;
    if (!get16(&units) || units < 0) return std::nullopt;
    const size_t size = static_cast<size_t>(units) * sizeof(char16_t);
    if (bytes->size() - at < size) return std::nullopt;
    if (i == index) {
      std::u16string item(static_cast<size_t>(units), u'\0');
      std::memcpy(item.data(), bytes->data() + at, size);
      return item;
    }
    at += size;
  }
  return std::nullopt;
}

ResourceModel::Resources* ResourceModel::OpenFile(CallContext& call) {
  auto path = open_.find(call.block.table);
  if (path == open_.end()) {
    call.block.error = kResFileNotOpen;
    return nullptr;
  }
  return &files_[path->second];
}

ResourceModel::Resource* ResourceModel::Find(Resources& resources, int32_t kind, int32_t id) {
  for (Resource& r : resources)
    if (r.kind == kind && r.id == id) return &r;
  return nullptr;
}

ResourceModel::Resource* ResourceModel::FindByHandle(Resources& resources, const void* handle) {
  for (Resource& r : resources)
    if (handle != nullptr && r.handle == handle) return &r;
  return nullptr;
}

bool ResourceModel::IsResourceData(const void* handle) const {
  if (handle == nullptr) return false;
  for (const auto& [path, resources] : files_)
    for (const Resource& r : resources)
      if (r.handle == handle) return true;
  return false;
}

const ResourceModel::Resource* ResourceModel::Find(const std::u16string& path, int32_t kind,
                                                   int32_t id) const {
  auto file = files_.find(path);
  if (file == files_.end()) return nullptr;
  for (const Resource& r : file->second)
    if (r.kind == kind && r.id == id) return &r;
  return nullptr;
}

// One above the highest ID of the kind; when the highest is the int32 limit, which has none above
// it, the lowest ID from kFirstFreeID that no resource of the kind holds.
int32_t ResourceModel::UniqueID(const Resources& resources, int32_t kind) const {
  std::vector<int32_t> taken;
  for (const Resource& r : resources)
    if (r.kind == kind && r.id >= kFirstFreeID) taken.push_back(r.id);
  std::sort(taken.begin(), taken.end());
  if (taken.empty()) return kFirstFreeID;
  if (taken.back() < std::numeric_limits<int32_t>::max()) return taken.back() + 1;
  int32_t id = kFirstFreeID;
  for (int32_t used : taken) {
    if (used != id) break;
    ++id;  // below the limit: a free ID lies at or below the limit, since the limit is taken
  }
  return id;
}

std::vector<int32_t> ResourceModel::Kinds(const Resources& resources) const {
  std::vector<int32_t> kinds;
  for (const Resource& r : resources)
    if (std::find(kinds.begin(), kinds.end(), r.kind) == kinds.end()) kinds.push_back(r.kind);
  return kinds;
}

void ResourceModel::Remove(Resources& resources, Resource* resource) {
  if (heap_->IsLive(resource->handle)) heap_->Dispose(resource->handle, kHostOwner);
  resources.erase(resources.begin() + (resource - resources.data()));
}

void ResourceModel::OpenResFile(CallContext& call, bool create) {
  HostCallBlock& b = call.block;
  const std::u16string path = PathOf(b);
  b.table = -1;
  if (path.empty()) {
    b.error = kHostBadReference;
    return;
  }
  const bool exists = files_.count(path) != 0;
  if (create && exists) {
    b.error = kDuplicateFile;
    return;
  }
  if (!create && !exists) {
    b.error = kFileNotFound;
    return;
  }
  files_[path];
  for (const auto& [ref, openPath] : open_)
    if (openPath == path) {
      b.table = ref;  // already open: the same reference
      return;
    }
  b.table = nextFile_++;
  open_[b.table] = path;
}

void ResourceModel::CloseResFile(CallContext& call) {
  if (OpenFile(call) == nullptr) return;
  open_.erase(call.block.table);
  if (current_ == call.block.table) current_ = kDatabaseFile;
}

void ResourceModel::CreateResource(CallContext& call) {
  HostCallBlock& b = call.block;
  const auto handle = static_cast<HostHandle>(b.handle);
  if (IsResourceData(handle)) {
    // The data of another resource (a handle the module read from a file): two resources on one
    // handle would lose the other's data when either is removed. It stays that resource's.
    b.error = kAddResourceFailed;
    return;
  }
  // The handle passes to the host with the call, whatever the answer.
  if (heap_->IsLive(handle)) heap_->HandOver(handle);
  Resources* file = OpenFile(call);
  auto refuse = [&](int16_t error) {
    b.error = error;
    if (heap_->IsLive(handle)) heap_->Dispose(handle, kHostOwner);
  };
  if (file == nullptr) return refuse(kResFileNotOpen);
  if (!heap_->IsLive(handle)) return refuse(kHostBadReference);
  const int32_t kind = Kind(b);
  const int32_t id = b.option1 == 1 ? UniqueID(*file, kind) : ID(b);
  if (Find(*file, kind, id) != nullptr) return refuse(kHostBadReference);
  file->push_back({kind, id, BlockView(b).text1(), handle, ++clock_});
  b.param2 = id;
}

void ResourceModel::RemoveResource(CallContext& call) {
  Resources* file = OpenFile(call);
  if (file == nullptr) return;
  const std::u16string name = BlockView(call.block).text1();
  Resource* resource = nullptr;
  if (!name.empty()) {
    for (Resource& r : *file)
      if (r.kind == Kind(call.block) && r.name == name) resource = &r;
  } else {
    resource = Find(*file, Kind(call.block), ID(call.block));
  }
  if (resource == nullptr) {
    call.block.error = kResourceNotFound;
    return;
  }
  Remove(*file, resource);
}

void ResourceModel::GetResource(CallContext& call, bool indexed) {
  HostCallBlock& b = call.block;
  b.handle = nullptr;
  Resources* file = OpenFile(call);
  if (file == nullptr) return;
  Resource* resource = nullptr;
  if (indexed) {
    int64_t index = b.param2;
    for (Resource& r : *file)
      if (r.kind == Kind(b) && --index == 0) resource = &r;
  } else {
    resource = Find(*file, Kind(b), ID(b));
  }
  if (resource == nullptr) {
    b.error = kResourceNotFound;
    return;
  }
  b.handle = resource->handle;
  if (!indexed && b.option1 == 1) {
    // A lock request answers option byte 1 = 0 when the resource is locked.
    if (heap_->Lock(resource->handle, call.caller())) b.option1 = 0;
  }
}

// Release, detach, write and lock/unlock take the resource's handle; release and unlock by ID
// (-314 without a handle, -439) take the kind and ID.
void ResourceModel::ByHandle(CallContext& call) {
  HostCallBlock& b = call.block;
  Resources* file = OpenFile(call);
  if (file == nullptr) return;
  Resource* resource =
      b.handle != nullptr ? FindByHandle(*file, b.handle) : Find(*file, Kind(b), ID(b));
  if (resource == nullptr) {
    b.error = kResourceNotFound;
    return;
  }
  switch (call.selector) {
    case eHS_DetachResource:
      heap_->GiveTo(resource->handle, call.caller());
      resource->handle = nullptr;
      file->erase(file->begin() + (resource - file->data()));
      return;
    case eHS_WriteResource:
      resource->timeStamp = ++clock_;
      return;
    case eHS_LockResourceHandle:
      if (b.option1 == 1) {
        heap_->Lock(resource->handle, call.caller());
        return;
      }
      [[fallthrough]];
    case eHS_UnlockResource:
      if (heap_->LockCount(resource->handle) > 0) heap_->Unlock(resource->handle, call.caller());
      return;
    default:  // release: the data stays loaded in this model
      return;
  }
}

void ResourceModel::NameAndSize(CallContext& call) {
  HostCallBlock& b = call.block;
  Resources* file = OpenFile(call);
  if (file == nullptr) return;
  const Resource* resource = Find(*file, Kind(b), ID(b));
  if (resource == nullptr) {
    b.error = kResourceNotFound;
    return;
  }
  WriteTextBuffer(b.text1, resource->name);
  b.param3 = heap_->Size(resource->handle);
}

// A new handle of int32 values (IDs of a kind, or the kinds) that the caller owns.
void ResourceModel::List(CallContext& call, bool kinds) {
  HostCallBlock& b = call.block;
  b.handle = nullptr;
  Resources* file = OpenFile(call);
  if (file == nullptr) return;
  std::vector<int32_t> values;
  if (kinds) {
    values = Kinds(*file);
  } else {
    for (const Resource& r : *file)
      if (r.kind == Kind(b)) values.push_back(r.id);
  }
  if (call.host.faults().OnMemoryRequest()) {
    b.error = kHostMemoryError;
    return;
  }
  b.handle = heap_->NewWithBytes(values.data(), static_cast<int32_t>(values.size() * 4),
                                 call.caller());
}

}  // namespace hostsim
