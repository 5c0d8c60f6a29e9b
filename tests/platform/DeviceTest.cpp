/*
 * Opens the lock driver by its device path and sends it control codes, after choosing the folder
 * its library is loaded from. That folder is global, so the fixture sets it back after each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/lockdev/Device.h"
#include "platform/lockdev/DriverAbi.h"
#include "platform/lockdev/LockDriver.h"

using namespace plat;

struct DeviceFixture : ::testing::Test {
    void TearDown() override { SetDeviceFolder(""); }
};

TEST_F(DeviceFixture, NoLibraryMeansNoDriver) {
    SetDeviceFolder("/nonexistent-folder");
    EXPECT_EQ(OpenDevice("\\\\.\\WendrikC.vxd"), nullptr);
}

TEST_F(DeviceFixture, OnlyTheDriverPathOpens) {
    const char* bin = std::getenv("HALVOREN_BIN");
    if (bin) SetDeviceFolder(bin);
    // Neither another device name nor the library's own file name is accepted, whether or not the
    // folder was set.
    EXPECT_EQ(OpenDevice("\\\\.\\Other.vxd"), nullptr);
    EXPECT_EQ(OpenDevice("WendrikC.so"), nullptr);
}

TEST_F(DeviceFixture, DriverAnswersOpenCloseAndIdentifyAndRefusesUnknownCodes) {
    // The driver is built beside the programs and the test programs.
    const char* env = std::getenv("HALVOREN_BIN");
    std::string bin = env ? env : ProgramFolder();
    if (!std::filesystem::exists(bin + "/WendrikC.so")) GTEST_SKIP() << "driver not built";
    SetDeviceFolder(bin);
    auto device = OpenDevice("\\\\.\\WendrikC.vxd");
    ASSERT_NE(device, nullptr);
    uint32_t bytes = 77;
    int32_t error = 0;
    EXPECT_TRUE(device->Control(DIOC_OPEN, nullptr, 0, nullptr, 0, &bytes, &error));
    EXPECT_TRUE(device->Control(DIOC_CLOSEHANDLE, nullptr, 0, nullptr, 0, &bytes, &error));
    uint32_t in = 0, out = 0;
    EXPECT_TRUE(device->Control(DriverControlCode(4), &in, 4, &out, 4, &bytes, &error));
    // The identity comes back through the byte count; 77 was put there beforehand so that an
    // untouched count shows.
    EXPECT_EQ(bytes, kDriverIdentity);
    EXPECT_FALSE(device->Control(DriverControlCode(5), &in, 4, &out, 4, &bytes, &error));
    EXPECT_EQ(error, -1);
    // The codes are 0x220003 plus four times the number: 8 gives 0x220003 + 0x20 = 0x220023.
    EXPECT_EQ(DriverControlCode(1), 0x220007u);
    EXPECT_EQ(DriverControlCode(8), 0x220023u);
}
