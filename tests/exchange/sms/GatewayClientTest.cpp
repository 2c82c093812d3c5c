/*
 * Drives the SMS gateway client against a FakeGateway. The first test checks what goes over the
 * wire and that the gateway's numbers, negative ones included, come back as plain return values.
 * The second makes the call fail in several ways and checks that each arrives as a GatewayError
 * whose message names the cause.
 */
#include "exchange/sms/GatewayClient.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "FakeGateway.h"

using namespace exchange::sms;

TEST(LinkWS, CallsCarryTheirParametersAndReturnResults) {
  FakeGateway gateway;
  gateway.SetResult([](const SoapCall& c) -> std::optional<int> {
    if (c.operation == "SelSum") return 57;
    if (c.operation == "UpdPwd") return -2;
    return 0;
  });
  auto ws = GetLinkWSSoap();
  EXPECT_EQ(ws->SelSum("lib", "pw"), 57);
  EXPECT_EQ(ws->UpdPwd("lib", "pw", "new"), -2);
  // Markup characters in a text arrive as the same text.
  const QString content = QStringLiteral("您借的<红楼梦>已过期 & 请还书\"'");
  EXPECT_EQ(ws->Send("lib", "pw", "13900000001", content, "", ""), 0);
  // SendOne makes its own gateway call, the fourth, which is why ChargeUp is found at index 4
  // below.
  EXPECT_EQ(SendOne("a", "b", "13900000002", "x"), 0);
  EXPECT_EQ(ws->ChargeUp("lib", "pw", "card", "cpw"), 0);

  const auto& calls = gateway.Calls();
  ASSERT_EQ(calls.size(), 5);
  // Comparing the whole map also proves that no extra parameter is sent.
  EXPECT_EQ(calls[0].args, (QMap<QString, QString>{{"CorpID", "lib"}, {"Pwd", "pw"}}));
  EXPECT_EQ(calls[1].args.value("NewPwd"), "new");
  EXPECT_EQ(calls[2].operation, "Send");
  EXPECT_EQ(calls[2].args.value("Content"), content);
  EXPECT_EQ(calls[2].args.value("Mobile"), "13900000001");
  // Cell was passed as an empty text and is still sent as an element.
  EXPECT_TRUE(calls[2].args.contains("Cell") && calls[2].args.value("SendTime").isEmpty());
  EXPECT_EQ(calls[4].args.value("CardPwd"), "cpw");
  EXPECT_EQ(gateway.Server().Seen()[2].Header("SOAPAction"), "\"http://tempuri.org/Send\"");
  EXPECT_TRUE(gateway.Server().Seen()[2].Header("Content-Type").contains("utf-8"));
  EXPECT_EQ(gateway.Server().Seen()[2].target, "/WS/LinkWS.asmx");
}

TEST(LinkWS, FaultsAndBadRepliesAndDeadServersThrowReadableErrors) {
  // A call that does not throw yields "<no error>", which fails the contains checks below.
  auto message = [](const std::function<void()>& call) {
    try {
      call();
    } catch (const GatewayError& e) {
      return e.Message();
    }
    return QStringLiteral("<no error>");
  };
  {
    FakeGateway gateway;
    gateway.SetResult([](const SoapCall&) { return std::nullopt; });
    EXPECT_TRUE(message([] { GetLinkWSSoap()->SelSum("a", "b"); }).contains("unable to process"));
    gateway.Server().SetHandler([](const testing_web::HttpRequestSeen&) {
      return testing_web::HttpAnswer{200, "text/html", "<html>maintenance</html>"};
    });
    EXPECT_TRUE(message([] { GetLinkWSSoap()->SelSum("a", "b"); }).contains(QStringLiteral("无法识别")));
    gateway.Server().SetHandler([](const testing_web::HttpRequestSeen&) {
      return testing_web::HttpAnswer{404, "text/html", "not here"};
    });
    EXPECT_TRUE(message([] { GetLinkWSSoap()->SelSum("a", "b"); }).contains("404"));

    // Never answers: a short time-out, not a hang.
    gateway.Server().SetSilent(true);
    // Same address, but with a time-out of 300 in place of 2000, so the silent server is given up
    // on quickly. The limit of 5000 leaves room for a slow machine.
    SetGateway({gateway.Server().Url("/WS/LinkWS.asmx"), 300});
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(message([] { GetLinkWSSoap()->SelSum("a", "b"); }).contains(QStringLiteral("超时")));
    EXPECT_LT(clock.elapsed(), 5000);
  }
  quint16 closed;
  {
    // Port 0 lets the system pick a free port. The probe closes at the end of the block, so
    // nothing listens there when the client connects.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    closed = probe.serverPort();
  }
  // Must come after the block above, since the FakeGateway's destructor resets the gateway
  // setting.
  SetGateway({QStringLiteral("http://127.0.0.1:%1/WS/LinkWS.asmx").arg(closed), 2000});
  EXPECT_TRUE(message([] { GetLinkWSSoap()->Send("a", "b", "1", "x", "", ""); }).contains(QStringLiteral("无法连接")));
  EXPECT_TRUE(message([] { GetLinkWSSoap(true); }).size() > 0);
  // The setting is global and would carry over into later tests.
  SetGateway({});
}
