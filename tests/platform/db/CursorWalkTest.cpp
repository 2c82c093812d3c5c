// A seeded walk of a query's cursor against a plain model: every move, change of view, write and
// reopen, then the record, its number, Bof/Eof, the visible order and the link windows are
// compared with the model's. After a sort or a filter the cursor must move as a fresh one does.
#include <QRandomGenerator>
#include <algorithm>
#include <optional>

#include "DbFixture.h"
#include "platform/db/DataSource.h"

using namespace platform::db;

namespace cursor_walk {

struct Rec {
  int64_t id;
  QString code;
  QString title;
  int copies;
};

// What the cursor must show: rows in fetched order, the visible order, the cursor and the ends.
struct Model {
  std::vector<Rec> fetched;
  std::vector<int64_t> view;
  int at = -1;
  bool bof = true, eof = true;
  QString sort;
  bool filtered = false;
  int minCopies = 0;

  const Rec& ById(int64_t id) const {
    return *std::find_if(fetched.begin(), fetched.end(), [id](const Rec& r) { return r.id == id; });
  }
  Rec& ById(int64_t id) { return const_cast<Rec&>(static_cast<const Model*>(this)->ById(id)); }
  int Count() const { return static_cast<int>(view.size()); }

  void Place(int index, int edge = 0) {  // edge: -1 Bof, 1 Eof
    at = view.empty() ? -1 : std::clamp(index, 0, Count() - 1);
    bof = view.empty() || (edge < 0 && at == 0);
    eof = view.empty() || (edge > 0 && at == Count() - 1);
  }

  // Filter then a stable sort over the fetched order; the current record kept when it passes.
  void Apply(bool keepCurrent) {
    const std::optional<int64_t> current =
        keepCurrent && at >= 0 ? std::optional<int64_t>(view[static_cast<size_t>(at)]) : std::nullopt;
    std::vector<const Rec*> rows;
    for (const Rec& r : fetched)
      if (!filtered || r.copies >= minCopies) rows.push_back(&r);
    auto title = [](const Rec* r) { return r->title; };
    if (sort == "书籍名称")
      std::stable_sort(rows.begin(), rows.end(), [&](auto a, auto b) { return title(a) < title(b); });
    else if (sort == "书籍名称 DESC")
      std::stable_sort(rows.begin(), rows.end(), [&](auto a, auto b) { return title(a) > title(b); });
    else if (sort == "藏书总量 DESC")
      std::stable_sort(rows.begin(), rows.end(), [](auto a, auto b) { return a->copies > b->copies; });
    else if (sort == "藏书总量, 书籍名称 DESC")
      std::stable_sort(rows.begin(), rows.end(), [](auto a, auto b) {
        return a->copies != b->copies ? a->copies < b->copies : a->title > b->title;
      });
    view.clear();
    for (const Rec* r : rows) view.push_back(r->id);
    const auto kept = current ? std::find(view.begin(), view.end(), *current) : view.end();
    if (kept != view.end()) Place(static_cast<int>(kept - view.begin()));
    else Place(0, -1);
  }

  int MoveBy(int distance) {
    if (distance == 0 || (distance > 0 && eof) || (distance < 0 && bof)) return 0;
    const int wanted = at + distance;
    const int before = at;
    Place(wanted, wanted < 0 ? -1 : wanted > Count() - 1 ? 1 : 0);
    return at - before;
  }

  // A new row joins the view at `index` and the fetched order before its visible successor.
  void Insert(int index, const Rec& r) {
    view.insert(view.begin() + index, r.id);
    auto next = fetched.end();
    if (index + 1 < Count())
      next = std::find_if(fetched.begin(), fetched.end(), [&](const Rec& f) { return f.id == view[index + 1]; });
    fetched.insert(next, r);
    Place(index);
  }

  void Delete() {
    const int64_t id = view[static_cast<size_t>(at)];
    view.erase(view.begin() + at);
    fetched.erase(std::find_if(fetched.begin(), fetched.end(), [id](const Rec& r) { return r.id == id; }));
    Place(at);
  }

