#pragma once
#include <QString>

#include <stdexcept>

namespace shell::helpers {

class IsbnError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A hyphenated ISBN-10 of 13 characters ("7-111-12345-6") becomes the 13-digit ISBN with a new
// check digit ("9787111123453"); a hyphenated ISBN-13 of 17 characters loses its hyphens; any
// other length, or 13 characters without a hyphen, comes back unchanged. A 13-character text whose first 11 characters are not
// nine digits and hyphens throws IsbnError.
QString IsbnTo13(const QString& isbn);

}  // namespace shell::helpers
