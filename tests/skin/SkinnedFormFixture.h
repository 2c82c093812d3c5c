#pragma once
// A form skinned by an engine that a login form owns, as the program's forms are; a test places
// its controls, then SkinOn switches the shipped scheme on.
#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include "SkinFixture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "skin/SkinEngine.h"

namespace skintest {

class SkinnedFormTest : public ::testing::Test {
 protected:
  SkinnedFormTest(int scheme, int clientHeight) : scheme_(scheme), clientHeight_(clientHeight) {}
  void SetUp() override {
    login = platform::ui::Application::Instance().CreateForm<platform::ui::TForm>();
    engine = new skin::TskSkinEngine(login);
    form = platform::ui::Application::Instance().CreateForm<platform::ui::TForm>();
    form->SetClientWidth(360);
    form->SetClientHeight(clientHeight_);
  }
  void TearDown() override { platform::ui::Application::Reset(); }
  void SkinOn() {
    engine->SkinForm(form);
    form->Show();
    engine->SetSkinFile(files.Shipped(scheme_));
    engine->SetActive(true);
    QCoreApplication::processEvents();
  }
  static QImage Grab(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  SkinFiles files;
  platform::ui::TForm* login = nullptr;
  skin::TskSkinEngine* engine = nullptr;
  platform::ui::TForm* form = nullptr;

 private:
  int scheme_, clientHeight_;
};

}  // namespace skintest
