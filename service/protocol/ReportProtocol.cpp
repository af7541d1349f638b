/*
 * Builds each configuration command as a fixed-length report with makeReport and sends it through
 * DeviceChannel. The commands go to the vendor collection, except writeConsumer, which goes to the
 * consumer collection. Writes, commits, setValue and brackets only send. Reads go through
 * readWith, which exchanges a request for an answer of the same length. The channel tracks failure
 * per transfer, and bracket() skips its pause once the transfer has failed.
 */
#include "service/protocol/ReportProtocol.h"

#include "service/link/DeviceChannel.h"
#include "service/link/DeviceState.h"

#include <algorithm>

namespace tx::service {

namespace {

// N is the report's full length, so the whole array is sent, id byte included.
template <size_t N>
void sendTo(DeviceChannel& channel, const std::array<uint8_t, N>& report) {
    channel.send(kSelectVendor, report.data(), static_cast<int>(N));
}

}  // namespace

ReportProtocol::ReportProtocol(DeviceChannel& channel, platform::DeadlineClock& clock,
                               const Encipher& encipher)
    : channel_(channel), clock_(clock), encipher_(encipher) {}

void ReportProtocol::write(uint16_t address, std::initializer_list<uint8_t> data) {
    write(address, std::span<const uint8_t>(data.begin(), data.size()));
}

void ReportProtocol::write(uint16_t address, std::span<const uint8_t> data) {
    // The data length is passed as one byte, so callers keep data within the report's payload.
    sendTo(channel_, makeReport<report::kShortLength>(report::kShort, report::kWrite, address,
                                                      static_cast<uint8_t>(data.size()), data));
}

void ReportProtocol::writeLong(uint16_t address, std::span<const uint8_t> data) {
    sendTo(channel_, makeReport<report::kLongLength>(report::kLong, report::kWrite, address,
                                                     static_cast<uint8_t>(data.size()), data));
}

// The group goes in the low byte and the item in the high byte: kCommitDpi {2, 2} gives 0x0202,
// and kCommitLighting {2, 4} gives 0x0402.
void ReportProtocol::commit(CommitPart part) {
    // Group and item sit where a write has its address.
    sendTo(channel_,
           makeReport<report::kShortLength>(report::kShort, report::kCommit,
                                            static_cast<uint16_t>(part.group | part.item << 8), 0));
}

void ReportProtocol::setValue(uint8_t value) {
    // The value takes the address position, widened to 16 bits with a zero high byte.
    sendTo(channel_, makeReport<report::kShortLength>(report::kShort, report::kSetValue, value, 0));
}

void ReportProtocol::beginTransfer() {
    channel_.beginTransfer();
}

bool ReportProtocol::failed() const {
    return channel_.failed();
}

void ReportProtocol::bracket(uint8_t end) {
    sendTo(channel_, makeReport<report::kShortLength>(report::kShort, report::kBracket, end, 0));
    // No pause after a failed report, so a failed transfer does not wait 100 ms at each bracket.
    if (!channel_.failed()) {
        clock_.sleepUntil(clock_.now() + kBracketPause);
    }
}

std::vector<uint8_t> ReportProtocol::read(uint16_t address, uint8_t length) {
    return readWith(report::kShort, report::kShortLength, address, length);
}

std::vector<uint8_t> ReportProtocol::readLong(uint16_t address, uint8_t length) {
    return readWith(report::kLong, report::kLongLength, address, length);
}

std::vector<uint8_t> ReportProtocol::readWith(uint8_t reportId, size_t reportLength,
                                              uint16_t address, uint8_t length) {
    std::vector<uint8_t> request(reportLength, 0);
    request[0] = reportId;
    request[1] = report::kRead;
    // The address is sent low byte first: 0x1234 puts 0x34 in byte 2 and 0x12 in byte 3.
    request[2] = static_cast<uint8_t>(address);
    request[3] = static_cast<uint8_t>(address >> 8);
    request[4] = length;
    // An answer that never comes leaves zeros, which decode as 0.
    std::vector<uint8_t> answer(reportLength, 0);
    // The answer buffer carries the request's id and command even when nothing answers.
    answer[0] = reportId;
    answer[1] = report::kRead;
    channel_.exchange(kSelectVendor, request.data(), static_cast<int>(reportLength), answer.data(),
                      static_cast<int>(reportLength));
    // At most one report's payload is returned: a length larger than what follows the header is
    // cut to that payload.
    const size_t count = std::min<size_t>(length, reportLength - sizeof(ReportHeader));
    return {answer.begin() + sizeof(ReportHeader),
            answer.begin() + static_cast<std::ptrdiff_t>(sizeof(ReportHeader) + count)};
}

void ReportProtocol::writeMacroSlot(uint16_t address,
                                    std::span<const uint8_t, kMacroSlotSize> data) {
    sendTo(channel_, makeReport<report::kMacroLength>(report::kMacro, report::kWrite, address,
                                                      kMacroSlotSize, data));
}

void ReportProtocol::sendAnnouncement(const std::array<uint8_t, 8>& bytes) {
    // The 8 bytes are sent exactly as given, without the report framing used by the other
    // commands.
    channel_.send(kSelectVendor, bytes.data(), static_cast<int>(bytes.size()));
}

void ReportProtocol::writeConsumer(const uint8_t* data) {
    channel_.writeConsumer(kSelectConsumer, data, 8);
}

}  // namespace tx::service
