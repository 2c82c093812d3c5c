#pragma once
// Blocking HTTP GET and POST with the program's one set of proxy settings and time-outs.
//
// Usable on the main thread (a local event loop that ignores user input keeps windows painted)
// and on a platform::Worker thread, where the call returns as soon as the worker is stopped.
// Transport failures, time-outs and stops throw HttpError with a text fit for a message box;
// an HTTP error status is not a transport failure: the response carries it.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <stdexcept>

namespace platform {
class Worker;
}

namespace platform::web {

// The proxy of every request (kept by the data module; set again whenever it changes).
struct ProxySettings {
  bool enabled = false;
  QString host;
  QString port;  // as typed: a text that is no port number makes requests fail
  QString user;
  QString password;
};
void SetProxy(const ProxySettings& proxy);  // thread-safe
ProxySettings Proxy();

class HttpError : public std::runtime_error {
 public:
  enum class Kind { Network, Timeout, Stopped, BadProxy, BadUrl };
  HttpError(Kind kind, const QString& message);
  Kind kind() const { return kind_; }
  QString Message() const { return message_; }

 private:
  Kind kind_;
  QString message_;
};

struct Options {
  int timeoutMs = 15000;                            // whole request, connect included
  platform::Worker* worker = nullptr;               // its stop flag ends the call
  QList<QPair<QByteArray, QByteArray>> headers;     // extra request headers
  bool followRedirects = true;
};

struct Response {
  int status = 0;        // HTTP status code
  QByteArray body;
  QByteArray contentType;
  QString url;           // final address after redirects
  QList<QPair<QByteArray, QByteArray>> headers;

  QByteArray Header(const QByteArray& name) const;  // case-insensitive; empty when absent
  bool Ok() const { return status >= 200 && status < 300; }
  // The body as text: charset from the Content-Type header or an HTML meta tag (UTF-8, GBK,
  // GB2312, GB18030), UTF-8 otherwise.
  QString Text() const;
};

Response Get(const QString& url, const Options& options = {});
Response Post(const QString& url, const QByteArray& body, const QByteArray& contentType,
              const Options& options = {});

}  // namespace platform::web
