/*
 * Answers function calls from report expressions through a process-wide list of libraries, and
 * keeps function descriptions grouped by category. HandleFunction turns a name into its index in
 * List and hands that index to the library's own Evaluate. Arguments arrive as unevaluated texts,
 * which Evaluate has the host work out or, for aggregates, passes on as they are. The registry
 * owns the libraries while the description list only points at them, so removing a library has to
 * clear both.
 */
#include "report/script/FunctionLibrary.h"

#include <algorithm>

#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "report/LangStrings.h"
#include "report/script/Value.h"

namespace report::script {
namespace {

struct Registered {
  QString className;
  std::unique_ptr<TrpFunctionLibrary> library;
};

// A function-local static is built on first use, so a registration made while other statics are
// still being initialised finds the list ready.
std::vector<Registered>& Registry() {
  static std::vector<Registered> registry;
  return registry;
}

// The values are positions in the List that the constructor below fills. A name added or moved
// there needs the same change here, or calls run the wrong case; MAX, for example, has index 9 in
// both.
enum StdIndex {
  kAvg, kCount, kDayOf, kFormatDateTime, kFormatFloat, kFormatText, kInput, kLength, kLowerCase,
  kMax, kMaxNum, kMessageBox, kMin, kMinNum, kMonthOf, kNameCase, kPos, kSum, kTrim, kUpperCase,
  kYearOf
};

}  // namespace

bool TrpFunctionLibrary::HandleFunction(const QString& name, const QString& p1, const QString& p2,
                                        const QString& p3, QVariant& result, TrpFunctionHost& host) {
  // The arguments are not touched until a name matches, so a miss evaluates nothing and the caller
  // can go on to another library.
  for (int i = 0; i < List.size(); ++i) {
    if (List[i].compare(name, Qt::CaseInsensitive) == 0) {
      Evaluate(i, p1, p2, p3, result, host);
      return true;
    }
  }
  return false;
}

void AddFunctionDesc(TrpFunctionLibrary* library, const QString& name, const QString& category,
                     const QString& description) {
  InstalledFunctions().Add(library, name, category, description);
}

TrpStdFunctionLibrary::TrpStdFunctionLibrary() {
  List << "AVG" << "COUNT" << "DAYOF" << "FORMATDATETIME" << "FORMATFLOAT" << "FORMATTEXT"
       << "INPUT" << "LENGTH" << "LOWERCASE" << "MAX" << "MAXNUM" << "MESSAGEBOX" << "MIN"
       << "MINNUM" << "MONTHOF" << "NAMECASE" << "POS" << "SUM" << "TRIM" << "UPPERCASE"
       << "YEAROF";
  // The table also describes names that List does not hold, such as IF and STRTODATE;
  // HandleFunction of this library does not answer to those. Categories and descriptions are
  // string ids, loaded once when the library is built.
  static const struct { int category; const char* name; int description; } kDescriptions[] = {
      {55349, "AVG", 55360}, {55349, "COUNT", 55361}, {55349, "MAX", 55368}, {55349, "MIN", 55369},
      {55349, "SUM", 55374}, {55350, "DAYOF", 55362}, {55350, "MONTHOF", 55370},
      {55350, "STRTODATE", 55372}, {55350, "STRTOTIME", 55373}, {55350, "YEAROF", 55377},
      {55350, "DATE", 55391}, {55350, "TIME", 55392}, {55351, "FORMATDATETIME", 55363},
      {55351, "FORMATFLOAT", 55364}, {55351, "FORMATTEXT", 55416}, {55351, "LENGTH", 55366},
      {55351, "LOWERCASE", 55367}, {55351, "NAMECASE", 55371}, {55351, "TRIM", 55375},
      {55351, "UPPERCASE", 55376}, {55351, "POS", 55414}, {55351, "COPY", 55379},
      {55351, "STR", 55381}, {55352, "INPUT", 55365}, {55352, "MESSAGEBOX", 55415},
      {55352, "IF", 55378}, {55352, "PAGE#", 55390}, {55352, "LINE#", 55393},
      {55352, "LINETHROUGH#", 55394}, {55352, "COLUMN#", 55395}, {55352, "TOTALPAGES", 55396},
      {55353, "MAXNUM", 55412}, {55353, "MINNUM", 55413}, {55353, "MOD", 55380},
      {55353, "ROUND", 55385}, {55353, "FRAC", 55386}, {55353, "INT", 55387},
      {55354, "NOT", 55382}, {55354, "AND", 55383}, {55354, "OR", 55384},
      {55354, "TRUE", 55388}, {55354, "FALSE", 55389}, {55622, "REPORTCOMMENT", 55623},
      {55622, "REPORTNAME", 55624}, {55622, "REPORTAUTOR", 55625}, {55622, "VMAJOR", 55626},
      {55622, "VMINOR", 55627}, {55622, "VRELEASE", 55628}, {55622, "VBUILD", 55629},
      {55622, "REPORTDATE", 55630}, {55622, "REPORTLASTCHANGE", 55631}, {55355, "MROK", 55397},
      {55355, "MRCANCEL", 55398}, {55355, "CURY", 55399}, {55355, "FREESPACE", 55400},
      {55355, "FINALPASS", 55401}, {55355, "PAGEHEIGHT", 55402}, {55355, "PAGEWIDTH", 55403},
      {55355, "PROGRESS", 55404}, {55355, "MODALRESULT", 55405}, {55355, "STOPREPORT", 55406},
      {55355, "NEWPAGE", 55407}, {55355, "NEWCOLUMN", 55408}, {55355, "SHOWBAND", 55409},
      {55355, "INC", 55410}, {55355, "DEC", 55411}};
  for (const auto& d : kDescriptions)
    AddFunctionDesc(this, QLatin1String(d.name), LoadLangString(d.category), LoadLangString(d.description));
}

void TrpStdFunctionLibrary::Evaluate(int index, const QString& p1, const QString& p2,
                                     const QString& p3, QVariant& result, TrpFunctionHost& host) {
  // Set first, so an index without a case still yields "0".
  result = QStringLiteral("0");
  auto text = [&](const QString& arg) { return ValueToText(host.Evaluate(arg)); };
  auto date = [&](const QString& arg) { return ValueToDateTime(host.Evaluate(arg)); };
  switch (index) {
    // Aggregates hand over p1 to p3 as unevaluated texts; how they are read is up to the host.
    case kAvg: host.Aggregate(kAggAvg, p1, p2, p3, result); break;
    case kCount: host.Aggregate(kAggCount, p1, p2, p3, result); break;
    case kMax: host.Aggregate(kAggMax, p1, p2, p3, result); break;
    case kMin: host.Aggregate(kAggMin, p1, p2, p3, result); break;
    case kSum: host.Aggregate(kAggSum, p1, p2, p3, result); break;
    case kDayOf: result = date(p1).date().day(); break;
    case kMonthOf: result = date(p1).date().month(); break;
    case kYearOf: result = date(p1).date().year(); break;
    case kFormatDateTime: {
      // Evaluating the pattern in its own statement fixes the order, which C++ leaves open between
      // function arguments. Order can be noticed because an argument may itself contain INPUT,
      // which opens a dialog.
      QString pattern = text(p1);
      result = platform::text::FormatDateTime(pattern, date(p2));
      break;
    }
    case kFormatFloat: {
      QString pattern = text(p1);
      result = platform::text::FormatFloat(pattern, ValueToFloat(host.Evaluate(p2)));
      break;
    }
    case kFormatText: {
      QString mask = text(p1);
      // The tail supplies the two trailing fields that FormatMaskText strips, so a ";" inside the
      // mask survives, and missing characters print as spaces: "00-00" with "123" gives "12-3 ".
      result = FormatMaskText(mask + QStringLiteral(";0; "), text(p2));
      break;
    }
    case kInput: {
      QString prompt = text(p1);
      result = platform::ui::InputBox(QString(), prompt, text(p2));
      break;
    }
    case kMessageBox: {
      QString message = text(p1), caption = text(p2);
      unsigned flags = static_cast<unsigned>(ValueToInt(host.Evaluate(p3)));
      result = platform::ui::MessageBox(message, caption, flags);
      break;
    }
    case kLength: result = static_cast<int>(text(p1).size()); break;
    case kLowerCase: result = text(p1).toLower(); break;
    case kUpperCase: result = text(p1).toUpper(); break;
    case kTrim: result = platform::text::Trim(text(p1)); break;
    case kNameCase: {
      // Only the very first letter ends up in upper case: "NEW YORK" becomes "New york".
      QString t = text(p1).toLower();
      if (!t.isEmpty()) t[0] = t[0].toUpper();
      result = t;
      break;
    }
    case kPos: {
      QString needle = text(p1), hay = text(p2);
      // Positions count from 1, and a failed search gives -1 + 1 = 0. An empty needle is caught
      // first, since indexOf would find it at 0 and the result would be 1.
      result = needle.isEmpty() ? 0 : static_cast<int>(hay.indexOf(needle)) + 1;
      break;
    }
    case kMaxNum: case kMinNum: {
      QVariant a = host.Evaluate(p1), b = host.Evaluate(p2);
      int cmp = VarCompare(a, b);
      // When the values compare equal, both functions return the second argument. The chosen value
      // is passed on with its own type.
      result = (index == kMaxNum ? cmp > 0 : cmp < 0) ? a : b;
      break;
    }
    default: break;
  }
}

void TDatabaseFunctionLibrary::Evaluate(int index, const QString& p1, const QString& p2,
                                        const QString& p3, QVariant& result, TrpFunctionHost& host) {
  // The argument is evaluated first and its text is then used as the reference, so the expression
  // has to yield "DataSet.Field" itself and not the field's value.
  if (index == 0) result = host.IsDataFieldNull(ValueToText(host.Evaluate(p1)));
}

void RegisterFunctionLibrary(const QString& className, const LibraryFactory& factory) {
  // A known name returns before the factory runs, so no second instance is built just to be thrown
  // away.
  for (const Registered& r : Registry())
    if (r.className == className) return;
  // A library may put its own address into the descriptions while it is being built. The address
  // stays valid as the vector grows, because only the unique_ptr moves.
  Registry().push_back({className, factory()});
}

void UnregisterFunctionLibrary(const QString& className) {
  auto& reg = Registry();
  for (auto it = reg.begin(); it != reg.end(); ++it) {
    if (it->className == className) {
      // The descriptions hold raw pointers to the library, so they go before erase destroys it.
      // The return matters too, as erase invalidates the iterator.
      InstalledFunctions().RemoveLibrary(it->library.get());
      reg.erase(it);
      return;
    }
  }
}

// The pointers are borrowed from the registry and become invalid once their library is
// unregistered, so they should not be kept across that.
std::vector<TrpFunctionLibrary*> FunctionLibraries() {
  std::vector<TrpFunctionLibrary*> out;
  for (const Registered& r : Registry()) out.push_back(r.library.get());
  return out;
}

void TrpInstalledFunctions::Add(TrpFunctionLibrary* library, const QString& name,
                                const QString& category, const QString& description) {
  if (category.isEmpty()) return;
  // This comparison is exact while DescriptionOf ignores case: names that differ only in case are
  // both kept, and a look-up finds the one added first.
  for (const TrpFunctionDesc& d : items_)
    if (d.name == name) return;
  items_.push_back({library, name, category, description});
}

QString TrpInstalledFunctions::DescriptionOf(const QString& name) const {
  for (const TrpFunctionDesc& d : items_)
    if (d.name.compare(name, Qt::CaseInsensitive) == 0) return d.description;
  return QString();
}

QStringList TrpInstalledFunctions::ListCategories() const {
  QStringList out;
  for (const TrpFunctionDesc& d : items_)
    if (!out.contains(d.category)) out << d.category;
  out.sort();
  return out;
}

QStringList TrpInstalledFunctions::ListFunctions(const QString& category) const {
  bool all = category.isEmpty() || category == LoadLangString(55348);
  QStringList out;
  for (const TrpFunctionDesc& d : items_)
    if (all || d.category == category) out << d.name;
  out.sort(Qt::CaseInsensitive);
  return out;
}

void TrpInstalledFunctions::RemoveLibrary(TrpFunctionLibrary* library) {
  std::erase_if(items_, [library](const TrpFunctionDesc& d) { return d.library == library; });
}

TrpInstalledFunctions& InstalledFunctions() {
  static TrpInstalledFunctions installed;
  return installed;
}

// Walks the mask once, taking one character of the text for each input position and copying
// literals. Missing characters are filled with the blank, surplus ones are dropped, and the kind
// of character is not checked, so "L" takes a digit too. Mask "L0;0;_" with "a" gives "a_".
QString FormatMaskText(const QString& mask, const QString& text) {
  // The mask proper ends at its second-to-last ";" field separator.
  QString body = mask;
  QChar blank = u'_';
  QStringList parts = mask.split(u';');
  // With fewer than two ";" the whole mask is the body and the blank stays "_". Otherwise the last
  // two fields go, and joining the rest restores any ";" the body contains.
  if (parts.size() >= 3) {
    blank = parts.last().isEmpty() ? QChar(u' ') : parts.last()[0];
    parts.removeLast();
    parts.removeLast();
    body = parts.join(u';');
  }
  QString out;
  int next = 0;
  int caseMode = 0;  // 1 upper, -1 lower
  for (int i = 0; i < body.size(); ++i) {
    QChar m = body[i];
    // An escaped character is copied as a literal and uses up no text. A lone "\" at the very end
    // fails this test and is printed itself.
    if (m == u'\\' && i + 1 < body.size()) {
      out += body[++i];
    } else if (m == u'>' ) {
      if (i + 1 < body.size() && body[i + 1] == u'<') ++i, caseMode = 0;
      else caseMode = 1;
    } else if (m == u'<') {
      caseMode = -1;
    } else if (m == u'!') {
      // leading blanks trimmed: no effect on formatting
    } else if (QStringLiteral("09#LlAaCc").contains(m)) {
      QChar c = next < text.size() ? text[next++] : blank;
      if (caseMode > 0) c = c.toUpper();
      else if (caseMode < 0) c = c.toLower();
      out += c;
    } else {
      out += m;
    }
  }
  return out;
}

}  // namespace report::script
