#pragma once
// The report preview answered as a librarian prints to a file: 打印, a PDF file chosen in the
// save box, the word that it was saved. For the tests of windows that end in the preview.
#include <QString>

#include "platform/ui/ScriptedResponder.h"
#include "shell/report/ReportPreview.h"
#include "support/Drive.h"

namespace testing_support {

inline void ExpectPreviewPrintsToPdf(platform::ui::ScriptedResponder& boxes, const QString& pdf) {
  using namespace platform::ui;
  boxes.ExpectModal("TfrmYulan", [&boxes, pdf](TForm& f) {
    boxes.Expect(RequestKind::SaveFile, Answer::File(pdf));
    boxes.Expect(RequestKind::Message, QStringLiteral("PDF文件已保存到：") + pdf, Answer::Button(idOK));
    test_support::Click(static_cast<shell::report::TfrmYulan&>(f).SpeedButton11);  // 打印
    return int(mrCancel);
  });
}

}  // namespace testing_support
