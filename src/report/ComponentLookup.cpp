/*
 * Turns dotted component names into objects, and objects back into the names under which they can
 * be found. Both public functions go through ComponentsOf, which evens out the difference between
 * forms, data modules and other containers, and both read the current forms and data modules from
 * Screen. A lookup compares names without regard to case and takes the first match.
 */
#include "report/ComponentLookup.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

namespace report {
namespace {

using platform::ui::Screen;
using platform::ui::TDataModule;
using platform::ui::TForm;

QString NameOf(const QObject* o) { return o ? o->objectName() : QString(); }

// The named components a container holds, in creation order.
QList<QObject*> ComponentsOf(QObject* container) {
  // Forms and data modules supply their own component list; other containers, such as frames, fall
  // through to the search below.
  if (auto* form = qobject_cast<TForm*>(container)) return form->Components();
  if (auto* module = qobject_cast<TDataModule*>(container)) return module->Components();
  QList<QObject*> out;
  // findChildren searches the whole subtree, so a named object nested in another child is found
  // too, while unnamed ones are left out.
  for (QObject* o : container->findChildren<QObject*>())
    if (!o->objectName().isEmpty()) out << o;
  return out;
}

QObject* ComponentOf(QObject* container, const QString& name) {
  for (QObject* o : ComponentsOf(container))
    if (NameOf(o).compare(name, Qt::CaseInsensitive) == 0) return o;
  return nullptr;
}

// A form or data module of the program by name.
QObject* GlobalContainer(const QString& name) {
  // Forms come first, so a form hides a data module of the same name.
  for (TForm* f : Screen::Instance().Forms())
    if (NameOf(f).compare(name, Qt::CaseInsensitive) == 0) return f;
  for (TDataModule* m : Screen::Instance().DataModules())
    if (NameOf(m).compare(name, Qt::CaseInsensitive) == 0) return m;
  return nullptr;
}

// Frames: the named child widgets of a form that hold named components of their own.
QList<QObject*> FramesOf(TForm* form) {
  QList<QObject*> out;
  for (QObject* o : form->Components()) {
    auto* w = qobject_cast<QWidget*>(o);
    // The class is tested by its meta-object name, so descendants of TFrame count as well.
    if (!w || w->isWindow() || !w->inherits("platform::ui::TFrame")) continue;
    out << o;
  }
  return out;
}

}  // namespace

QObject* FindComponentByPath(QObject* owner, const QString& name) {
  const QStringList parts = name.split(u'.');
  // Reports the full dotted name, whichever part of it failed.
  const auto missing = [&] { return EClassNotFound(QStringLiteral("Missing ") + name); };
  // Without a dot nothing throws: a null owner or an unknown name gives nullptr.
  if (parts.size() == 1) return owner ? ComponentOf(owner, name.trimmed()) : nullptr;
  if (parts.size() > 3) throw missing();
  QObject* container = GlobalContainer(parts[0].trimmed());
  if (!container) throw missing();
  if (parts.size() == 3) {
    // For "Main.Frame1.Edit1" this step moves from the form Main to Frame1; the return below then
    // looks up Edit1.
    container = ComponentOf(container, parts[1].trimmed());
    if (!container) throw missing();
  }
  return ComponentOf(container, parts.last().trimmed());
}

void ListComponentsOfClass(QObject* owner, const char* className, QStringList& list, QObject* skip) {
  list.clear();
  auto addFrom = [&](QObject* container, const QString& prefix) {
    for (QObject* o : ComponentsOf(container))
      if (o != skip && o->inherits(className) && !o->objectName().isEmpty())
        list << (container == owner ? o->objectName() : prefix + o->objectName());
  };
  for (TForm* form : Screen::Instance().Forms()) {
    for (QObject* frame : FramesOf(form)) addFrom(frame, NameOf(form) + "." + NameOf(frame) + ".");
    addFrom(form, NameOf(form) + ".");
    // Data modules a form owns as its "TDataModuleForm".
    for (QObject* child : form->children())
      if (auto* m = qobject_cast<TDataModule*>(child); m && QString::fromLatin1(m->metaObject()->className()).endsWith("TDataModuleForm"))
        addFrom(m, NameOf(m) + ".");
  }
  for (TDataModule* m : Screen::Instance().DataModules()) addFrom(m, NameOf(m) + ".");
  // A data module may be reached both as a form's child and through Screen; its names come out
  // equal both times, so one of each stays.
  list.removeDuplicates();
}

}  // namespace report
