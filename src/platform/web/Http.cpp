/*
 * Makes blocking HTTP calls by running Qt's asynchronous network classes inside a local event
 * loop. Get and Post both go through Run, which checks the address and the stop flag, takes a copy
 * of the shared proxy settings and waits until the reply finishes, the deadline passes or the
 * worker stops. A failure without an HTTP status becomes an HttpError; any other answer is copied
 * into a Response, whose Text chooses the decoder from the charset it finds.
 */
#include "platform/web/Http.h"

#include <QEventLoop>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "platform/base/Threads.h"
#include "platform/text/Gbk.h"

namespace platform::web {

namespace {

// Guards g_proxy. The whole struct is copied under the lock, so a request cannot mix an old host
// with a new port.
QMutex g_proxyMutex;
ProxySettings g_proxy;

QNetworkProxy ToNetworkProxy(const ProxySettings& s) {
  // A disabled proxy skips the checks, so a bad port left in the settings does no harm. When
  // enabled, " 8080 " is trimmed and accepted, while "0", "65536" or a blank host throws BadProxy.
  if (!s.enabled) return QNetworkProxy(QNetworkProxy::NoProxy);
  bool ok = false;
  const int port = s.port.trimmed().toInt(&ok);
  if (!ok || port <= 0 || port > 65535 || s.host.trimmed().isEmpty())
    throw HttpError(HttpError::Kind::BadProxy, QStringLiteral("代理服务器设置错误：端口必须是1到65535之间的数字。"));
  return QNetworkProxy(QNetworkProxy::HttpProxy, s.host.trimmed(), static_cast<quint16>(port), s.user,
                       s.password);
}

// A null body means GET; a pointer to an empty array is still a POST.
Response Run(const QString& address, const QByteArray* body, const QByteArray& contentType,
             const Options& options) {
  const QUrl url(address);
  if (!url.isValid() || url.host().isEmpty() ||
      (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
    throw HttpError(HttpError::Kind::BadUrl, QStringLiteral("网址无效：") + address);
  if (options.worker && options.worker->Stopping())
    throw HttpError(HttpError::Kind::Stopped, QStringLiteral("操作已取消。"));

  // One manager per call keeps every call on its own thread without shared state.
  QNetworkAccessManager manager;
  manager.setProxy(ToNetworkProxy(Proxy()));
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       options.followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy
                                               : QNetworkRequest::ManualRedirectPolicy);
  for (const auto& [name, value] : options.headers) request.setRawHeader(name, value);
  if (body) request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);

  // Declared after the manager and so destroyed before it; the manager, as the reply's parent,
  // would otherwise delete it first.
  std::unique_ptr<QNetworkReply> reply(body ? manager.post(request, *body) : manager.get(request));
  QEventLoop loop;
  bool timedOut = false;
  bool stopped = false;
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
    timedOut = true;
    loop.quit();
  });
  deadline.start(options.timeoutMs);
  // The stop flag is polled, so a stop is noticed after about 50 ms at most while the loop runs.
  QTimer stopPoll;
  if (options.worker) {
    QObject::connect(&stopPoll, &QTimer::timeout, &loop, [&] {
      if (options.worker->Stopping()) {
        stopped = true;
        loop.quit();
      }
    });
    stopPoll.start(50);
  }
  // A reply that has already finished will not signal again, and the loop would then run until the
  // deadline.
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);

  // Still unfinished means that the deadline or a stop ended the wait; a stop is reported first if
  // both happened.
  if (!reply->isFinished()) {
    reply->abort();
    if (stopped) throw HttpError(HttpError::Kind::Stopped, QStringLiteral("操作已取消。"));
    throw HttpError(HttpError::Kind::Timeout,
                    QStringLiteral("连接服务器超时，请检查网络或服务器地址：") + url.host());
  }
  (void)timedOut;

  Response response;
  // Without an HTTP answer the attribute is missing and gives 0. A refused connection therefore
  // throws below, while a 404 is returned as a response.
  response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const auto error = reply->error();
  // A reply with an HTTP status is a server answer (a SOAP fault comes back as 500).
  if (error != QNetworkReply::NoError && response.status == 0)
    throw HttpError(HttpError::Kind::Network, QStringLiteral("无法连接服务器：") + reply->errorString());
  response.body = reply->readAll();
  response.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
  response.url = reply->url().toString();
  for (const auto& pair : reply->rawHeaderPairs()) response.headers.append({pair.first, pair.second});
  return response;
}

}  // namespace

// what() carries the message as UTF-8, while Message() returns the QString unchanged.
HttpError::HttpError(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(message) {}

void SetProxy(const ProxySettings& proxy) {
  QMutexLocker lock(&g_proxyMutex);
  g_proxy = proxy;
}

ProxySettings Proxy() {
  QMutexLocker lock(&g_proxyMutex);
  return g_proxy;
}

QByteArray Response::Header(const QByteArray& name) const {
  // With repeated headers the first match wins.
  for (const auto& [key, value] : headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  return {};
}

QString Response::Text() const {
  static const QRegularExpression charsetRe(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_-]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
  QString charset;
  // The Content-Type header takes precedence; the body is searched only when it names no charset.
  // Latin-1 maps each byte to one character, so the search works before the encoding is known.
  auto match = charsetRe.match(QString::fromLatin1(contentType));
  if (match.hasMatch()) {
    charset = match.captured(1);
  } else {
    // A meta tag names it within the page head.
    match = charsetRe.match(QString::fromLatin1(body.left(4096)));
    if (match.hasMatch()) charset = match.captured(1);
  }
  charset = charset.toLower();
  if (charset == QLatin1String("gbk") || charset == QLatin1String("gb2312") ||
      charset == QLatin1String("gb18030"))
    return platform::text::FromGbk(body);
  return QString::fromUtf8(body);
}

Response Get(const QString& url, const Options& options) { return Run(url, nullptr, {}, options); }

Response Post(const QString& url, const QByteArray& body, const QByteArray& contentType,
              const Options& options) {
  return Run(url, &body, contentType, options);
}

}  // namespace platform::web
