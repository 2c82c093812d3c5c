#pragma once
// Client of the SMS gateway's SOAP 1.1 service (port type LinkWSSoap, document style, UTF-8).
//
// Calls block on the calling thread with a short time-out; a transport failure, time-out,
// SOAP fault or unreadable reply throws GatewayError, whose text the windows show.
#include <QString>
#include <memory>
#include <stdexcept>

namespace exchange::sms {

class GatewayError : public std::runtime_error {
 public:
  explicit GatewayError(const QString& message);
  QString Message() const { return message_; }

 private:
  QString message_;
};

// Where the gateway lives; the program keeps one setting.
struct GatewaySettings {
  // Each library has its own gateway: [services] sms= in the INI file; empty until set.
  QString address;
  int timeoutMs = 10000;
};
void SetGateway(const GatewaySettings& settings);
GatewaySettings Gateway();

// The service namespace: element namespace and the SOAPAction prefix.
inline constexpr const char* kServiceNamespace = "http://tempuri.org/";

class LinkWSSoap {
 public:
  explicit LinkWSSoap(QString address, int timeoutMs);

  // Below 0: refused.
  int UpdPwd(const QString& CorpID, const QString& Pwd, const QString& NewPwd);
  // Messages left on the account; 0 or below: wrong account or password.
  int SelSum(const QString& CorpID, const QString& Pwd);
  // Below 0: that number failed. Cell and SendTime empty send at once.
  int Send(const QString& CorpID, const QString& Pwd, const QString& Mobile, const QString& Content,
           const QString& Cell, const QString& SendTime);
  // Below 0: refused.
  int ChargeUp(const QString& CorpID, const QString& Pwd, const QString& CardNo, const QString& CardPwd);

  QString Address() const { return address_; }

 private:
  int Call(const QString& operation, const QList<QPair<QString, QString>>& parameters);

  QString address_;
  int timeoutMs_;
};

// A ready proxy. An empty Addr takes the configured gateway address; the WSDL form is not
// supported (UseWSDL is refused with a GatewayError).
std::unique_ptr<LinkWSSoap> GetLinkWSSoap(bool UseWSDL = false, const QString& Addr = {});

// One message through a fresh proxy: the shape the overdue list's reminder expects.
int SendOne(const QString& account, const QString& password, const QString& phone, const QString& text);

}  // namespace exchange::sms
