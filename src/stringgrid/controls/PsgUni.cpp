/*
 * Keeps a list of strings, each with an object pointer it does not own, and reports changes to it.
 * Insert, Delete and Clear alter the entries and then call Modified, which runs Changed at once
 * unless an update is open. Several larger operations build on these between BeginUpdate and
 * EndUpdate, so that their steps are reported as one change. Pairs nest through a shared counter,
 * so a BeginUpdate without its EndUpdate silences the list. Whole contents pass in and out as
 * lists, joined text or a stream property.
 */
#include "stringgrid/controls/PsgUni.h"

#include <algorithm>

#include "stringgrid/CellStream.h"

namespace stringgrid {

void TWideStrings::Put(int index, const QString& s) {
  // Read first, because Delete removes the pointer along with the text.
  QObject* object = GetObject(index);
  Delete(index);
  InsertObject(index, s, object);
}

int TWideStrings::Add(const QString& s) {
  Insert(Count(), s);
  return Count() - 1;
}

int TWideStrings::AddObject(const QString& s, QObject* object) {
  // One change: the item arrives with its object.
  BeginUpdate();
  const int i = Add(s);
  PutObject(i, object);
  EndUpdate();
  return i;
}

void TWideStrings::AddStrings(const QStringList& source) {
  BeginUpdate();
  for (const QString& s : source) Add(s);
  EndUpdate();
}

void TWideStrings::AddWideStrings(const TWideStrings& source) {
  BeginUpdate();
  for (int i = 0; i < source.Count(); ++i) AddObject(source.Get(i), source.GetObject(i));
  EndUpdate();
}

void TWideStrings::Insert(int index, const QString& s) {
  // An index below 0 goes to the front and one past the end to the end.
  items_.insert(items_.begin() + std::clamp(index, 0, Count()), Entry{s, nullptr});
  Modified();
}

void TWideStrings::InsertObject(int index, const QString& s, QObject* object) {
  BeginUpdate();
  Insert(index, s);
  PutObject(index, object);
  EndUpdate();
}

void TWideStrings::Delete(int index) {
  items_.erase(items_.begin() + index);
  Modified();
}

void TWideStrings::Clear() {
  items_.clear();
  Modified();
}

void TWideStrings::Exchange(int i, int j) {
  // The swap itself notifies nobody; closing the pair reports the change.
  BeginUpdate();
  std::swap(items_[static_cast<size_t>(i)], items_[static_cast<size_t>(j)]);
  EndUpdate();
}

void TWideStrings::Move(int from, int to) {
  if (from == to) return;
  BeginUpdate();
  // A copy, since Delete destroys the entry. The target index counts in the shortened list: moving
  // 0 to 2 in A B C D gives B C A D.
  const Entry e = items_[static_cast<size_t>(from)];
  Delete(from);
  InsertObject(to, e.text, e.object);
  EndUpdate();
}

int TWideStrings::IndexOf(const QString& s) const {
  for (int i = 0; i < Count(); ++i) {
    if (CompareWideText(Get(i), s, locale_) == 0) return i;
  }
  return -1;
}

bool TWideStrings::Equals(const TWideStrings& other) const {
  if (Count() != other.Count()) return false;
  for (int i = 0; i < Count(); ++i) {
    // Exact and case-sensitive, unlike IndexOf; the object pointers are not compared.
    if (Get(i) != other.Get(i)) return false;
  }
  return true;
}

QString TWideStrings::GetJoinedText() const {
  QString out;
  // The last item is ended by CR LF as well, and SetJoinedText reads that back without an extra
  // empty item.
  for (const Entry& e : items_) out += e.text + QLatin1String("\r\n");
  return out;
}

void TWideStrings::SetJoinedText(const QString& text) {
  BeginUpdate();
  Clear();
  qsizetype start = 0, i = 0;
  const qsizetype n = text.size();
  while (i < n) {
    const char16_t c = text[i].unicode();
    const bool end = c == 0 || c == 10 || c == 11 || c == 12 || c == 13 || c == 0x2028 || c == 0x2029;
    if (!end) {
      ++i;
      continue;
    }
    // Empty lines are kept: a, CR LF, LF, b gives the items a, empty and b.
    Add(text.mid(start, i - start));
    if (c == 0) {
      // Past the end, so that the test after the loop adds nothing of what follows a zero
      // character.
      start = n + 1;
      break;
    }
    i += (c == 13 && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < n) Add(text.mid(start));
  EndUpdate();
}

void TWideStrings::Assign(const TWideStrings& source) {
  // Without this, Clear would empty the source before it is copied.
  if (&source == this) return;
  BeginUpdate();
  Clear();
  AddWideStrings(source);
  EndUpdate();
}

void TWideStrings::Assign(const QStringList& source) {
  BeginUpdate();
  Clear();
  AddStrings(source);
  EndUpdate();
}

QStringList TWideStrings::ToStringList() const {
  QStringList out;
  for (const Entry& e : items_) out << e.text;
  return out;
}

void TWideStrings::BeginUpdate() {
  if (updateCount_ == 0) SetUpdateState(true);
  ++updateCount_;
}

void TWideStrings::EndUpdate() {
  // The counter is already 0 when Changed runs, so Updating() answers false there.
  if (--updateCount_ == 0) SetUpdateState(false);
}

int TWideStrings::GetCount() const { return Count(); }
int TWideStrings::GetCapacity() const { return Count(); }
void TWideStrings::SetCapacity(int) {}
void TWideStrings::SetLocale(LCID locale) { locale_ = locale; }
TAnsiStringsForWideStrings& TWideStrings::AnsiStrings() { return ansi_; }
void TWideStrings::AssignTo(TWideStrings& dest) const { dest.Assign(*this); }
void TWideStrings::AssignTo(QStringList& dest) const { dest = ToStringList(); }

void TWideStrings::DefineProperties(cellstream::Writer& w, const TWideStrings* ancestor) const {
  // An emptied list is still written when the ancestor has items, since it differs.
  const bool store = ancestor ? !Equals(*ancestor) : Count() > 0;
  if (store) w.WideList("WideStrings", ToStringList());
}

void TWideStrings::ReadWideStrings(const QStringList& values) {
  BeginUpdate();
  Clear();
  for (const QString& v : values) Add(v);
  EndUpdate();
}

}  // namespace stringgrid
