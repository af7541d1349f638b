#pragma once

#include "VirtualMouse.h"
#include "service/link/DeviceMonitor.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// A stand-in for the hidapi functions the HID link calls (enumerate, open
// by path, feature reports both ways, output reports, read with timeout,
// close, error text), linked instead of the library into a test build of the
// real link. Its bus holds hidraw nodes of one mouse whose memory and
// commands are the virtual mouse's model, and its device monitor sees the
// nodes come and go.
namespace tx::hiddouble {

enum class Call { Enumerate, Open, Close, SendFeature, GetFeature, Write, Read };

struct Record {
    Call call;
    std::string node;
    std::vector<uint8_t> bytes;  // what was sent, or the answer
    std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now();
};

// Everything back to nothing: no nodes, factory memory, no faults, no records.
void reset();
// A node appears with collections of these usage pages (usage 1 each), and
// every monitor sees it added.
void attach(const std::string& node, const std::vector<uint16_t>& usagePages);
// The node goes away: its open handles fail with ENODEV, monitors see it removed.
void detach(const std::string& node);
// Opening the node fails with this errno (EACCES: no permission).
void denyOpen(const std::string& node, int error);
// After `calls` more report calls succeed, every report call fails with
// `error` until reset() or the next detach().
void failAfter(int calls, int error);
// An input report of the mouse, read by the handles of the vendor node.
void input(const std::vector<uint8_t>& report);

vmouse::VirtualMouse::Memory memory();
void setMemory(const vmouse::VirtualMouse::Memory& memory);
std::vector<Record> records();
void clearRecords();
int count(Call call);
// Handles opened and not yet closed.
int openHandles();
// Readers currently inside hid_read_timeout.
int readersWaiting();

// Monitors that report the bus's attach() and detach().
service::DeviceMonitor::Factory monitors();

}  // namespace tx::hiddouble
