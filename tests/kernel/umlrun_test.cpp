// The harness must never pass quietly over a machine that could not run the command.

#include "umlrun.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(UmlRun, AnImageTheDriverRefusesStopsTheRunWithTheReason)
{
    const ScratchFolder scratch;
    const std::filesystem::path image = scratch.path() / "zeros.img";
    std::ofstream(image, std::ios::binary) << std::string(1 << 20, '\0');

    try {
        runInUml(image, "codepage=850,utf8", scratch.path() / "machine", {"true"});
        FAIL() << "a volume the vfat driver cannot mount was run on";
    } catch (const std::runtime_error &failure) {
        EXPECT_NE(std::string(failure.what()).find("mounting the image with options 'codepage=850,utf8' failed"),
                  std::string::npos)
            << failure.what();
    }
}

} // namespace
