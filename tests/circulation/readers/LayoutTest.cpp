// The reader windows on screen: no control covers another and every caption fits its control.
#include "ReadersFixture.h"
#include "catalogue/LayoutCheck.h"
#include "circulation/readers/LossFineDialog.h"
#include "circulation/readers/AddReader.h"
#include "circulation/readers/LossFineList.h"
#include "circulation/readers/Reader.h"
#include "circulation/readers/ReaderCommands.h"
#include "circulation/readers/DepositDialog.h"
#include "circulation/readers/DepositMovements.h"
#include "circulation/readers/ReaderStatus.h"
#include "circulation/readers/ReaderType.h"

using namespace circulation::readers;

TEST_F(ReadersTest, ReaderWindowsHaveNoCoveredOrCutOffControls) {
  // Comes before the list below, which reads the global form pointers such as frmreader once, as
  // the loop starts.
  CreateLongLivedForms(&connection);
  // These five windows are locals, so they outlive the loop that borrows their addresses and are
  // destroyed when the test ends.
  TfrmReaderCzMan deposits(&connection);
  Tfrmfk fines(&connection);
  TfrmReaderZx cancel(&connection);
  TfrmReaderGs loss(&connection);
  TfrmReaderTk card(&connection);
  // The element type is spelled out because a braced list of different form classes has no common
  // type to deduce.
  for (QWidget* form : std::initializer_list<QWidget*>{frmreader, frmAddreader, frmreadertype, frmAddRdType,
                                                       ReaderCzDialog(), AddFkDialog(), &deposits, &fines, &cancel,
                                                       &loss, &card}) {
    // A null form ends the test here, before its layout or name is read.
    ASSERT_NE(form, nullptr);
    const QStringList faults = layout_check::Faults(form);
    // A faulty window does not stop the loop, so one run reports the faults of the later ones too.
    EXPECT_TRUE(faults.isEmpty()) << form->objectName().toStdString() << ":\n" << faults.join('\n').toStdString();
  }
}
