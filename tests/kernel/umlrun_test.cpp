// The harness must never pass quietly over a machine that could not run the command.

#include "kerneltest.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using UmlRun = KernelTest;

TEST_F(UmlRun, AnImageTheDriverRefusesStopsTheRunWithTheReason)
{
    std::ofstream(imagePath(), std::ios::binary) << std::string(1 << 20, '\0');

    try {
        run({"true"}, "codepage=850,utf8");
        FAIL() << "a volume the vfat driver cannot mount was run on";
    } catch (const std::runtime_error &failure) {
        EXPECT_NE(std::string(failure.what()).find("mounting the image with options 'codepage=850,utf8' failed"),
                  std::string::npos)
            << failure.what();
    }
}

} // namespace
