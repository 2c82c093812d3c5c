/*
 * Calls the SMS web service with SOAP over HTTP. Each operation passes its name and parameters to
 * Call, which wraps them with Envelope, posts them and lets ReadResult turn the reply into one
 * integer. Failures in the connection, the service or the reply reach the caller as GatewayError.
 * GetLinkWSSoap copies the shared address and timeout into each new client, so a later SetGateway
 * does not affect clients that already exist.
 */
#include "exchange/sms/GatewayClient.h"

#include <QMutex>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "platform/web/Http.h"

namespace exchange::sms {

namespace {

// Guards g_settings, which is touched only in SetGateway and Gateway; the latter returns a copy,
// so callers need no lock.
QMutex g_mutex;
GatewaySettings g_settings;

constexpr const char* kEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";

QByteArray Envelope(const QString& operation, const QList<QPair<QString, QString>>& parameters) {
  QByteArray xml;
  // The writer escapes every value: account names and message texts are user input.
  QXmlStreamWriter w(&xml);
  w.writeStartDocument();
  // Declaring the prefix before the first element makes the writer use "soap" instead of a
  // generated prefix.
  w.writeNamespace(QString::fromLatin1(kEnvelopeNs), QStringLiteral("soap"));
  w.writeStartElement(QString::fromLatin1(kEnvelopeNs), QStringLiteral("Envelope"));
  w.writeStartElement(QString::fromLatin1(kEnvelopeNs), QStringLiteral("Body"));
  // With the service namespace as default, the operation and its parameters are written without a
  // prefix.
  w.writeDefaultNamespace(QString::fromLatin1(kServiceNamespace));
  w.writeStartElement(QString::fromLatin1(kServiceNamespace), operation);
  for (const auto& [name, value] : parameters)
    w.writeTextElement(QString::fromLatin1(kServiceNamespace), name, value);
  // This also closes the elements still open: the operation, Body and Envelope.
  w.writeEndDocument();
  return xml;
}

// The text of <operation>Result</...>, or of the fault's faultstring (thrown).
int ReadResult(const QString& operation, const QByteArray& body, int status) {
  // The body is read before the status is judged, because SOAP 1.1 sends faults with HTTP 500 and
  // the fault text says more than the number. Malformed XML also ends the loop and leads to the
  // errors below.
  QXmlStreamReader r(body);
  const QString resultName = operation + QStringLiteral("Result");
  while (!r.atEnd()) {
    if (r.readNext() != QXmlStreamReader::StartElement) continue;
    if (r.name() == QLatin1String("faultstring")) {
      const QString text = r.readElementText().trimmed();
      throw GatewayError(QStringLiteral("短信服务器报告错误：") + text);
    }
    // name() leaves out the prefix, so the server may choose its own.
    if (r.name() == resultName) {
      const QString text = r.readElementText().trimmed();
      bool ok = false;
      const int value = text.toInt(&ok);
      // An empty or non-numeric result counts as an unreadable reply.
      if (!ok) break;
      return value;
    }
  }
  // An HTML page sent with status 404 is reported by its status; the same page with 200 is
  // reported as not recognised.
  if (status < 200 || status >= 300)
    throw GatewayError(QStringLiteral("短信服务器返回错误（HTTP %1）。").arg(status));
  throw GatewayError(QStringLiteral("短信服务器的回复无法识别。"));
}

}  // namespace

GatewayError::GatewayError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

void SetGateway(const GatewaySettings& settings) {
  QMutexLocker lock(&g_mutex);
  g_settings = settings;
}

GatewaySettings Gateway() {
  QMutexLocker lock(&g_mutex);
  return g_settings;
}

LinkWSSoap::LinkWSSoap(QString address, int timeoutMs) : address_(std::move(address)), timeoutMs_(timeoutMs) {}

int LinkWSSoap::Call(const QString& operation, const QList<QPair<QString, QString>>& parameters) {
  platform::web::Options options;
  options.timeoutMs = timeoutMs_;
  // The namespace and operation are joined with nothing between them, so any separator must be
  // part of the namespace constant.
  options.headers.append(qMakePair(QByteArray("SOAPAction"),
                                   QByteArray("\"") + kServiceNamespace + operation.toLatin1() + "\""));
  platform::web::Response response;
  try {
    response = platform::web::Post(address_, Envelope(operation, parameters), "text/xml; charset=utf-8", options);
  } catch (const platform::web::HttpError& e) {
    // Converting the transport error lets callers catch one type for all gateway failures.
    throw GatewayError(QStringLiteral("无法连接短信服务器。") + e.Message());
  }
  return ReadResult(operation, response.body, response.status);
}

int LinkWSSoap::UpdPwd(const QString& CorpID, const QString& Pwd, const QString& NewPwd) {
  // These names become XML element names in the request, so they cannot be renamed freely.
  return Call(QStringLiteral("UpdPwd"), {{"CorpID", CorpID}, {"Pwd", Pwd}, {"NewPwd", NewPwd}});
}

int LinkWSSoap::SelSum(const QString& CorpID, const QString& Pwd) {
  return Call(QStringLiteral("SelSum"), {{"CorpID", CorpID}, {"Pwd", Pwd}});
}

int LinkWSSoap::Send(const QString& CorpID, const QString& Pwd, const QString& Mobile, const QString& Content,
                     const QString& Cell, const QString& SendTime) {
  return Call(QStringLiteral("Send"), {{"CorpID", CorpID},
                                       {"Pwd", Pwd},
                                       {"Mobile", Mobile},
                                       {"Content", Content},
                                       {"Cell", Cell},
                                       {"SendTime", SendTime}});
}

int LinkWSSoap::ChargeUp(const QString& CorpID, const QString& Pwd, const QString& CardNo, const QString& CardPwd) {
  return Call(QStringLiteral("ChargeUp"), {{"CorpID", CorpID}, {"Pwd", Pwd}, {"CardNo", CardNo}, {"CardPwd", CardPwd}});
}

std::unique_ptr<LinkWSSoap> GetLinkWSSoap(bool UseWSDL, const QString& Addr) {
  if (UseWSDL) throw GatewayError(QStringLiteral("不支持通过服务描述连接短信服务器。"));
  const GatewaySettings settings = Gateway();
  // A given address overrides the configured one, but the timeout still comes from the settings.
  const QString address = Addr.isEmpty() ? settings.address : Addr;
  if (address.isEmpty())
    throw GatewayError(QStringLiteral("没有设置短信网关地址，请在 set_ini/init_ini.ini 的 [services] sms= 中填写！"));
  return std::make_unique<LinkWSSoap>(address, settings.timeoutMs);
}

int SendOne(const QString& account, const QString& password, const QString& phone, const QString& text) {
  // A new client for each message picks up changed settings at the next send. Cell and SendTime go
  // out as empty elements.
  return GetLinkWSSoap()->Send(account, password, phone, text, QString(), QString());
}

}  // namespace exchange::sms
