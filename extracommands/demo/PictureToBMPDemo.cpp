// Demonstration: the host hands Vendrix a picture and routine 22 saves it as an 8-bit BMP file
// in the out folder given as the first argument.
#include <cstdio>
#include <exception>
#include <string>

#include "Host.h"
#include "LegacyInterfaceModel.h"
#include "LegacyPicture.h"
#include "LegacyRoutineCall.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT_FOLDER\n", argv[0]);
    return 2;
  }
  try {
    hostsim::Host host;
    host.AddModel<hostsim::LegacyInterfaceModel>();
    hostsim::Module& vendrix = host.Load(VENDRIX_MODULE);

    // A 160 x 96 picture: colour-cube bands, a grey ramp and a red frame on white.
    hostsim::LegacyPicture picture(0, 0, 96, 160);
    for (int band = 0; band < 8; ++band)
      picture.Fill(8, static_cast<int16_t>(8 + 18 * band), 48, static_cast<int16_t>(24 + 18 * band),
                   static_cast<uint8_t>(band * 30));
    for (int step = 0; step < 10; ++step)
      picture.Fill(56, static_cast<int16_t>(8 + 14 * step), 88, static_cast<int16_t>(22 + 14 * step),
                   static_cast<uint8_t>(246 + step));
    picture.Fill(0, 0, 2, 160, 35).Fill(94, 0, 96, 160, 35).Fill(0, 0, 96, 2, 35).Fill(0, 158, 96, 160, 35);

    const std::string path = std::string(argv[1]) + "/vendrix_picture.bmp";
    hostsim::LegacyRoutineCall call(host);
    call.AddHandle(picture.Bytes());
    call.AddString(path);
    call.Run(vendrix, 22);
    if (call.ResultLong() != 0) {
      std::fprintf(stderr, "routine 22 answered %d\n", call.ResultLong());
      return 1;
    }
    std::printf("Vendrix saved a host picture as a BMP file: %s\n", path.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "demo failed: %s\n", e.what());
    return 1;
  }
}
