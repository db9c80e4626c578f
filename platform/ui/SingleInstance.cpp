/*
 * Lets a second process find a window by class name and pass it a text over a local socket. The
 * announcing process listens under a name that both sides compute alike, and its event loop turns
 * an incoming text into a SendMessageA call to the window. The sender blocks until a one-byte
 * answer comes back or a wait times out. Announcements of this process are kept in one map by
 * class name, so a class has at most one server here.
 */
#include "platform/ui/SingleInstance.h"

#include "platform/Registry.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>

namespace platform {

using namespace win;

namespace {

// Messages: a 4-byte little-endian length, then the text; the receiver
// answers one byte once the window has had the message. A connection that
// closes without a message is a presence check.
constexpr quint32 kMaxText = 64 * 1024;

// One name per user, settings store and class: editors that keep their
// settings apart (another registry file) do not count as the same program.
QString serverName(const char* className) {
    // The low 32 bits of the hash go into the name as eight hex digits. Programs that must find
    // each other need the same calculation, so a change here separates them from ones already
    // running.
    std::uint64_t store = 1469598103934665603ull; // FNV-1a of the registry file's path
    for (char c : platform::RegistryFile())
        store = (store ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    QString name = QStringLiteral("kostrel-%1-%2-")
                       .arg(static_cast<qulonglong>(::getuid()))
                       .arg(static_cast<qulonglong>(store & 0xFFFFFFFFull), 8, 16, QLatin1Char('0'));
    // Other characters become an underscore, so "Main Frame" gives "Main_Frame", and class names
    // that differ only in such characters share a server.
    for (const char* p = className; p && *p; ++p) {
        char c = *p;
        name += (std::isalnum(static_cast<unsigned char>(c)) ? QChar(c) : QChar('_'));
    }
    return name;
}

// The application object owns the server and may delete it first; the QPointer then becomes null
// instead of dangling.
struct Announced {
    QPointer<QLocalServer> server;
    HWND hwnd = nullptr;
    UINT message = 0;
};

std::map<std::string, Announced>& announced() {
    static std::map<std::string, Announced> map;
    return map;
}

// Handles one connection. The buffer is shared with the slot and lives as long as that connection
// does, because a message may arrive in several pieces.
void serve(QLocalSocket* socket, HWND hwnd, UINT message) {
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer, hwnd, message] {
        buffer->append(socket->readAll());
        if (buffer->size() < 4)
            return;
        quint32 length = 0;
        std::memcpy(&length, buffer->constData(), 4);
        // Checked before 4 is added to the length below, so that sum cannot overflow.
        if (length > kMaxText) {
            // Not a message of ours; drop the connection.
            socket->abort();
            return;
        }
        // Waits for the rest: a text of 3 bytes needs 7 in the buffer, and with 5 the next
        // readyRead tries again.
        if (static_cast<quint32>(buffer->size()) < 4 + length)
            return;
        // The copy gives the window a zero-terminated text, which is gone once SendMessageA
        // returns.
        std::string text(buffer->constData() + 4, length);
        // Emptied before the window runs, so later bytes cannot deliver the same text twice.
        buffer->clear();
        if (IsWindow(hwnd))
            SendMessageA(hwnd, message, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // Written after SendMessageA returns, so the sender waits while the window handles the
        // text.
        socket->write("\x01", 1);
        socket->flush();
        socket->disconnectFromServer();
    });
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
}

} // namespace

bool AnnounceRunningWindow(const char* className, HWND hwnd, UINT message) {
    if (!className || !*className || !QCoreApplication::instance())
        return false;
    // An earlier server of this process for the class would hold the name and make listen fail.
    WithdrawRunningWindow(className);
    QString name = serverName(className);
    auto* server = new QLocalServer(QCoreApplication::instance());
    // Only this user may connect.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        // A socket left by a program that ended without closing it.
        QLocalSocket probe;
        probe.connectToServer(name);
        // If something answers, a live program owns the name and must keep it. Only when nothing
        // does is the leftover socket removed; removing it unasked would cut off a running
        // program.
        if (probe.waitForConnected(200)) {
            probe.abort();
            delete server;
            return false;
        }
        QLocalServer::removeServer(name);
        if (!server->listen(name)) {
            delete server;
            return false;
        }
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server, hwnd, message] {
        // One signal can stand for several waiting connections, so the queue is emptied.
        while (QLocalSocket* socket = server->nextPendingConnection())
            serve(socket, hwnd, message);
    });
    announced()[className] = Announced{server, hwnd, message};
    return true;
}

void WithdrawRunningWindow(const char* className) {
    if (!className)
        return;
    auto it = announced().find(className);
    if (it == announced().end())
        return;
    if (it->second.server) {
        it->second.server->close();
        delete it->second.server.data();
    }
    announced().erase(it);
}

// Connecting is the whole test, and nothing is sent. The wait is at most 500 ms.
bool IsWindowClassRunning(const char* className) {
    if (!className || !*className)
        return false;
    QLocalSocket socket;
    socket.connectToServer(serverName(className));
    if (!socket.waitForConnected(500))
        return false;
    socket.abort();
    return true;
}

// The timeout holds for each of the three waits, so the default of 3000 ms can add up to about 9
// seconds. False after the text was written does not prove that the window missed it; the answer
// may just have come too late.
bool HandOverToRunningWindow(const char* className, const char* text, int timeoutMs) {
    if (!className || !*className)
        return false;
    // A null text is sent as an empty one, that is, as a length of 0.
    std::string payload = text ? text : "";
    if (payload.size() > kMaxText)
        return false;
    QLocalSocket socket;
    socket.connectToServer(serverName(className));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    quint32 length = static_cast<quint32>(payload.size());
    QByteArray message(reinterpret_cast<const char*>(&length), 4);
    message.append(payload.data(), static_cast<qsizetype>(payload.size()));
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    if (!socket.waitForReadyRead(timeoutMs))
        return false;
    QByteArray ack = socket.read(1);
    socket.abort();
    return ack.size() == 1 && ack[0] == '\x01';
}

} // namespace platform
