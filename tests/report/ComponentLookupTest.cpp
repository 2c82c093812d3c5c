// Components of the program's forms by dotted names, and lists of one class.
#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "report/ComponentLookup.h"

using namespace report;
using namespace platform::ui;

// Builds two forms in the shared Application and looks components up from one of them, by plain
// name for its own and by form name, dot and component name for those of the other. Listing a
// class yields names in the same notation. The forms are global state, so the closing Reset comes
// after the last lookup.
TEST(ComponentLookup, DottedNamesReachOtherFormsAndMissingContainersRaise) {
  auto* books = Application::Instance().CreateForm<TForm>();
  books->SetName("frmBooks");
  auto* panel = new TPanel(books->Client());
  panel->SetName("Panel1");
  auto* edit = new TEdit(books->Client());
  edit->SetName("Edit1");
  auto* readers = Application::Instance().CreateForm<TForm>();
  readers->SetName("frmReaders");
  auto* other = new TPanel(readers->Client());
  other->SetName("Panel2");

  EXPECT_EQ(FindComponentByPath(books, "Panel1"), panel);
  EXPECT_EQ(FindComponentByPath(books, "NoSuch"), nullptr);
  EXPECT_EQ(FindComponentByPath(books, "frmReaders.Panel2"), other);
  EXPECT_EQ(FindComponentByPath(books, "frmReaders.NoSuch"), nullptr);
  try {
    // An unknown form throws, while an unknown component on a known form gives null.
    FindComponentByPath(books, "frmNowhere.Panel2");
    ADD_FAILURE() << "no exception";
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message(), "Missing frmNowhere.Panel2");
  }

  QStringList list{"stale"};
  ListComponentsOfClass(books, "platform::ui::TPanel", list, nullptr);
  EXPECT_TRUE(list.contains("Panel1"));  // the owner's own by plain name
  EXPECT_TRUE(list.contains("frmReaders.Panel2"));
  EXPECT_FALSE(list.contains("stale"));
  EXPECT_FALSE(list.contains("Edit1"));
  // The last argument names a component to leave out of the refilled list.
  ListComponentsOfClass(books, "platform::ui::TPanel", list, panel);
  EXPECT_FALSE(list.contains("Panel1"));
  Application::Reset();
}
