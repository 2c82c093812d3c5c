/*
 * Builds the search bar and turns typed text into a statement with one bound parameter. The bar
 * only calls the given search function; that function can pass the text to QuickSearch, which
 * checks it and hands statement and parameter to the caller's open.
 */
#include "shell/SearchBar.h"

#include "platform/ui/Build.h"
#include "platform/ui/Dialogs.h"
#include "platform/text/Strings.h"

namespace shell {

using namespace platform::ui;

SearchBar MakeSearchBar(TForm* form, const char* buttonName, std::function<void()> search,
                        std::initializer_list<QString> radios, int radioWidth) {
  SearchBar bar;
  bar.panel = new TPanel(form);
  bar.panel->SetName(QStringLiteral("Panel2"));
  bar.panel->SetAlign(alTop);
  bar.panel->SetHeight(34);
  bar.edit = Make<TEdit>(bar.panel, "Edit1", 6, 5, 180, 24);
  bar.edit->OnKeyPress = RunOnEnter(search);
  bar.button = Make<TSpeedButton>(bar.panel, buttonName, 190, 4, 56, 26, QStringLiteral("查询"));
  // Captured by value, because the parameter is gone once the bar is returned while the handler
  // lives on.
  bar.button->OnClick = [search](TObject*) { search(); };
  // With radioWidth 80 and two radios, they stand at 256 and 338, and the check box at 426.
  int x = 256;
  for (const QString& caption : radios) {
    const QString name = QStringLiteral("RadioButton%1").arg(bar.radios.size() + 1);
    auto* r = new TRadioButton(bar.panel, caption);
    r->SetName(name);
    r->SetBounds(x, 8, radioWidth, 20);
    x += radioWidth + 2;
    bar.radios.push_back(r);
  }
  bar.fuzzy = Make<TCheckBox>(bar.panel, "CheckBox1", x + 6, 8, 90, 20, QStringLiteral("模糊查询"));
  bar.fuzzy->SetChecked(true);
  return bar;
}

bool SearchTextAccepted(TEdit* edit, const QString& text) {
  // Trimming serves this test only; QuickSearch binds the text with its outer blanks.
  if (text.trimmed().isEmpty()) {
    Warn(QStringLiteral("请输入查询内容！"), edit);
    return false;
  }
  if (platform::text::HasControlCharacter(text)) {
    Warn(platform::text::ControlCharacterRefusal(), edit);
    return false;
  }
  return true;
}

void QuickSearch(TEdit* edit, const QString& text, bool fuzzy, const QString& head,
                 const std::function<void(const QString& sql, const QVariantList& params)>& open) {
  if (!SearchTextAccepted(edit, text)) return;
  // The typed text is bound, never spliced into the statement.
  if (fuzzy) open(head + " like ?", {"%" + text + "%"});
  else open(head + "=?", {text});
}

}  // namespace shell
