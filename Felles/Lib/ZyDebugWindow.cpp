#include "ZyDebugWindow.h"


#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {
// A trace window on this machine answers at once; waiting longer would slow every start.
constexpr int kConnectTimeoutMs = 200;
constexpr int kReplyTimeoutMs = 1000;

// The socket file of the channel; empty when the user has no private runtime folder (Qt
// refuses one that is not the user's own or that others may enter).
QString channelPath(const QString& name)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}
} // namespace

TZyDebugWindow::TZyDebugWindow(const QString& serverName)
{
    const QString path = serverName.isEmpty() ? QString() : channelPath(serverName);
    if (path.isEmpty())
        return;
    m_server = std::make_unique<QLocalSocket>();
    m_server->connectToServer(path);
    if (!m_server->waitForConnected(kConnectTimeoutMs))
        return;
    m_active = true;
    Print(QStringLiteral("Service running..."));
    if (requestMajorVersion() < 2) {
        const QString text = QStringLiteral("This version requires major version 2 of DebugWindow (or newer version).");
        Print(text);
        Warning(text);
        m_active = false;
    }
}

TZyDebugWindow::~TZyDebugWindow()
{
    m_active = false;
}

bool TZyDebugWindow::send(const QString& call, const QString& text)
{
    if (!m_server || m_server->state() != QLocalSocket::ConnectedState)
        return false;
    const QJsonObject message{{QStringLiteral("call"), call}, {QStringLiteral("text"), text}};
    const QByteArray line = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
    return m_server->write(line) == line.size() && m_server->flush();
}

void TZyDebugWindow::Print(const QString& text)
{
    if (IsActive())
        send(QStringLiteral("Print"), text);
}

void TZyDebugWindow::Warning(const QString& text)
{
    if (IsActive())
        send(QStringLiteral("Warning"), text + QStringLiteral("   [") + ApplicationTitle + QStringLiteral("]"));
}

void TZyDebugWindow::xBegin(const QString& text)
{
    if (IsActive())
        send(QStringLiteral("xBegin"), text);
}

void TZyDebugWindow::xEnd(const QString& text)
{
    if (IsActive())
        send(QStringLiteral("xEnd"), text);
}

int TZyDebugWindow::GetMajorVersionNr()
{
    return IsActive() ? requestMajorVersion() : 0;
}

int TZyDebugWindow::requestMajorVersion()
{
    if (!send(QStringLiteral("GetMajorVersionNr"), {}))
        return 0;
    while (!m_server->canReadLine()) {
        if (!m_server->waitForReadyRead(kReplyTimeoutMs))
            return 0;
    }
    bool ok = false;
    const int version = m_server->readLine().trimmed().toInt(&ok);
    return ok ? version : 0;
}

namespace {
std::unique_ptr<TZyDebugWindow>& instanceSlot()
{
    static std::unique_ptr<TZyDebugWindow> instance;
    return instance;
}
} // namespace

TZyDebugWindow& ZyDebugWindow()
{
    // Without the application object (a package freed at exit comes after it) a socket has
    // no event dispatcher and the instance below may already be destroyed: such traces go
    // to a client that never connects, made once and never freed.
    if (!QCoreApplication::instance()) {
        static TZyDebugWindow* const unconnected = new TZyDebugWindow(QString());
        return *unconnected;
    }
    auto& instance = instanceSlot();
    if (!instance) {
        instance = std::make_unique<TZyDebugWindow>();
        // The socket must go while the application object still exists.
        qAddPostRoutine([] { instanceSlot().reset(); });
    }
    return *instance;
}

bool ZyListenForTraces(QLocalServer& server, const QString& name)
{
    const QString path = channelPath(name);
    server.setSocketOptions(QLocalServer::UserAccessOption);
    return !path.isEmpty() && server.listen(path);
}

TNaxTraceSection::TNaxTraceSection(const QString& text)
    : m_text(text)
{
    ZyDebugWindow().xBegin(m_text);
}

TNaxTraceSection::~TNaxTraceSection()
{
    ZyDebugWindow().xEnd(m_text);
}
