#include "core/HostPictureSeam.h"

namespace {

const RWHostPictureServices kNoHost = {nullptr, nullptr, nullptr, nullptr, nullptr};
const RWHostPictureServices* gServices = &kNoHost;

}  // namespace

void SetHostPictureServices(const RWHostPictureServices* services) {
  gServices = services ? services : &kNoHost;
}

const RWHostPictureServices& HostPictureServices() { return *gServices; }
