#pragma once
// Components of the program's forms and data modules by dotted names ("Form.Component",
// "Form.Frame.Component"), and the lists of components of one class that the designer offers.
#include <QObject>
#include <QStringList>
#include <stdexcept>

namespace report {

// A form, frame or data module named in a dotted name does not exist.
class EClassNotFound : public std::runtime_error {
 public:
  explicit EClassNotFound(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

// A name without "." among the owner's components; "Form.Component" through the form or data
// module of that name; "Form.Frame.Component" one level deeper. A container that is missing
// raises EClassNotFound "Missing " + name; a component that does not exist gives nullptr.
QObject* FindComponentByPath(QObject* owner, const QString& name);

// Every component inheriting `className` on the program's forms (and frames on them) and data
// modules, except `skip`: the owner's own by their plain names, the others as
// "Container.Name" (and "Form.Frame.Name").
void ListComponentsOfClass(QObject* owner, const char* className, QStringList& list, QObject* skip = nullptr);

}  // namespace report
