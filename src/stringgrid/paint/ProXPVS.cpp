/*
 * Answers whether styled drawing is possible from two cached flags and live checks of the
 * application object, and hands a style number down an object tree.
 */
#include "stringgrid/paint/ProXPVS.h"

#include <QApplication>
#include <QStyle>

namespace stringgrid {

namespace {
bool themeLibraryLoaded = false;
bool xpOrLater = false;
}  // namespace

void LoadThemeLibrary() {
  if (themeLibraryLoaded) return;
  // Stays false under a plain QCoreApplication or none, so a later call tries again.
  themeLibraryLoaded = qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::style();
}

void ReleaseThemeLibrary() { themeLibraryLoaded = false; }

bool ThemeLibraryLoadedNow() { return themeLibraryLoaded; }

void DetectThemedOS() { xpOrLater = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

bool WindowsXPOrLaterNow() { return xpOrLater; }

// Checks live while the flag is unset, so it can stay true after ReleaseThemeLibrary.
bool IsWinXP() { return themeLibraryLoaded || (qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::style()); }

bool IsThemeActive() {
  if (!IsWinXP()) return false;
  return QApplication::style()->name().compare(QLatin1String("windows"), Qt::CaseInsensitive) != 0;
}

bool HasVistaApi() { return false; }

int RestyleComponents(QObject* root, int style) {
  if (!root) return 0;
  int count = 0;
  QList<QObject*> all = root->findChildren<QObject*>();
  // findChildren searches the whole tree but leaves out root itself.
  all.prepend(root);
  for (QObject* o : all) {
    // ProStyleIF is not a QObject, hence dynamic_cast; objects without it are skipped and not
    // counted.
    if (auto* styled = dynamic_cast<ProStyleIF*>(o)) {
      styled->SetComponentStyle(style);
      ++count;
    }
  }
  return count;
}

}  // namespace stringgrid
