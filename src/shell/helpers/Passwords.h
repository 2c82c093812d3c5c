#pragma once
// Operators' passwords are stored as salted, stretched hashes that fit the 50-character column
// ("$p$" + salt + "$" + key, PBKDF2 with SHA-256). A password stored in plain text by an older
// installation still logs in and is then replaced by its hash.
#include <QString>

namespace shell::helpers {

QString HashPassword(const QString& password);
bool IsPasswordHash(const QString& stored);
// Whether the typed password matches what is stored (a hash, or an older plain text).
bool VerifyPassword(const QString& typed, const QString& stored);

}  // namespace shell::helpers
