// tx90r4-vmouse: the virtual mouse, and the control commands that reach a
// running one through the runtime folder.
#include "MouseServer.h"
#include "platform/CommandLine.h"
#include "platform/Folders.h"
#include "platform/SocketIo.h"
#include "service/link/VirtualWire.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <chrono>
#include <cstdio>

namespace {

using namespace tx;

constexpr char kUsage[] =
    "usage: tx90r4-vmouse [--memory FILE] [--log FILE]\n"
    "       (the memory is kept in $XDG_STATE_HOME/tx90r4/vmouse-memory.bin\n"
    "        unless --memory names another file)\n"
    "       tx90r4-vmouse input HEX | unplug | plug | dump [keytable] |\n"
    "                     press dpi|profile|light | drop-after N\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// Sends one control command to the running virtual mouse and prints its reply.
int control(const QStringList& words) {
    // An empty runtime folder and a failed connect both give the "no virtual mouse is running"
    // message.
    const QString folder = platform::Folders::runtime();
    const QString path = folder + QLatin1String(vwire::kSocketName);
    const int fd = folder.isEmpty() ? -1 : platform::SocketIo::connectTo(path);
    if (fd < 0) {
        std::fprintf(stderr, "tx90r4-vmouse: no virtual mouse is running (nothing answers at %s)\n",
                     qPrintable(path));
        return 1;
    }
    // The words are joined by single spaces for the server to split again. Hello with the Control
    // role and the Command frame go out in a single write.
    const QByteArray line = words.join(' ').toUtf8();
    auto out =
        vwire::frame(vwire::Kind::Hello, static_cast<uint8_t>(vwire::Role::Control), nullptr, 0);
    const auto command =
        vwire::frame(vwire::Kind::Command, 0, line.constData(), static_cast<size_t>(line.size()));
    out.insert(out.end(), command.begin(), command.end());
    vwire::FrameHeader header{};
    // One 10-second deadline covers both the header read and the payload read.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<uint8_t> text;
    // The reply is accepted only with the right magic, the Reply kind and a length within
    // kMaxPayload, and this is checked before the text buffer is sized.
    bool ok = platform::SocketIo::writeAll(fd, out.data(), out.size()) &&
              platform::SocketIo::readAll(fd, &header, sizeof header, deadline) ==
                  platform::SocketIo::ReadResult::Ok &&
              header.magic == vwire::FrameHeader::kMagic &&
              header.kind == static_cast<uint8_t>(vwire::Kind::Reply) &&
              header.length <= vwire::kMaxPayload;
    if (ok) {
        text.resize(header.length);
        ok = platform::SocketIo::readAll(fd, text.data(), text.size(), deadline) ==
             platform::SocketIo::ReadResult::Ok;
    }
    ::close(fd);
    if (!ok) {
        std::fputs("tx90r4-vmouse: the virtual mouse did not answer\n", stderr);
        return 1;
    }
    if (!text.empty()) {  // an empty vector's data() may be null, which fwrite must not get
        std::fwrite(text.data(), 1, text.size(), header.tag == 0 ? stdout : stderr);
    }
    // The tag is the server's status: text for 0 goes to stdout, any other to stderr. The status
    // becomes the exit code (1 unplugged, 2 bad command).
    return header.tag;
}

}  // namespace

int main(int argc, char** argv) {
    if (platform::CommandLine::answered(argc, argv, "tx90r4-vmouse", kUsage)) {
        return 0;
    }
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // A first argument that does not start with "--" makes the whole command line a control
    // command. Otherwise only --memory and --log, each followed by a value, are accepted; anything
    // else prints the usage and exits 2.
    if (!args.isEmpty() && !args.first().startsWith(QLatin1String("--"))) {
        return control(args);
    }
    vmouse::MouseServer::Options options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& option = args[i];
        if ((option == QLatin1String("--memory") || option == QLatin1String("--log")) &&
            i + 1 < args.size()) {
            (option == QLatin1String("--memory") ? options.memoryFile : options.logFile) =
                args[++i];
        } else {
            return usage();
        }
    }
    if (options.memoryFile.isEmpty()) {
        // A real mouse keeps its memory when unplugged: so does this one,
        // in the user's state folder, from one login to the next.
        const QString folder = platform::Folders::state();
        // If the folder cannot be made, memoryFile stays empty, and the server keeps the memory
        // only while the process runs.
        if (!QDir().mkpath(folder)) {
            std::fprintf(stderr, "tx90r4-vmouse: cannot create %s; the memory is not kept\n",
                         qPrintable(folder));
        } else {
            options.memoryFile = folder + QStringLiteral("vmouse-memory.bin");
        }
    }
    vmouse::MouseServer server(options);
    return server.run();
}
