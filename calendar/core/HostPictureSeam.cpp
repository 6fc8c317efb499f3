#include "core/HostPictureSeam.h"

// The services over the API layer, used unless a test installs others.
extern const RWHostPictureServices kHostPictureServicesPA;

namespace {

const RWHostPictureServices* gServices = &kHostPictureServicesPA;

}  // namespace

void SetHostPictureServices(const RWHostPictureServices* services) {
  gServices = services ? services : &kHostPictureServicesPA;
}

const RWHostPictureServices& HostPictureServices() { return *gServices; }
