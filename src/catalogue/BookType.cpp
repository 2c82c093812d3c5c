/*
 * Sets up the book version of the class tree editor, its code and name dialog, and a picker over
 * the same tree. Editor and dialog just hand their texts, table and cache to the base classes; the
 * picker fills its own tree through LoadOrBuildTree and works from captions, without row IDs. Each
 * form publishes itself in a global pointer when constructed and withdraws it when destroyed, and
 * the windows find one another through these pointers.
 */
#include "catalogue/BookType.h"

#include <QFile>

#include "catalogue/ClassTree.h"
#include "platform/base/ProgramDir.h"
#include "platform/ui/Dialogs.h"

namespace catalogue {

using namespace platform::ui;

TfrmAddBookType* frmAddBookType = nullptr;
TfrmbookType* frmbookType = nullptr;
Tfrmbooktypesl* frmbooktypesl = nullptr;

// ---- TfrmAddBookType, TfrmbookType ----

TfrmAddBookType::TfrmAddBookType()
    : TClassDialog(QStringLiteral("frmAddBookType"), QStringLiteral("添加修改图书类型")) {
  frmAddBookType = this;
}

TfrmAddBookType::~TfrmAddBookType() {
  // A later instance may have taken over the pointer; it then stays as it is.
  if (frmAddBookType == this) frmAddBookType = nullptr;
}

// The dialog is passed as a function that reads the global at the time of the click, so the editor
// may be created before the dialog, as CreateLongLivedForms does. The numbers choose the buttons
// from top to bottom: 3 sits at 20, 2 at 60, 4 at 100, and 1 is left out.
TfrmbookType::TfrmbookType(platform::db::Connection* connection)
    : TClassTreeEditor(connection, {QStringLiteral("frmbookType"), QStringLiteral("图书类型设置"),
                                    kBookTreeTable, kBookTreeCache, []() -> TClassDialog* { return frmAddBookType; },
                                    {3, 2, 4, 5, 6}}) {
  frmbookType = this;
}

TfrmbookType::~TfrmbookType() {
  if (frmbookType == this) frmbookType = nullptr;
}

// ---- Tfrmbooktypesl ----

Tfrmbooktypesl::Tfrmbooktypesl(platform::db::Connection* connection) : connection_(connection) {
  frmbooktypesl = this;
  SetName(QStringLiteral("frmbooktypesl"));
  SetCaption(QStringLiteral("选择图书类型"));
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(520);
  SetClientHeight(420);
  TreeView1 = ClassTreeView(this, 352, 404);
  TreeView1->OnDblClick = [this](TObject*) { Button1Click(); };
  Button1 = ColumnButton(this, "Button1", QStringLiteral("选中当前类型(&S)"), 20);
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  Button6 = ColumnButton(this, "Button6", QStringLiteral("退出当前操作(&Q)"), 60);
  Button6->OnClick = [this](TObject*) { Button6Click(); };
  Button2 = ColumnButton(this, "Button2", QStringLiteral("图书类别维护(&A)"), 100);
  Button2->OnClick = [this](TObject*) { Button2Click(); };
}

Tfrmbooktypesl::~Tfrmbooktypesl() {
  if (frmbooktypesl == this) frmbooktypesl = nullptr;
}

void Tfrmbooktypesl::FormShow() {
  Confirmed = false;
  LoadOrBuildTree(*connection_, QString::fromUtf8(kBookTreeTable), QString::fromUtf8(kBookTreeCache),
                  TreeView1);
}

void Tfrmbooktypesl::Button1Click() {
  Confirmed = true;
  Close();
}

void Tfrmbooktypesl::Button6Click() {
  Confirmed = false;
  Close();
}

void Tfrmbooktypesl::Button2Click() {
  if (!frmbookType) return;
  frmbookType->ShowModal();
  // The editor writes the cache on closing, so reading the file again brings its changes into the
  // picker; the old nodes and their selection are dropped.
  QString error;
  if (!LoadTreeFile(TreeView1, platform::ProgramPath(QString::fromUtf8(kBookTreeCache)), &error))
    Warn(error);
}

}  // namespace catalogue
