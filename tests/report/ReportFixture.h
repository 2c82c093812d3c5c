#pragma once
// Every report test runs without system printers (the engine printer then offers only the
// virtual one) and records the engine's error boxes instead of showing them.
#include <gtest/gtest.h>

#include "platform/print/FixedCatalogue.h"
#include "report/EngineState.h"
#include "report/Printer.h"

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override { UseCatalogue({}); }
  void TearDown() override {
    report::SetErrorBoxHook(nullptr);
    report::SetPasswordPromptHook(nullptr);
    platform::print::SetCatalogue(nullptr);
    report::ResetEnginePrinter();
  }
  void UseCatalogue(QList<platform::print::FixedPrinter> printers, int defaultIndex = 0) {
    platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>(printers, defaultIndex));
    report::ResetEnginePrinter();
    report::SetErrorBoxHook([this](const QString& text, const QString& caption) {
      errors << text;
      captions << caption;
    });
  }
  QStringList errors;
  QStringList captions;
};
