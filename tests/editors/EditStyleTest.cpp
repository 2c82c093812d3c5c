/*
 * Exercises the way an editor's style finds its values and the way a shared controller tells
 * linked editors about changes. A style uses its own assigned value first, then the editor's
 * controller, then the default. Controllers call back into each linked editor, and a fake editor
 * counts those calls.
 */
#include "editors/EditStyle.h"

#include <gtest/gtest.h>

namespace editors {
namespace {

// An editor reduced to what the style machinery sees.
struct FakeEditor : TxeStyledEditor {
  // Not owned; it is cleared by StyleControllerDestroyed when the controller goes first.
  TxeEditStyleController* controller = nullptr;
  int restyles = 0;
  TxeEditStyle style{this};

  // Unlinks the editor, so a controller that outlives it keeps no pointer to it.
  ~FakeEditor() override { Bind(nullptr); }
  // The old link is removed before the new one is made, so the editor is linked to one controller
  // at a time. NotifyLink then brings it up to date with the new controller, which is why tests
  // reset or record the count after binding.
  void Bind(TxeEditStyleController* c) {
    if (controller) controller->RemoveLink(this);
    controller = c;
    if (c) {
      c->AddLink(this);
      c->NotifyLink(this);
    }
  }
  TxeEditStyleController* StyleController() const override { return controller; }
  void StyleChanged() override { ++restyles; }
  void StyleControllerDestroyed(TxeStyleController* c) override {
    if (c == controller) controller = nullptr;
  }
};

TEST(EditStyle, ControllerNotifiesOnRealChangesOnly) {
  TxeEditStyleController controller;
  FakeEditor a, b;
  a.Bind(&controller);
  b.Bind(&controller);
  a.restyles = b.restyles = 0;
  int events = 0;
  // Runs once for each linked editor, so one change with two editors gives two events.
  controller.OnStyleChanged = [&](QObject*, TxeStyledEditor*) { ++events; };

  controller.SetBorderStyle(xbs3D);  // already the value
  EXPECT_EQ(a.restyles, 0);
  controller.SetBorderStyle(xbsFlat);
  EXPECT_EQ(a.restyles, 1);
  EXPECT_EQ(b.restyles, 1);
  EXPECT_EQ(events, 2);

  // Locks nest: three changes under two locks lead to one restyle, at the outer EndUpdate.
  controller.BeginUpdate();
  controller.BeginUpdate();
  controller.SetShadow(true);
  controller.SetHotTrack(true);
  controller.SetEdges(edgLeft);
  controller.EndUpdate();  // inner: still locked
  EXPECT_EQ(a.restyles, 1);
  controller.EndUpdate();
  EXPECT_EQ(a.restyles, 2);

  TxeEditStyleController other;
  other.SetButtonStyle(btsFlat);
  controller.Assign(other);  // one notification for seven values
  EXPECT_EQ(a.restyles, 3);
  // Assign copies values the other controller never changed as well, so the flat border goes back
  // to 3D.
  EXPECT_EQ(controller.BorderStyle(), xbs3D);
  EXPECT_EQ(controller.ButtonStyle(), btsFlat);
}

TEST(EditStyle, ValuesResolveFromStyleThenControllerThenDefault) {
  FakeEditor editor;
  EXPECT_EQ(editor.style.BorderStyle(), xbs3D);
  EXPECT_EQ(editor.style.Edges(), kAllEdges);

  TxeEditStyleController controller;
  controller.SetBorderStyle(xbsSingle);
  editor.Bind(&controller);
  EXPECT_EQ(editor.style.BorderStyle(), xbsSingle);

  editor.style.SetBorderStyle(xbsThick);
  controller.SetBorderStyle(xbsFlat);
  EXPECT_EQ(editor.style.BorderStyle(), xbsThick);  // an assigned value wins
  editor.style.RestoreDefaults();
  EXPECT_EQ(editor.style.BorderStyle(), xbsFlat);   // follows the controller again

  // Setting the inherited value still marks it assigned.
  editor.style.SetShadow(false);
  // The shadow bit stands alone because RestoreDefaults cleared the one set for the thick border.
  EXPECT_EQ(editor.style.AssignedValues(), svShadow);

  // An editor with its own controller ignores the default one.
  const int before = editor.restyles;
  DefaultEditStyleController()->SetHotTrack(true);
  EXPECT_EQ(editor.restyles, before);
  // The default controller is shared by the whole process, so the change must be undone for later
  // tests.
  DefaultEditStyleController()->RestoreDefaults();

  {
    // Destroyed while still bound, to show that the editor's pointer is cleared and not left
    // dangling.
    TxeEditStyleController gone;
    editor.Bind(&gone);
  }
  EXPECT_EQ(editor.controller, nullptr);
}

TEST(EditStyle, AssignTakesResolvedValues) {
  TxeEditStyleController controller;
  controller.SetBorderStyle(xbsNone);
  controller.SetShadow(true);
  FakeEditor source, target;
  source.Bind(&controller);
  target.style.Assign(source.style);
  // All seven bits are set (2^7 - 1 = 127) although the source assigned nothing itself. The target
  // has no controller, so the values it reads must be its own.
  EXPECT_EQ(target.style.AssignedValues(), 127);
  EXPECT_EQ(target.style.BorderStyle(), xbsNone);
  EXPECT_TRUE(target.style.Shadow());
}

TEST(EditStyle, CheckControllerDefaults) {
  TxeCheckEditStyleController check;
  EXPECT_EQ(check.BorderStyle(), xbsNone);
  EXPECT_EQ(check.ButtonStyle(), bts3D);
  check.SetBorderStyle(xbsFlat);
  check.SetButtonStyle(btsHotFlat);
  check.SetShadow(true);
  // Must return to this class's own defaults: the border goes to none, not to the 3D of the plain
  // controller.
  check.RestoreDefaults();
  EXPECT_EQ(check.BorderStyle(), xbsNone);
  EXPECT_EQ(check.ButtonStyle(), bts3D);
  EXPECT_FALSE(check.Shadow());
}

}  // namespace
}  // namespace editors
