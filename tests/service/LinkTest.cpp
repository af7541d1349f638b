// The HID link's backends without their device, the backend choice, and the
// enciphering plugin.
#include "ProgramRunner.h"
#include "ServiceFakes.h"
#include "TestFolders.h"
#include "TransferFixture.h"
#include "service/link/AutoLink.h"
#include "service/link/HidBackend.h"
#include "service/link/HidapiLink.h"
#include "service/link/VirtualLink.h"

#include <gtest/gtest.h>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <atomic>
#include <thread>

namespace tx::test {
namespace {

using service::HidBackend;

TEST(HidBackendChoice, Names) {
    HidBackend::Kind kind;
    // Names are matched exactly: case matters, surrounding spaces are not trimmed, and an empty
    // name is refused.
    EXPECT_TRUE(HidBackend::parse("auto", &kind) && kind == HidBackend::Kind::Auto);
    EXPECT_TRUE(HidBackend::parse("hidapi", &kind) && kind == HidBackend::Kind::Hidapi);
    EXPECT_TRUE(HidBackend::parse("virtual", &kind) && kind == HidBackend::Kind::Virtual);
    for (const char* bad : {"", "AUTO", "usb", "virtual "}) {
        EXPECT_FALSE(HidBackend::parse(bad, &kind)) << bad;
    }
}

// Only "auto" follows the real mouse; a forced backend is that backend alone.
TEST(HidBackendChoice, OnlyAutoSwitches) {
    TestFolders folders;
    const auto autoLink = HidBackend::create(HidBackend::Kind::Auto);
    const auto hidapi = HidBackend::create(HidBackend::Kind::Hidapi);
    const auto virtualMouse = HidBackend::create(HidBackend::Kind::Virtual);
    // Each kind creates its own concrete link type, so Auto is the only kind that yields an
    // AutoLink.
    EXPECT_NE(dynamic_cast<service::AutoLink*>(autoLink.get()), nullptr);
    EXPECT_NE(dynamic_cast<service::HidapiLink*>(hidapi.get()), nullptr);
    EXPECT_NE(dynamic_cast<service::VirtualLink*>(virtualMouse.get()), nullptr);
}

// Calls to collections that are not there change nothing and never block.
template <typename Link>
void expectQuietWithoutDevice(Link& link) {
    // Every call goes to ids that name no collection. The unchanged buffer shows that readAnswer
    // wrote nothing, and closing twice must do no harm.
    QObject window;
    ASSERT_TRUE(link.registerWindow(&window, 0x502));
    uint8_t buffer[16] = {2, 0xF2};
    const uint8_t report[16] = {2, 0xF3};
    for (int id : {0, 1, 2, 3, 0x1234}) {
        link.sendReport(id, report, sizeof report);
        link.writeConsumer(id, report, 8);
        link.readAnswer(id, buffer, sizeof buffer);
    }
    EXPECT_EQ(buffer[0], 2);
    EXPECT_EQ(buffer[1], 0xF2);
    EXPECT_EQ(buffer[8], 0);
    link.close();
    link.close();
}

TEST(HidapiLinkTest, WithoutTheMouse) {
    // With a real mouse attached, these calls could reach it, so the test is skipped.
    if (service::HidapiLink::mousePresent()) {
        GTEST_SKIP() << "a real mouse is attached";
    }
    service::HidapiLink link;
    expectQuietWithoutDevice(link);
}

TEST(VirtualLinkTest, WithoutTheVirtualMouse) {
    TestFolders folders;
    service::VirtualLink link;
    expectQuietWithoutDevice(link);
}

TEST_F(TransferFixture, EncipheringPluginCoversTheKeyTableHeaders) {
    // A folder without the plugin leaves the encipherer unavailable.
    const service::Encipher missing(folders_.scratch() + "/");
    EXPECT_FALSE(missing.available());
    const service::Encipher plugin(testBinDir() + "/plugin/");
    ASSERT_TRUE(plugin.available());

    service::ReportProtocol protocol(channel_, clock_, plugin);
    service::ConfigTransfer transfer(protocol, macros_);
    transfer.sendKeyTable(settings_);
    const auto table = service::KeyTable::build(settings_.groups[settings_.profile]);
    std::vector<uint8_t> consumer;
    for (const auto& c : link_.calls) {
        if (c.op == LinkCall::Consumer) {
            consumer.insert(consumer.end(), c.bytes.begin(), c.bytes.end());
        }
    }
    // The consumer bytes are the 64 header bytes followed by the 1536 script bytes.
    ASSERT_EQ(consumer.size(), 64u + 1536u);
    for (size_t i = 0; i < 64; ++i) {
        // The plugin XORs each header byte with 0x5A. Script bytes pass through unchanged, as the
        // next check shows.
        EXPECT_EQ(consumer[i], table.headers[i] ^ 0x5A) << i;
    }
    EXPECT_TRUE(std::equal(table.scripts.begin(), table.scripts.end(), consumer.begin() + 64));
    EXPECT_EQ(link_.sends()[0].hex(), "0704014000000000");
    EXPECT_EQ(link_.sends()[1].hex(), "5D5F5B5A5C5A5A5A");  // 07 05 01 00 06 00 00 00 ^ 5A
}

// The message handler is a plain function, so the lines it collects live in a global.
QStringList rawLines;

void collectRaw(QtMsgType, const QMessageLogContext& context, const QString& text) {
    if (QByteArray(context.category) == "tx90r4.calvane.raw") {
        rawLines.append(text);
    }
}

// The raw exchange log: off by default; on, one line per request and per
// answer, in the virtual mouse's log shape.
TEST_F(TransferFixture, RawExchangeLogWritesEachReportOnce) {
    const QtMessageHandler previous = qInstallMessageHandler(collectRaw);
    rawLines.clear();
    protocol_.read(0x2C, 1);
    // The raw category logs at debug level, which is off by default, so the first read logs
    // nothing.
    EXPECT_TRUE(rawLines.isEmpty());

    QLoggingCategory::setFilterRules(QStringLiteral("tx90r4.calvane.raw.debug=true"));
    protocol_.read(0x2C, 1);
    const uint8_t chunk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    protocol_.writeConsumer(chunk);
    // The rules and the previous handler are restored before the ASSERT below, so a failure that
    // returns early cannot leave them in place.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);

    // The read logs two lines, its request and its answer, and the consumer write logs one.
    ASSERT_EQ(rawLines.size(), 3) << rawLines.join('\n').toStdString();
    const QRegularExpression shape(
        QStringLiteral("^\\d+\\.\\d{3} (send|read|write) (vendor|consumer) [0-9A-F]+$"));
    for (const QString& line : rawLines) {
        EXPECT_TRUE(shape.match(line).hasMatch()) << line.toStdString();
    }
    EXPECT_TRUE(rawLines[0].endsWith(" send vendor 02F22C00010000000000000000000000"));
    // Only the first eight bytes of the answer line are checked.
    EXPECT_TRUE(rawLines[1].contains(" read vendor 02F22C0001000000"));
    EXPECT_TRUE(rawLines[2].endsWith(" write consumer 0102030405060708"));
}

// Two threads reading different addresses: each answer belongs to its own
// request, because an exchange is never interleaved with another.
TEST_F(TransferFixture, ExchangesOfTwoThreadsDoNotInterleave) {
    auto memory = link_.mouse.memory();
    memory[0x100] = 0xAA;
    memory[0x200] = 0xBB;
    // memory() gives a copy. The changed copy is put back with setMemory.
    link_.mouse.setMemory(memory);
    std::atomic<int> wrong{0};
    const auto reader = [&](uint16_t address, uint8_t expected) {
        for (int i = 0; i < 2000; ++i) {
            if (protocol_.read(address, 1)[0] != expected) {
                ++wrong;
            }
        }
    };
    // This thread reads 0x100 while the other reads 0x200, 2000 times each. Any answer carrying
    // the other address's value counts as wrong.
    std::thread other(reader, 0x200, 0xBB);
    reader(0x100, 0xAA);
    other.join();
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace tx::test
