#include "report/designer/OptionsForm.h"

#include "report/LangStrings.h"

namespace report::designer {

using namespace platform::ui;

TrpDesOptionsForm::TrpDesOptionsForm() {
  setObjectName(QStringLiteral("TrpDesOptionsForm"));
  SetCaption(QStringLiteral("设计器选项"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(420);
  SetClientHeight(330);
  auto group = [this](const QString& caption, int l, int t, int w, int h) {
    auto* g = new TGroupBox(Client(), caption);
    g->SetBounds(l, t, w, h);
    return g;
  };
  auto check = [](QWidget* parent, const char* name, const QString& caption, int l, int t) {
    auto* c = new TCheckBox(parent, caption);
    c->SetName(QString::fromLatin1(name));
    c->SetBounds(l, t, 190, 20);
    return c;
  };
  auto radio = [](QWidget* parent, const char* name, const QString& caption, int l, int t) {
    auto* r = new TRadioButton(parent, caption);
    r->SetName(QString::fromLatin1(name));
    r->SetBounds(l, t, 180, 20);
    return r;
  };
  TGroupBox* grid = group(QStringLiteral("栅格"), 8, 8, 200, 130);
  CB1 = check(grid, "CB1", QStringLiteral("显示栅格"), 10, 20);
  CB2 = check(grid, "CB2", QStringLiteral("对齐栅格"), 10, 42);
  RB1 = radio(grid, "RB1", QStringLiteral("4 象素"), 10, 64);
  RB2 = radio(grid, "RB2", QStringLiteral("8 象素"), 10, 84);
  RB3 = radio(grid, "RB3", QStringLiteral("18 象素 (5 毫米)"), 10, 104);
  TGroupBox* units = group(QStringLiteral("单位"), 212, 8, 200, 90);
  RB6 = radio(units, "RB6", LoadLangString(55330), 10, 20);
  RB7 = radio(units, "RB7", QStringLiteral("毫米"), 10, 42);
  RB8 = radio(units, "RB8", LoadLangString(55332), 10, 64);
  TGroupBox* place = group(QStringLiteral("页面位置"), 212, 102, 200, 90);
  RB10 = radio(place, "RB10", QStringLiteral("靠左"), 10, 20);
  RB11 = radio(place, "RB11", QStringLiteral("靠右"), 10, 42);
  RB9 = radio(place, "RB9", QStringLiteral("居中"), 10, 64);
  TGroupBox* other = group(QStringLiteral("其它"), 8, 142, 404, 140);
  CB3 = check(other, "CB3", QStringLiteral("彩色按钮"), 10, 20);
  CB4 = check(other, "CB4", QStringLiteral("插入后编辑"), 10, 42);
  CB5 = check(other, "CB5", QStringLiteral("显示条带标题"), 10, 64);
  CB6 = check(other, "CB6", QStringLiteral("移动时显示内容"), 10, 86);
  CB7 = check(other, "CB7", QStringLiteral("本地化属性名"), 10, 108);
  CB8 = check(other, "CB8", QStringLiteral("禁止撤消"), 210, 20);
  CB9 = check(other, "CB9", QStringLiteral("语法高亮"), 210, 42);
  Button1 = new TBitBtn(Client(), LoadLangString(55000));
  Button1->SetName(QStringLiteral("Button1"));
  Button1->SetKind(bkOK);
  Button1->SetCaption(LoadLangString(55000));
  Button1->SetBounds(420 - 170, 295, 75, 25);
  Button2 = new TBitBtn(Client(), LoadLangString(55001));
  Button2->SetName(QStringLiteral("Button2"));
  Button2->SetKind(bkCancel);
  Button2->SetCaption(LoadLangString(55001));
  Button2->SetBounds(420 - 85, 295, 75, 25);
}

}  // namespace report::designer
