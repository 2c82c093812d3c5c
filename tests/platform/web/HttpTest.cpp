/*
 * Runs Get and Post against servers on the local machine and checks the answer, the request as it
 * was sent, and the kind of each failure. A LocalServer answers through a callback and keeps what
 * it received in Seen. Status 500 comes back as a normal Response, while transport, address and
 * proxy problems are thrown as HttpError. The proxy is shared by all requests, so a test that sets
 * it must also clear it.
 */
#include "platform/web/Http.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <optional>

#include "LocalServer.h"
#include "platform/base/Threads.h"
#include "platform/text/Gbk.h"

using namespace platform::web;
using testing_web::HttpAnswer;
using testing_web::HttpRequestSeen;
using testing_web::LocalServer;

namespace {

// Clears the proxy on every way out of the scope, early returns and exceptions included; otherwise
// later requests would go to a server that no longer exists.
struct ProxyReset {
  ~ProxyReset() { SetProxy({}); }
};

// Returns the kind of the HttpError that call throws. Without a throw the test is already marked
// as failed, so the BadUrl at the end is only a filler and cannot make a BadUrl check pass
// unnoticed.
HttpError::Kind KindOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const HttpError& e) {
    EXPECT_FALSE(e.Message().isEmpty());
    return e.kind();
  }
  ADD_FAILURE() << "no HttpError";
  return HttpError::Kind::BadUrl;
}

Options Opts(int ms, platform::Worker* w) {
  Options o;
  o.timeoutMs = ms;
  o.worker = w;
  return o;
}

}  // namespace

TEST(Http, GetAndPostCarryBodiesHeadersAndStatus) {
  LocalServer server([](const HttpRequestSeen& r) {
    if (r.method == "POST") return HttpAnswer{500, "text/xml; charset=utf-8", "fault:" + r.body};
    return HttpAnswer{200, "text/html; charset=gbk", platform::text::ToGbk(QStringLiteral("<p>图书馆</p>"))};
  });
  Options options;
  options.headers.append(qMakePair(QByteArray("SOAPAction"), QByteArray("\"x\"")));
  const Response got = Get(server.Url("/a?b=1"), options);
  EXPECT_EQ(got.status, 200);
  EXPECT_TRUE(got.Ok());
  EXPECT_EQ(got.Text(), QStringLiteral("<p>图书馆</p>"));
  // Counts the GBK bytes as received, not characters: body stays raw and only Text() decodes it.
  EXPECT_EQ(got.Header("content-length"), QByteArray::number(got.body.size()));
  EXPECT_EQ(server.Seen().at(0).target, "/a?b=1");
  EXPECT_EQ(server.Seen().at(0).Header("soapaction"), "\"x\"");

  // An error status is the server's answer, not a transport failure.
  const Response posted = Post(server.Url("/p"), QStringLiteral("内容").toUtf8(), "text/xml; charset=utf-8");
  EXPECT_EQ(posted.status, 500);
  EXPECT_FALSE(posted.Ok());
  EXPECT_EQ(posted.Text(), QStringLiteral("fault:内容"));
  EXPECT_EQ(server.Seen().at(1).Header("content-type"), "text/xml; charset=utf-8");
}

// The content type names no charset in either case: the first body declares gb2312 in its meta
// tag, the second declares nothing and is read as UTF-8.
TEST(Http, MetaCharsetDecidesWhenHeaderIsSilent) {
  Response r;
  r.contentType = "text/html";
  r.body = "<html><head><meta charset=\"gb2312\"></head>" + platform::text::ToGbk(QStringLiteral("中文"));
  EXPECT_TRUE(r.Text().endsWith(QStringLiteral("中文")));
  r.body = QStringLiteral("中文").toUtf8();
  EXPECT_EQ(r.Text(), QStringLiteral("中文"));
}

TEST(Http, FailuresThrowClearErrors) {
  quint16 closedPort;
  {
    // Port 0 lets the system pick a free port. The probe closes at the end of the block, which
    // leaves a number nobody listens on.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    closedPort = probe.serverPort();
  }
  EXPECT_EQ(KindOf([&] { Get(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort)); }),
            HttpError::Kind::Network);
  EXPECT_EQ(KindOf([] { Get(QStringLiteral("not a url")); }), HttpError::Kind::BadUrl);

  LocalServer silent;
  silent.SetSilent(true);
  QElapsedTimer clock;
  clock.start();
  Options shortWait;
  shortWait.timeoutMs = 300;
  EXPECT_EQ(KindOf([&] { Get(silent.Url("/"), shortWait); }), HttpError::Kind::Timeout);
  // Leaves slow machines plenty of room over the 300 ms limit.
  EXPECT_LT(clock.elapsed(), 5000);
}

TEST(Http, RequestsGoThroughTheSharedProxy) {
  ProxyReset reset;
  LocalServer proxy([](const HttpRequestSeen&) { return HttpAnswer{200, "text/plain", "via proxy"}; });
  SetProxy({true, QStringLiteral("127.0.0.1"), QString::number(proxy.Port()), QStringLiteral("u"),
            QStringLiteral("p")});
  // The host name needs no lookup here, since only the proxy is contacted.
  EXPECT_EQ(Get(QStringLiteral("http://books.example/isbn/1")).body, "via proxy");
  // A proxy receives the full address.
  EXPECT_EQ(proxy.Seen().at(0).target, "http://books.example/isbn/1");

  // Not a number, empty, and above 65535: each is refused instead of falling back to a direct
  // connection.
  for (const QString& port : {QStringLiteral("abc"), QStringLiteral(""), QStringLiteral("70000")}) {
    SetProxy({true, QStringLiteral("127.0.0.1"), port, {}, {}});
    EXPECT_EQ(KindOf([] { Get(QStringLiteral("http://books.example/")); }), HttpError::Kind::BadProxy) << port.toStdString();
  }
}

TEST(Http, WorksOnAWorkerAndEndsWhenTheWorkerStops) {
  LocalServer server([](const HttpRequestSeen&) { return HttpAnswer{200, "text/plain", "ok"}; });
  QByteArray body;
  {
    platform::Worker worker;
    QEventLoop loop;
    worker.Start([&](platform::Worker& w) { body = Get(server.Url("/"), Opts(5000, &w)).body; },
                 [&] { loop.quit(); });
    // Keeps the test from hanging if the finish callback never runs; body then stays empty and the
    // check fails.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
  }
  EXPECT_EQ(body, "ok");

  LocalServer silent;
  silent.SetSilent(true);
  // Stays empty if Get returns normally, which the ASSERT below reports.
  std::optional<HttpError::Kind> kind;
  QElapsedTimer clock;
  clock.start();
  {
    platform::Worker worker;
    worker.Start([&](platform::Worker& w) {
      try {
        // With 60 seconds allowed here and an end demanded within 10, the timeout cannot be what
        // ends the request.
        Get(silent.Url("/"), Opts(60000, &w));
      } catch (const HttpError& e) {
        kind = e.kind();
      }
    });
    // Stopped while the request waits for its answer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return silent.Seen().size() == 1; }, 5000));
    worker.Stop();
    // kind is written on the worker's thread without a lock, so it may be read only after Join.
    worker.Join();
  }
  ASSERT_TRUE(kind.has_value());
  EXPECT_EQ(*kind, HttpError::Kind::Stopped);
  EXPECT_LT(clock.elapsed(), 10000);
}
