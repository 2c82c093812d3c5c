/*
 * Listens on a port the system picks and gathers each connection's bytes in its own buffer until
 * the headers and the announced body are complete. The request is then recorded, handed to the
 * handler, and answered once before the connection is closed. Everything runs from Qt signals, so
 * the owning thread needs a running event loop, and handler and silent mode take effect for
 * requests completed after they are set.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for tests: each request is answered by a handler, or, when
// silent, accepted and never answered.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

namespace testing_web {

struct HttpRequestSeen {
  QByteArray method, target, body;
  QList<QPair<QByteArray, QByteArray>> headers;
  // Returns the first match, ignoring case; a missing header and an empty one both give an empty
  // array.
  QByteArray Header(const QByteArray& name) const {
    for (const auto& [k, v] : headers)
      if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
  }
};

struct HttpAnswer {
  int status = 200;
  QByteArray contentType = "text/plain";
  QByteArray body;
};

class LocalServer : public QObject {
 public:
  using Handler = std::function<HttpAnswer(const HttpRequestSeen&)>;

  explicit LocalServer(Handler handler = {}) : handler_(std::move(handler)) {
    // Port 0 asks the system for a free port, so Port() and Url() must be read from the running
    // server.
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
      }
    });
  }
  void SetHandler(Handler handler) { handler_ = std::move(handler); }
  void SetSilent(bool silent) { silent_ = silent; }
  quint16 Port() const { return server_.serverPort(); }
  QString Url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(path);
  }
  const QList<HttpRequestSeen>& Seen() const { return seen_; }

 private:
  void Read(QTcpSocket* socket) {
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    // TCP may split a request anywhere; what has come so far stays in buffers_ until the next
    // readyRead.
    if (headerEnd < 0) return;
    HttpRequestSeen request;
    // Splitting at '\n' leaves a '\r' on each line, which the trimmed() calls below take off.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    // Without a Content-Length header the body counts as empty.
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      if (colon < 0) continue;
      const QByteArray name = lines[i].left(colon).trimmed(), value = lines[i].mid(colon + 1).trimmed();
      request.headers.append({name, value});
      if (name.compare("content-length", Qt::CaseInsensitive) == 0) length = value.toLongLong();
    }
    // The 4 is the blank line's "\r\n\r\n": with headerEnd 50 and length 10, parsing waits for 64
    // bytes.
    if (buffer.size() < headerEnd + 4 + length) return;
    request.body = buffer.mid(headerEnd + 4, length);
    // This ends the life of what `buffer` refers to, so the body has to be copied out first.
    buffers_.remove(socket);
    // Recorded before the silent check, so Seen() also holds requests that get no answer.
    seen_.append(request);
    if (silent_) return;
    const HttpAnswer answer = handler_ ? handler_(request) : HttpAnswer{};
    QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nContent-Type: " +
                     answer.contentType + "\r\nContent-Length: " + QByteArray::number(answer.body.size()) +
                     "\r\nConnection: close\r\n\r\n" + answer.body;
    socket->write(out);
    // Qt sends the bytes still waiting to be written before it closes the connection.
    socket->disconnectFromHost();
  }

  QTcpServer server_;
  Handler handler_;
  bool silent_ = false;
  QHash<QTcpSocket*, QByteArray> buffers_;
  QList<HttpRequestSeen> seen_;
};

}  // namespace testing_web
