#include "catalogue/Numbering.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <tuple>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/text/Gbk.h"
#include "platform/ui/Guard.h"
#include "shell/PriceText.h"

namespace catalogue {

using platform::db::Query;

namespace {

struct KindColumns {
  const char* width;
  const char* prefix;
  const char* suffix;
  const char* counter;
};

KindColumns ColumnsOf(NumberKind kind) {
  switch (kind) {
    case NumberKind::Periodical:
      return {"期刊编号宽度", "期刊前置字符", "期刊后置字符", "期刊编号值"};
    case NumberKind::Reader:
      return {"读者编号宽度", "读者前置字符", "读者后置字符", "读者编号值"};
    case NumberKind::Book:
      break;
  }
  return {"编号宽度", "前置字符", "后置字符", "编号值"};
}

// An integer column of the settings row; empty or non-numeric is an error the caller sees.
qint64 IntegerOf(const Query& q, const QString& column) {
  const platform::db::Field* field = q.FindField(column);
  bool ok = false;
  const qint64 value =
      field && !q.IsEmpty() ? field->AsString().trimmed().toLongLong(&ok) : 0;
  if (!ok) {
    const QString text = field && !q.IsEmpty() ? field->AsString() : QString();
    throw platform::ui::Exception("编号设置中的“" + text + "”不是有效的整数！");
  }
  return value;
}

QString TextOf(const Query& q, const QString& column) {
  const platform::db::Field* field = q.FindField(column);
  return field && !q.IsEmpty() ? field->AsString() : QString();
}

// `fixed` is the width the prefix and suffix take (GBK bytes), worked out once for a block.
QString FormatNumber(const QString& prefix, const QString& suffix, int width, int fixed, qint64 counter) {
  // Written in place: an import formats a number for every record.
  char digits[24];
  const qsizetype count = std::to_chars(digits, digits + sizeof digits, counter).ptr - digits;
  // Never cut: a number already as long as the width stays as it is.
  const qsizetype zeros = std::max<qsizetype>(0, width - fixed - count);
  QString number(prefix.size() + zeros + count + suffix.size(), Qt::Uninitialized);
  QChar* out = std::copy(prefix.begin(), prefix.end(), number.data());
  out = std::fill_n(out, zeros, QChar(u'0'));
  out = std::transform(digits, digits + count, out, [](char c) { return QChar(c); });
  std::copy(suffix.begin(), suffix.end(), out);
  return number;
}

QString FormatNumber(const QString& prefix, const QString& suffix, int width, qint64 counter) {
  return FormatNumber(prefix, suffix, width, platform::text::GbkLength(prefix) + platform::text::GbkLength(suffix),
                      counter);
}

}  // namespace

Numbering::Numbering(platform::db::Connection* connection, NumberKind kind)
    : connection_(connection), kind_(kind) {}

int Numbering::getNumLength() const {
  const QString column = QString::fromUtf8(ColumnsOf(kind_).width);
  Query q(connection_);
  q.SetSQL("select " + column + " from [系统信息]");
  q.Open();
  return static_cast<int>(IntegerOf(q, column));
}

QString Numbering::getNum() const {
  Query q(connection_);
  q.SetSQL("select * from [系统信息]");
  q.Open();
  // The number shown is the one takeNum() will store: numbers typed by hand or imported ahead
  // of the counter are stepped over here as they are there.
  for (qint64 counter = IntegerOf(q, QString::fromUtf8(ColumnsOf(kind_).counter));; ++counter) {
    const QString number = Format(counter);
    if (InUse({number}).isEmpty()) return number;
  }
}

QString Numbering::takeNum() const {
  // Numbers typed by hand or imported may already sit ahead of the counter: step over them.
  for (;;) {
    incNum();
    Query q(connection_);
    q.SetSQL("select * from [系统信息]");
    q.Open();
    const QString number = Format(IntegerOf(q, QString::fromUtf8(ColumnsOf(kind_).counter)) - 1);
    if (InUse({number}).isEmpty()) return number;
  }
}

QSet<QString> Numbering::InUse(const QStringList& numbers) const {
  std::vector<std::pair<const char*, const char*>> tables;
  switch (kind_) {
    case NumberKind::Book: tables = {{"书籍资料", "书籍编号"}, {"书籍注销", "书籍编号"}}; break;
    case NumberKind::Periodical: tables = {{"期刊资料", "期刊编号"}, {"期刊注销", "期刊编号"}}; break;
    case NumberKind::Reader: tables = {{"读者资料", "读者编号"}}; break;
  }
  QSet<QString> used;
  constexpr int kChunk = 400;
  if (numbers.size() > kChunk && connection_->IsAccess()) {
    // A block of many numbers: one range scan of each table's index (in byte order, so every
    // number lies between the block's least and greatest) instead of a look-up per number.
    // Below the surrogates, UTF-16 units sort as UTF-8 bytes do: such numbers are compared as
    // they are; others by their bytes, made once each.
    const bool belowSurrogates = std::all_of(numbers.begin(), numbers.end(), [](const QString& n) {
      return std::all_of(n.begin(), n.end(), [](QChar c) { return c.unicode() < 0xD800; });
    });
    QStringList::const_iterator least, greatest;
    if (belowSurrogates) {
      std::tie(least, greatest) = std::minmax_element(numbers.begin(), numbers.end());
    } else {
      std::vector<QByteArray> bytes;
      bytes.reserve(size_t(numbers.size()));
      for (const QString& n : numbers) bytes.push_back(n.toUtf8());
      const auto [leastBytes, greatestBytes] = std::minmax_element(bytes.begin(), bytes.end());
      least = numbers.begin() + (leastBytes - bytes.begin());
      greatest = numbers.begin() + (greatestBytes - bytes.begin());
    }
    std::optional<QSet<QString>> wanted;  // made only when the range holds anything
    for (const auto& [table, column] : tables) {
      Query q(connection_);
      q.SetSQL(QStringLiteral("select [%1] from [%2] where [%1] between ? and ?")
                   .arg(QString::fromUtf8(column), QString::fromUtf8(table)));
      q.SetParams({*least, *greatest});
      q.Open();
      for (q.First(); !q.Eof(); q.Next()) {
        if (!wanted) wanted.emplace(numbers.begin(), numbers.end());
        const QString stored = q.Fields().front()->AsString();
        if (wanted->contains(stored)) used.insert(stored);
      }
    }
    return used;
  }
  for (const auto& [table, column] : tables) {
    for (int from = 0; from < numbers.size(); from += kChunk) {
      const QStringList part = numbers.mid(from, kChunk);
      QStringList marks(part.size(), QStringLiteral("?"));
      QVariantList params;
      for (const QString& n : part) params << n;
      Query q(connection_);
      q.SetSQL(QStringLiteral("select [%1] from [%2] where [%1] in (%3)")
                   .arg(QString::fromUtf8(column), QString::fromUtf8(table), marks.join(u',')));
      q.SetParams(params);
      q.Open();
      for (q.First(); !q.Eof(); q.Next()) used.insert(q.Fields().front()->AsString());
    }
  }
  return used;
}

QString Numbering::Format(qint64 counter) const {
  const KindColumns c = ColumnsOf(kind_);
  Query q(connection_);
  q.SetSQL("select * from [系统信息]");
  q.Open();
  const QString prefix = TextOf(q, QString::fromUtf8(c.prefix));
  const QString suffix = TextOf(q, QString::fromUtf8(c.suffix));
  return FormatNumber(prefix, suffix, getNumLength(), counter);
}

QStringList Numbering::takeNums(int count) const {
  if (count <= 0) return {};
  const KindColumns c = ColumnsOf(kind_);
  const QString column = QString::fromUtf8(c.counter);
  const int64_t changed = connection_->Execute(
      "update [系统信息] set [" + column + "]=[" + column + "]+?", {count});
  if (changed < 1) throw platform::ui::Exception(QStringLiteral("编号计数器不存在！"));
  Query q(connection_);
  q.SetSQL("select * from [系统信息]");
  q.Open();
  const qint64 first = IntegerOf(q, column) - count;
  const QString prefix = TextOf(q, QString::fromUtf8(c.prefix));
  const QString suffix = TextOf(q, QString::fromUtf8(c.suffix));
  const int width = static_cast<int>(IntegerOf(q, QString::fromUtf8(c.width)));
  QStringList numbers;
  numbers.reserve(count);
  const int fixed = platform::text::GbkLength(prefix) + platform::text::GbkLength(suffix);
  for (int k = 0; k < count; ++k) numbers << FormatNumber(prefix, suffix, width, fixed, first + k);
  const QSet<QString> used = InUse(numbers);
  if (used.isEmpty()) return numbers;
  // Some were taken by hand or by an import: keep the free ones and take more past the block.
  QStringList free;
  for (const QString& n : numbers)
    if (!used.contains(n)) free << n;
  while (free.size() < count) free << takeNum();
  return free;
}

void Numbering::incNum() const {
  const QString column = QString::fromUtf8(ColumnsOf(kind_).counter);
  const int64_t changed =
      connection_->Execute("update [系统信息] set [" + column + "]=[" + column + "]+1");
  // Without the settings row there is no counter: say so rather than pretend it advanced.
  if (changed < 1) throw platform::ui::Exception(QStringLiteral("编号计数器不存在！"));
}

QString getJG(const QString& text) {
  const shell::PriceReading read = shell::ReadPriceText(text, QStringLiteral("价格"));
  return read.price ? read.number : QString();
}

QString PublisherKey(const QString& isbn) {
  const QString t = isbn.trimmed();
  int start = 0;
  if (t.size() == 13) start = 4;
  else if (t.size() == 10) start = 1;
  else return {};
  int length = 0;
  switch (t.at(start).unicode()) {
    case u'0': length = 2; break;
    case u'1': case u'2': case u'3': length = 3; break;
    case u'5': length = 4; break;
    case u'8': length = 5; break;
    default: break;
  }
  return "7-" + t.mid(start, length);
}

Publisher LookUpPublisher(platform::db::Connection& connection, const QString& isbn) {
  Publisher p;
  const QString key = PublisherKey(isbn);
  if (key.isEmpty()) return p;
  Query q(&connection);
  q.SetSQL("select * from 出版社 where ISBN=?");
  q.SetParams({key});
  q.Open();
  if (q.IsEmpty()) return p;
  p.found = true;
  p.name = q.FieldByName("出版社名称")->AsString();
  p.place = q.FieldByName("出版地")->AsString();
  return p;
}

}  // namespace catalogue
