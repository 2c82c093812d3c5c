/*
 * Constructing a FakeGateway points the SMS client at its own local address, and destroying it
 * resets that setting, so two instances alive together would disturb each other. A request goes
 * through Answer, which turns the body into a SoapCall, stores it in order of arrival and asks the
 * test's Result for the number to send back.
 */
#pragma once
// The SMS gateway played by a local HTTP server: it reads each SOAP call and answers with the
// recorded response form (or a SOAP fault), using the result its test chose.
#include <QMap>
#include <QXmlStreamReader>
#include <functional>

#include "../../platform/web/LocalServer.h"
#include "exchange/sms/GatewayClient.h"

struct SoapCall {
  QString operation;
  QMap<QString, QString> args;
};

class FakeGateway {
 public:
  // The result of a call, or nullopt for a SOAP fault.
  using Result = std::function<std::optional<int>(const SoapCall&)>;

  FakeGateway() : server_([this](const testing_web::HttpRequestSeen& r) { return Answer(r); }) {
    exchange::sms::SetGateway({server_.Url("/WS/LinkWS.asmx"), 2000});
  }
  ~FakeGateway() { exchange::sms::SetGateway({}); }

  void SetResult(Result result) { result_ = std::move(result); }
  testing_web::LocalServer& Server() { return server_; }
  const QList<SoapCall>& Calls() const { return calls_; }

 private:
  testing_web::HttpAnswer Answer(const testing_web::HttpRequestSeen& r) {
    SoapCall call;
    QXmlStreamReader xml(r.body);
    while (!xml.atEnd()) {
      // The first element inside Body names the operation and the later ones are its parameters. A
      // SelSum call with CorpID and Pwd gives operation "SelSum" and two args. A parse error also
      // ends the loop, keeping what was read so far.
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      if (xml.name() == QLatin1String("Envelope") || xml.name() == QLatin1String("Body")) continue;
      if (call.operation.isEmpty()) {
        call.operation = xml.name().toString();
        continue;
      }
      // Copied before the text is read, because name() is a view into the reader and
      // readElementText moves the reader on.
      const QString name = xml.name().toString();
      call.args[name] = xml.readElementText();
    }
    // Stored before the result is asked for, so a call answered with a fault is counted too.
    // Without a Result the answer is 1.
    calls_.append(call);
    const std::optional<int> value = result_ ? result_(call) : std::optional<int>(1);
    if (!value)
      return {500, "text/xml; charset=utf-8",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
              "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
              "<faultcode>soap:Server</faultcode><faultstring>Server was unable to process request.</faultstring>"
              "</soap:Fault></soap:Body></soap:Envelope>"};
    // The reply's element names are built from the operation: SelSum gives SelSumResponse around
    // SelSumResult.
    const QByteArray op = call.operation.toUtf8();
    return {200, "text/xml; charset=utf-8",
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
            "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
            "<soap:Body><" + op + "Response xmlns=\"http://tempuri.org/\"><" + op + "Result>" +
                QByteArray::number(*value) + "</" + op + "Result></" + op +
                "Response></soap:Body></soap:Envelope>"};
  }

  testing_web::LocalServer server_;
  Result result_;
  QList<SoapCall> calls_;
};