  // A reopen fetches by id and starts at the first record.
  void Reopen() {
    std::stable_sort(fetched.begin(), fetched.end(), [](const Rec& a, const Rec& b) { return a.id < b.id; });
    Apply(false);
  }
};

const QString kSorts[] = {"", "书籍名称", "书籍名称 DESC", "藏书总量 DESC", "藏书总量, 书籍名称 DESC"};
const QString kTitles[] = {"a", "b", "c", "d", "e"};

class CursorWalk : public dbtest::DbTest {
 protected:
  QRandomGenerator rng;
  int next = 1;

  Rec NewRec() {
    const int n = next++;
    return {0, QString("B%1").arg(n, 3, 10, QChar('0')), kTitles[rng.bounded(5)], static_cast<int>(rng.bounded(5))};
  }
  int Bounded(int n) { return n <= 0 ? 0 : static_cast<int>(rng.bounded(n)); }
};

// Reads the visible order through a link whose window holds every record, without moving the
// cursor.
QList<int64_t> VisibleIds(DataLink& all, DataSet& q) {
  QList<int64_t> out;
  const int saved = all.ActiveRecord();
  for (int k = 0; k < all.RecordCount(); ++k) {
    all.SetActiveRecord(k);
    out << q.FieldByName("ID")->AsLargeInt();
  }
  all.SetActiveRecord(saved);
  return out;
}

TEST_F(CursorWalk, MovesAndViewChangesAgreeWithAPlainModel) {
  for (int seed = 1; seed <= 12; ++seed) {
    conn_.Execute("delete from [书籍资料]");
    rng.seed(seed);
    Model m;
    for (int i = 0; i < 8; ++i) {
      Rec r = NewRec();
      AddBook(r.code, r.title, 1, r.copies);
      r.id = Scalar("select max(ID) from [书籍资料]").toLongLong();
      m.fetched.push_back(r);
    }
    Query q(&conn_);
    q.SetSQL("select * from [书籍资料] order by id");
    DataSource source(&q);
    DataLink all, window;  // a link over every record, and a grid's few rows
    all.SetBufferCount(1000);
    window.SetBufferCount(3);
    all.SetDataSource(&source);
    window.SetDataSource(&source);
    q.Open();
    m.Apply(false);

    QStringList steps;
    for (int step = 0; step < 150; ++step) {
      QString did;
      try {
      switch (rng.bounded(16)) {
        case 0: q.First(); m.Place(0, -1); did = "First"; break;
        case 1: q.Last(); m.Place(m.Count() - 1, 1); did = "Last"; break;
        case 2: {
          const int moved = q.MoveBy(1);
          did = "Next";
          EXPECT_EQ(moved, m.MoveBy(1)) << did.toStdString();
          break;
        }
        case 3: {
          const int moved = q.MoveBy(-1);
          did = "Prior";
          EXPECT_EQ(moved, m.MoveBy(-1)) << did.toStdString();
          break;
        }
        case 4: {
          const int d = Bounded(11) - 5;
          did = QString("MoveBy %1").arg(d);
          EXPECT_EQ(q.MoveBy(d), m.MoveBy(d)) << did.toStdString();
          break;
        }
        case 5:
          if (m.Count() == 0) continue;
          {
            const int recNo = Bounded(m.Count()) + 1;
            q.SetRecNo(recNo);
            m.Place(recNo - 1);
            did = QString("RecNo %1").arg(recNo);
          }
          break;
        case 6:
          m.sort = kSorts[rng.bounded(5)];
          q.SetSort(m.sort);
          m.Apply(true);
          did = "Sort " + m.sort;
          break;
        case 7:
          if (rng.bounded(2)) {
            // The same text again changes nothing; another one applies while filtered.
            const QString before = q.Filter();
            m.minCopies = Bounded(4);
            q.SetFilter(QString("藏书总量 >= %1").arg(m.minCopies));
            if (m.filtered && q.Filter() != before) m.Apply(true);
            did = QString("Filter >= %1").arg(m.minCopies);
          } else {
            m.filtered = !m.filtered;
            q.SetFiltered(m.filtered);
            m.Apply(true);
            did = QString("Filtered %1").arg(m.filtered);
          }
          break;
        case 8: {
          // A number that is there (visible or not), or one that is not.
          const QString code = QString("B%1").arg(Bounded(next + 2), 3, 10, QChar('0'));
          const bool found = q.Locate("书籍编号", code);
          const auto it = std::find_if(m.view.begin(), m.view.end(),
                                       [&](int64_t id) { return m.ById(id).code == code; });
          EXPECT_EQ(found, it != m.view.end()) << code.toStdString();
          if (it != m.view.end()) m.Place(static_cast<int>(it - m.view.begin()));
          did = "Locate " + code;
          break;
        }
        case 9: case 10: {
          const bool append = rng.bounded(2);
          Rec r = NewRec();
          append ? q.Append() : q.Insert();
          q.FieldByName("书籍编号")->SetAsString(r.code);
          q.FieldByName("书籍名称")->SetAsString(r.title);
          q.FieldByName("藏书总量")->SetAsInteger(r.copies);
          q.Post();
          r.id = q.FieldByName("ID")->AsLargeInt();
          m.Insert(append || m.Count() == 0 ? m.Count() : m.at, r);
          did = (append ? "Append " : "Insert ") + r.code;
          break;
        }
        case 11:
          if (m.Count() == 0) continue;
          did = "Delete " + m.ById(m.view[static_cast<size_t>(m.at)]).code;
          q.Delete();
          m.Delete();
          break;
        case 12:
          q.Close();
          q.Open();
          m.Reopen();
          did = "Reopen";
          break;
        case 13:
          if (m.Count() == 0) continue;
          {
            const QString title = kTitles[rng.bounded(5)];
            q.Edit();
            q.FieldByName("书籍名称")->SetAsString(title);
            q.Post();
            m.ById(m.view[static_cast<size_t>(m.at)]).title = title;
            did = "Edit " + title;
          }
          break;
        case 14: {
          const int at = m.at;
          q.Insert();
          q.FieldByName("书籍编号")->SetAsString("CANCELLED");
          q.Cancel();
          m.Place(at);
          did = "Insert, Cancel";
          break;
        }
        default: {
          // A record clicked in the window: the link moves the cursor by the rows between.
          if (window.RecordCount() == 0) continue;
          const int row = Bounded(window.RecordCount());
          const int d = row - window.ActiveRecord();
          EXPECT_EQ(window.MoveBy(d), m.MoveBy(d)) << "click " << row;
          did = QString("Click row %1").arg(row);
          break;
        }
      }
      } catch (const std::exception& e) {
        FAIL() << "seed " << seed << " after " << steps.join(", ").toStdString() << ": " << e.what();
      }
      steps << did;
      const std::string trail = QString("seed %1, after: %2").arg(seed).arg(steps.join(", ")).toStdString();
      ASSERT_EQ(q.RecordCount(), m.Count()) << trail;
      ASSERT_EQ(q.RecNo(), m.at + 1) << trail;
      ASSERT_EQ(q.Bof(), m.bof) << trail;
      ASSERT_EQ(q.Eof(), m.eof) << trail;
      if (m.at >= 0) ASSERT_EQ(q.FieldByName("ID")->AsLargeInt(), m.view[static_cast<size_t>(m.at)]) << trail;
      ASSERT_EQ(VisibleIds(all, q), QList<int64_t>(m.view.begin(), m.view.end())) << trail;
      // The grid's rows hold the cursor: its highlighted row is the current record.
      if (m.at >= 0) {
        ASSERT_GE(window.ActiveRecord(), 0) << trail;
        ASSERT_LT(window.ActiveRecord(), window.RecordCount()) << trail;
      }
    }
    EXPECT_EQ(Scalar("select count(*) from [书籍资料]").toInt(), static_cast<int>(m.fetched.size()));
  }
}

}  // namespace cursor_walk
