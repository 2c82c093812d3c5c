#pragma once
// The quick-search bar of a list window, under its tool row: the search edit (Enter searches),
// the 查询 button, radio buttons choosing what the text is matched against, and 模糊查询.
#include <QString>
#include <QVariantList>
#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace shell {

struct SearchBar {
  platform::ui::TPanel* panel;                      // Panel2
  platform::ui::TEdit* edit;                        // Edit1
  platform::ui::TSpeedButton* button;               // 查询, named by the caller
  std::vector<platform::ui::TRadioButton*> radios;  // RadioButton1.., none checked
  platform::ui::TCheckBox* fuzzy;                   // CheckBox1, checked
};

// The bar on `form`; `search` runs on Enter in the edit and on the button. Each radio button is
// `radioWidth` wide.
SearchBar MakeSearchBar(platform::ui::TForm* form, const char* buttonName, std::function<void()> search,
                        std::initializer_list<QString> radios, int radioWidth);

// Whether `text` can be searched for; a blank text, or one holding a control character (which
// no stored text holds and the server refuses), is refused with a message and the focus in `edit`.
bool SearchTextAccepted(platform::ui::TEdit* edit, const QString& text);

// The quick search: a text SearchTextAccepted refuses is refused with a message and the focus in `edit`; otherwise
// `open` gets `head` with " like ?" (fuzzy: the text inside %) or "=?", and the text to bind.
void QuickSearch(platform::ui::TEdit* edit, const QString& text, bool fuzzy, const QString& head,
                 const std::function<void(const QString& sql, const QVariantList& params)>& open);

}  // namespace shell
