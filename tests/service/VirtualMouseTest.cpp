// The virtual mouse's memory and commands, on odd reports too.
#include "VirtualMouse.h"

#include <gtest/gtest.h>
#include <vector>

namespace tx::test {
namespace {

using vmouse::VirtualMouse;

// Builds a 16-byte report: byte 0 is 2, byte 1 the command, bytes 2 and 3 the address low byte
// first (0x100 gives 0x00, 0x01), byte 4 the length, and the data from byte 8 on, so the data must
// fit in 8 bytes.
std::vector<uint8_t> shortReport(uint8_t command, uint16_t address, uint8_t length,
                                 std::vector<uint8_t> data = {}) {
    std::vector<uint8_t> r(16, 0);
    r[0] = 2;
    r[1] = command;
    r[2] = static_cast<uint8_t>(address);
    r[3] = static_cast<uint8_t>(address >> 8);
    r[4] = length;
    std::copy(data.begin(), data.end(), r.begin() + 8);
    return r;
}

// Sends a read request, then hands answer a fresh buffer with the same first two bytes and returns
// length bytes from offset 8, so length may be at most 8.
std::vector<uint8_t> readBack(VirtualMouse& mouse, uint16_t address, uint8_t length) {
    const auto request = shortReport(0xF2, address, length);
    mouse.receiveReport(request.data(), request.size());
    std::vector<uint8_t> buffer(16, 0);
    buffer[0] = 2;
    buffer[1] = 0xF2;
    const auto answer = mouse.answer(buffer.data(), buffer.size());
    return {answer.begin() + 8, answer.begin() + 8 + length};
}

TEST(VirtualMouseTest, WritesReadBackAndStayInsideTheMemory) {
    VirtualMouse mouse;
    auto write = shortReport(0xF3, 0x100, 3, {7, 8, 9});
    EXPECT_TRUE(mouse.receiveReport(write.data(), write.size()));
    // receiveReport returns whether the memory changed, so repeating the identical write yields
    // false.
    EXPECT_FALSE(mouse.receiveReport(write.data(), write.size()));  // unchanged
    EXPECT_EQ(readBack(mouse, 0x100, 3), (std::vector<uint8_t>{7, 8, 9}));

    // The last bytes of the memory, and beyond it.
    write = shortReport(0xF3, 4094, 8, {1, 2, 3, 4, 5, 6, 7, 8});
    // Of the 8 bytes written at 4094 only the first two land, at 4094 and 4095, and the read past
    // the end comes back as zeros.
    mouse.receiveReport(write.data(), write.size());
    EXPECT_EQ(mouse.memory()[4095], 2);
    EXPECT_EQ(readBack(mouse, 4094, 4), (std::vector<uint8_t>{1, 2, 0, 0}));
    // A start past the memory's end changes nothing.
    write = shortReport(0xF3, 0xFFFF, 8, {1});
    EXPECT_FALSE(mouse.receiveReport(write.data(), write.size()));
    // A length larger than the report carries.
    write = shortReport(0xF3, 0x200, 200, {5});
    // The oversized length must not read past the report; the test only expects the one data byte
    // given to land.
    mouse.receiveReport(write.data(), write.size());
    EXPECT_EQ(mouse.memory()[0x200], 5);
}

TEST(VirtualMouseTest, OddReportsChangeNothing) {
    VirtualMouse mouse;
    const auto before = mouse.memory();
    // Empty, one-byte and four-byte reports, a first byte other than 2, and commands the mouse
    // rejects, including a zero-length one.
    const std::vector<std::vector<uint8_t>> odd = {{},
                                                   {2},
                                                   {2, 0xF3, 0, 1},
                                                   {9, 0xF3, 0, 1, 1, 0, 0, 0, 5},
                                                   shortReport(0xEE, 0, 1, {1}),
                                                   shortReport(0xF1, 2, 1),
                                                   shortReport(0xF5, 0, 0)};
    for (const auto& report : odd) {
        EXPECT_FALSE(mouse.receiveReport(report.data(), report.size()));
    }
    // Compares the whole memory, so any stray write by a rejected report fails here.
    EXPECT_TRUE(mouse.memory() == before);
    // A read without a request answers the buffer as passed.
    std::vector<uint8_t> buffer(16, 0);
    buffer[0] = 2;
    buffer[1] = 0xF2;
    EXPECT_EQ(mouse.answer(buffer.data(), buffer.size()), buffer);
    // Consumer writes without an announcement are dropped.
    const uint8_t chunk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    mouse.receiveConsumer(chunk, sizeof chunk);
    EXPECT_TRUE(mouse.headerBlock().empty());
}

TEST(VirtualMouseTest, ButtonsStepAndReport) {
    VirtualMouse mouse;
    const auto dpi = mouse.pressDpi();
    ASSERT_EQ(dpi.size(), VirtualMouse::kInputReportSize);
    EXPECT_EQ(std::vector<uint8_t>(dpi.begin(), dpi.begin() + 3), (std::vector<uint8_t>{8, 2, 2}));
    for (int i = 0; i < 4; ++i) {
        mouse.pressProfile();
    }
    const auto profile = mouse.pressProfile();  // 5 presses: back to profile 0
    EXPECT_EQ(profile[2], 0);
    EXPECT_EQ(mouse.memory()[0x2C], 0);
    uint8_t bit = 1;
    // Each light press moves the set bit one place left and wraps from 16 back to 1 after five
    // presses.
    for (uint8_t expected : {2, 4, 8, 16, 1}) {
        bit = mouse.pressLight()[2];
        EXPECT_EQ(bit, expected);
    }
}

}  // namespace
}  // namespace tx::test
